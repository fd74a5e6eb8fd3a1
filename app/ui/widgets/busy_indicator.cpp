/*
 * Draws a three-quarter arc whose start angle is driven by an endless animation. Each animation
 * step stores the angle and requests a repaint; showing the widget starts the animation and hiding
 * stops it, so a hidden indicator causes no repaints.
 */
#include "busy_indicator.h"

#include "ui/app_theme.h"

#include <QPainter>
#include <QVariantAnimation>

BusyIndicator::BusyIndicator(QWidget* parent) : QWidget(parent), m_spin(new QVariantAnimation(this))
{
    m_spin->setStartValue(0.0);
    m_spin->setEndValue(360.0);
    m_spin->setDuration(1200);
    m_spin->setLoopCount(-1);
    connect(m_spin, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        m_angle = value.toDouble();
        update();
    });
}

void BusyIndicator::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The 8 px leave 4 on each side, room for the half of the 4 px pen that falls outside the
    // circle.
    const int side = std::min(width(), height()) - 8;
    const QRectF circle((width() - side) / 2.0, (height() - side) / 2.0, side, side);
    painter.setPen(QPen(AppTheme::primary(), 4, Qt::SolidLine, Qt::RoundCap));
    // Qt counts arcs in sixteenths of a degree, counterclockwise, so the minus turns it clockwise:
    // 90 degrees becomes -1440.
    painter.drawArc(circle, int(-m_angle * 16), 270 * 16);
}

void BusyIndicator::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    m_spin->start();
}

void BusyIndicator::hideEvent(QHideEvent* event)
{
    m_spin->stop();
    QWidget::hideEvent(event);
}
