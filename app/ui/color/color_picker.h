#pragma once

#include <QRgb>
#include <QWidget>

class ColorChannelSlider;
class QComboBox;
class QLabel;
class SaturationValueSquare;

// Chooses a colour with its opacity: a saturation–value square for the current hue, a hue slider, an
// opacity slider, a swatch of the colour and a read-out of its channels in RGB, HSV or HSL.
// Reports every change at once, also while a part is being dragged.
class ColorPicker final : public QWidget {
    Q_OBJECT
public:
    explicit ColorPicker(QRgb color, QWidget* parent = nullptr);
    ~ColorPicker() override;

    QRgb color() const { return m_color; }
    QString readout() const;

signals:
    void colorChanged(QRgb color);

private:
    class Preview;

    void setHue(double hue);
    void setSaturationValue(double saturation, double value);
    void setAlpha(double alpha);
    void applyChange();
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
};
