#pragma once

#include <QSpinBox>

// A text's size typed in whole pixels beside its slider. The text keeps its size as a share of a width
// (the background image's own width, else the card's): the field shows that share at the width it is given
// and reports a typed size as the share it makes.
class FontSizeField final : public QSpinBox {
    Q_OBJECT
public:
    explicit FontSizeField(QWidget* parent = nullptr);

    // Shows the size for this share of this width; a width of zero or less hides the field.
    void showSize(double ratio, double referenceWidth);
    double referenceWidth() const { return m_referenceWidth; }

    // The share of the width, 0.02 to 0.5, and back to whole pixels (halves away from zero).
    static double ratio(int pixels, double referenceWidth);
    static int pixels(double ratio, double referenceWidth);

signals:
    void fontSizeRatioChanged(double ratio);

private:
    double m_referenceWidth = 0.0;
    double m_ratio = -1.0;
};
