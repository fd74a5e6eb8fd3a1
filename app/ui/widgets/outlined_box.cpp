/*
 * Draws a one-pixel rounded outline with no fill, and repaints only when the border colour really
 * changes.
 */
#include "outlined_box.h"

#include "ui/app_theme.h"

#include <QPainter>

OutlinedBox::OutlinedBox(QWidget* parent, int radius)
    : QWidget(parent), m_radius(radius), m_borderColor(AppTheme::outlineVariant())
{}

void OutlinedBox::setBorderColor(const QColor& color)
{
    if (color == m_borderColor)
        return;
    m_borderColor = color;
    update();
}

void OutlinedBox::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(m_borderColor, 1));
    painter.setBrush(Qt::NoBrush);
    // The half-pixel inset centres the pen on the outermost pixels; without it half the line would
    // be clipped.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), m_radius, m_radius);
}
