#pragma once

#include <QColor>
#include <QImage>
#include <QWidget>

// The square of every saturation (left to right) and value (bottom to top) for one hue. The mouse sets
// both where pressed and while dragged; Left and Right step the saturation, Up and Down the value, by a
// hundredth, with Shift by a tenth. Every move is reported once through moved(), both figures together.
//
// Not a QAbstractSlider: a slider holds one value and reports it alone, while a drag here changes two at
// once and must be reported as one colour. Screen readers get a slider all the same, through the square's
// own accessible value interface (the saturation as its number, both figures in its text).
class SaturationValueSquare final : public QWidget {
    Q_OBJECT
public:
    explicit SaturationValueSquare(QWidget* parent = nullptr);

    double saturation() const { return m_saturation; }
    double value() const { return m_value; }

    void showColor(double hue, double saturation, double value, const QColor& current);

signals:
    // Both figures between 0 and 1.
    void moved(double saturation, double value);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QImage renderBackground() const;
    QPointF markerCentre() const;
    QRect markerRect() const;
    void report(const QPointF& position);

    double m_hue = -1;
    double m_saturation = 0;
    double m_value = 0;
    QColor m_current;
    QImage m_background;
};
