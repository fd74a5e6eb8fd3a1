/*
 * Shows a horizontal slider's value in a separate top-level label that follows the handle during a
 * drag. Pressing the handle and changing the value both lead to updateValueLabel, which acts only
 * while the handle is held down, and releasing it hides the label again. The text comes from the
 * formatter given at construction, which must be callable.
 */
#include "value_slider.h"

#include "ui/app_theme.h"

#include <QLabel>
#include <QSignalBlocker>
#include <QStyle>
#include <QStyleOptionSlider>

ValueSlider::ValueSlider(int maximumStep, Formatter formatter, QWidget* parent)
    : QSlider(Qt::Horizontal, parent), m_formatter(std::move(formatter)),
      m_valueLabel(new QLabel(this, Qt::ToolTip | Qt::FramelessWindowHint))
{
    setRange(0, maximumStep);
    setSingleStep(1);
    // An eighth of the range, but at least 1: a maximum of 40 gives 5, while 5 / 8 would round
    // down to 0 and leave the page keys dead.
    setPageStep(std::max(1, maximumStep / 8));
    setFocusPolicy(Qt::StrongFocus);

    m_valueLabel->setObjectName(QStringLiteral("valueLabel"));
    m_valueLabel->setAlignment(Qt::AlignCenter);
    m_valueLabel->setMargin(4);
    QPalette palette = m_valueLabel->palette();
    palette.setColor(QPalette::Window, AppTheme::primary());
    palette.setColor(QPalette::WindowText, AppTheme::onPrimary());
    m_valueLabel->setPalette(palette);
    m_valueLabel->setAutoFillBackground(true);

    connect(this, &QSlider::sliderPressed, this, &ValueSlider::updateValueLabel);
    connect(this, &QSlider::valueChanged, this, &ValueSlider::updateValueLabel);
    connect(this, &QSlider::sliderReleased, m_valueLabel, &QWidget::hide);
}

QString ValueSlider::valueText() const
{
    return m_formatter(value());
}

bool ValueSlider::isValueLabelShown() const
{
    return m_valueLabel->isVisible();
}

void ValueSlider::showStep(int step)
{
    if (isSliderDown() || step == value())
        return;
    // Blocks valueChanged for listeners; the thumb still moves, since QSlider repaints through a
    // virtual call.
    const QSignalBlocker blocker(this);
    setValue(step);
}

void ValueSlider::updateValueLabel()
{
    if (!isSliderDown())
        return;
    m_valueLabel->setText(valueText());
    // The label must have its new size before its position is worked out from width and height.
    m_valueLabel->adjustSize();

    QStyleOptionSlider option;
    initStyleOption(&option);
    const QRect handle = style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, this);
    // The label is a window of its own, so it is placed in screen coordinates.
    const QPoint anchor = mapToGlobal(QPoint(handle.center().x(), handle.top()));
    m_valueLabel->move(anchor.x() - m_valueLabel->width() / 2, anchor.y() - m_valueLabel->height() - 4);
    m_valueLabel->show();
}
