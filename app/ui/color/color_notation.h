#pragma once

#include <QList>
#include <QRgb>
#include <QString>

#include <optional>

// The notations a colour button can show its colour in, in the order its drop-down lists them.
enum class ColorFormat { rgb, hsv, hsl, hex };

// Colour read-outs as the colour buttons and the picker show them. Every figure is rounded to the nearest
// whole number, halves away from zero.
namespace ColorNotation {
const QList<ColorFormat>& formats();
// "RGB", "HSV", "HSL", "HEX"; the same in every language.
QString label(ColorFormat format);
// "ColorFormat.hex"
QString name(ColorFormat format);

// Hue in degrees, [0, 360); 0 for greys. Red wins ties between the largest channels.
double hue(QRgb color);
// Saturation and value of HSV, 0 to 1.
double hsvSaturation(QRgb color);
double hsvValue(QRgb color);
// Saturation and lightness of HSL, 0 to 1.
double hslSaturation(QRgb color);
double hslLightness(QRgb color);

// "#AARRGGBB" in upper case: the only notation that shows alpha.
QString hexText(QRgb color);
// "#RRGGBB" in upper case, or "#AARRGGBB" when the colour is not opaque: the hex a designer types.
QString shortHexText(QRgb color);
// A typed or pasted hex colour: "#RRGGBB", "#AARRGGBB" or "#RGB", in either case, the "#" optional,
// spaces around ignored. Anything else is no colour.
std::optional<QRgb> fromHex(const QString& text);
// "R: 255, G: 0, B: 0", "H: 0°, S: 100%, V: 100%", "H: 0°, S: 100%, L: 50%" or the hex text.
QString text(QRgb color, ColorFormat format);
// The notation as it goes to the clipboard: without spaces.
QString clipboardText(const QString& notation);
} // namespace ColorNotation
