#pragma once

#include <QAbstractSlider>
#include <QColor>

#include <functional>

// A horizontal track of one channel of a colour (hue or opacity) with a round thumb painted in the
// current colour. A slider to Qt: arrows, Page Up/Down, Home and End move it, the mouse sets it where
// pressed and drags it, and screen readers read and set its value. Shift with an arrow moves a page.
class ColorChannelSlider final : public QAbstractSlider {
    Q_OBJECT
public:
    using TrackPainter = std::function<void(QPainter&, const QRectF& track)>;

    ColorChannelSlider(const QString& name, int maximum, TrackPainter paintTrack, QWidget* parent);

    void setThumbColor(const QColor& color);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QRectF trackRect() const;
    int valueAt(double x) const;

    TrackPainter m_paintTrack;
    QColor m_thumbColor;
};
