/*
 * Converts 8-bit colours to hue, saturation, value and lightness, and to and from text. The
 * figures start from channels(), which finds the largest and smallest channel; their difference,
 * delta(), drives hue and both saturations. text() works out its percentages from the integer
 * channels instead of scaling the 0 to 1 results, so that rounding in whole() sees exact halves.
 * fromHex() is the way back and returns no value for text it can't take. Nothing here keeps state
 * between calls.
 */
#include "color_notation.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

// The formulas work on the 8-bit channels directly rather than on channel / 255: the factors of 255
// cancel, and a ratio such as 60 × 1 / 120 stays exactly 0.5, so a true half is not turned into
// 0.49999… and rounded the wrong way.

namespace {
struct Channels {
    int red;
    int green;
    int blue;
    int max;
    int min;
    int delta() const { return max - min; }
};

Channels channels(QRgb color)
{
    const int r = qRed(color);
    const int g = qGreen(color);
    const int b = qBlue(color);
    return {r, g, b, std::max({r, g, b}), std::min({r, g, b})};
}

// std::lround rounds halves away from zero, as every read-out does.
QString whole(double value)
{
    return QString::number(std::lround(value));
}
} // namespace

const QList<ColorFormat>& ColorNotation::formats()
{
    static const QList<ColorFormat> all{ColorFormat::rgb, ColorFormat::hsv, ColorFormat::hsl,
                                        ColorFormat::hex};
    return all;
}

QString ColorNotation::label(ColorFormat format)
{
    switch (format) {
    case ColorFormat::rgb:
        return QStringLiteral("RGB");
    case ColorFormat::hsv:
        return QStringLiteral("HSV");
    case ColorFormat::hsl:
        return QStringLiteral("HSL");
    case ColorFormat::hex:
        return QStringLiteral("HEX");
    }
    return {};
}

QString ColorNotation::name(ColorFormat format)
{
    // Indexed by the enum's value, so the order here must match the declaration of ColorFormat.
    static const char* const names[] = {"rgb", "hsv", "hsl", "hex"};
    return QStringLiteral("ColorFormat.") + QLatin1String(names[static_cast<int>(format)]);
}

double ColorNotation::hue(QRgb color)
{
    const Channels c = channels(color);
    const int delta = c.delta();
    // Black and greys have no hue; returning here also avoids dividing by a zero delta.
    if (c.max == 0 || delta == 0)
        return 0.0;
    if (c.max == c.red) {
        // Red's sector spans -60 to 60 degrees, so negative results wrap. For 255, 0, 128: 60 × (0
        // - 128) / 255 is about -30.1, which becomes 329.9.
        const double sector = 60.0 * (c.green - c.blue) / delta;
        return sector < 0 ? sector + 360.0 : sector;
    }
    // Green is centred on 120 and blue on 240; the other two channels shift the hue by up to 60
    // degrees either way. For 0, 255, 128 that is 120 + 30.1, about 150.1.
    if (c.max == c.green)
        return 60.0 * (c.blue - c.red) / delta + 120.0;
    return 60.0 * (c.red - c.green) / delta + 240.0;
}

double ColorNotation::hsvSaturation(QRgb color)
{
    const Channels c = channels(color);
    return c.max == 0 ? 0.0 : double(c.delta()) / c.max;
}

double ColorNotation::hsvValue(QRgb color)
{
    return channels(color).max / 255.0;
}

double ColorNotation::hslSaturation(QRgb color)
{
    const Channels c = channels(color);
    // 1 - |2L - 1| in channel units; zero exactly when the lightness is 0 or 1.
    const int span = 255 - std::abs(c.max + c.min - 255);
    if (span == 0)
        return 0.0;
    // For 200, 100, 100 the sum is 300, span is 255 - 45 = 210 and delta is 100, which gives about
    // 0.476, while hsvSaturation() gives 100 / 200 = 0.5.
    return std::clamp(double(c.delta()) / span, 0.0, 1.0);
}

double ColorNotation::hslLightness(QRgb color)
{
    const Channels c = channels(color);
    return (c.max + c.min) / 510.0;
}

QString ColorNotation::hexText(QRgb color)
{
    // Padding to eight digits keeps the leading zeros of a low alpha: 0x0000FF00 becomes
    // "#0000FF00".
    return QLatin1Char('#') + QStringLiteral("%1").arg(color, 8, 16, QLatin1Char('0')).toUpper();
}

QString ColorNotation::shortHexText(QRgb color)
{
    if (qAlpha(color) < 255)
        return hexText(color);
    // The mask drops the alpha byte, which would otherwise print as a leading FF.
    return QLatin1Char('#') + QStringLiteral("%1").arg(color & 0xFFFFFF, 6, 16, QLatin1Char('0')).toUpper();
}

std::optional<QRgb> ColorNotation::fromHex(const QString& text)
{
    QString digits = text.trimmed();
    if (digits.startsWith(QLatin1Char('#')))
        digits.remove(0, 1);
    // toUInt() alone would also accept a sign or a "0x" prefix, so the characters are checked
    // first. Empty text passes this test and fails in toUInt() below.
    const bool allHex = std::all_of(digits.cbegin(), digits.cend(), [](QChar c) {
        return c.isDigit() || (c.toLower() >= QLatin1Char('a') && c.toLower() <= QLatin1Char('f'));
    });
    if (!allHex)
        return std::nullopt;
    // Each digit of the short form is doubled: "1af" becomes "11aaff", then 0xFF11AAFF.
    if (digits.size() == 3) {
        QString doubled;
        for (QChar c : std::as_const(digits))
            doubled += QString(2, c);
        digits = doubled;
    }
    bool ok = false;
    const uint value = digits.toUInt(&ok, 16);
    if (!ok)
        return std::nullopt;
    // Six digits carry no alpha, so the colour is made opaque. Other lengths, such as four or
    // seven digits, parse as numbers but are refused at the end.
    if (digits.size() == 6)
        return QRgb(0xFF000000 | value);
    if (digits.size() == 8)
        return QRgb(value);
    return std::nullopt;
}

QString ColorNotation::text(QRgb color, ColorFormat format)
{
    const Channels c = channels(color);
    switch (format) {
    case ColorFormat::rgb:
        return QStringLiteral("R: %1, G: %2, B: %3").arg(c.red).arg(c.green).arg(c.blue);
    case ColorFormat::hsv:
        // Percentages are taken as 100 × numerator / denominator so that exact halves survive.
        return QStringLiteral("H: %1°, S: %2%, V: %3%")
            .arg(whole(hue(color)), whole(c.max == 0 ? 0.0 : 100.0 * c.delta() / c.max),
                 whole(100.0 * c.max / 255));
    case ColorFormat::hsl: {
        // The same span as in hslSaturation(). For 200, 100, 100 the text is "H: 0°, S: 48%, L:
        // 59%".
        const int span = 255 - std::abs(c.max + c.min - 255);
        const double saturation = span == 0 ? 0.0 : std::min(100.0, 100.0 * c.delta() / span);
        return QStringLiteral("H: %1°, S: %2%, L: %3%")
            .arg(whole(hue(color)), whole(saturation), whole(100.0 * (c.max + c.min) / 510));
    }
    case ColorFormat::hex:
        return hexText(color);
    }
    return {};
}

QString ColorNotation::clipboardText(const QString& notation)
{
    QString text = notation;
    text.remove(QLatin1Char(' '));
    return text;
}
