#pragma once

#include <QRgb>
#include <QWidget>

class ColorChannelSlider;
class QComboBox;
class QLabel;
class QLineEdit;
class QToolButton;
class SaturationValueSquare;

// Chooses a colour with its opacity: a saturation–value square for the current hue, a hue slider, an
// opacity slider, a swatch of the colour, a read-out of its channels in RGB, HSV or HSL, a hex field that
// takes a typed or pasted colour, and an eyedropper that asks for a colour from the background image.
// Reports every change at once, also while a part is being dragged.
class ColorPicker final : public QWidget {
    Q_OBJECT
public:
    explicit ColorPicker(QRgb color, QWidget* parent = nullptr);
    ~ColorPicker() override;

    QRgb color() const { return m_color; }
    QString readout() const;
    // The hex field's text: "#RRGGBB", or "#AARRGGBB" when the colour is not opaque.
    QString hexText() const;
    // The eyedropper works only where there is an image to take a colour from.
    void setEyedropperEnabled(bool enabled);

signals:
    void colorChanged(QRgb color);
    // The eyedropper was pressed: the owner lets the user click a point of the background image.
    void eyedropperRequested();

private:
    class Preview;

    void setHue(double hue);
    void setSaturationValue(double saturation, double value);
    void setAlpha(double alpha);
    void applyChange();
    // Takes this exact colour, as typed: not re-derived from hue, saturation and value.
    void chooseColor(QRgb color);
    void takeTypedHex(bool finished);
    void refresh();

    // The picker keeps hue, saturation and value itself: a grey or black colour has no hue of its own,
    // and the square must not jump back to red when the user drags through one.
    double m_hue;
    double m_saturation;
    double m_value;
    double m_alpha;
    QRgb m_color;

    SaturationValueSquare* m_square;
    ColorChannelSlider* m_hueSlider;
    ColorChannelSlider* m_alphaSlider;
    Preview* m_swatch;
    QComboBox* m_readoutFormat;
    QLabel* m_readout;
    QLineEdit* m_hexField;
    QToolButton* m_eyedropper;
};
