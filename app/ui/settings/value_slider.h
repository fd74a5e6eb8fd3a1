#pragma once

#include <QSlider>

#include <functional>

class QLabel;

// A horizontal slider of whole steps whose value label floats above the thumb while it is dragged.
class ValueSlider final : public QSlider {
    Q_OBJECT
public:
    using Formatter = std::function<QString(int step)>;

    ValueSlider(int maximumStep, Formatter formatter, QWidget* parent = nullptr);

    // The label for the step the slider stands at.
    QString valueText() const;
    bool isValueLabelShown() const;

    // Moves to a step given from outside without reporting it. Ignored while the user drags, so a value
    // coming back from the owner cannot pull the thumb away from the pointer.
    void showStep(int step);

private:
    void updateValueLabel();

    Formatter m_formatter;
    QLabel* m_valueLabel;
};
