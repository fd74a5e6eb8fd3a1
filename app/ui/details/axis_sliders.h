#pragma once

#include "text/font_details.h"

#include <QList>
#include <QWidget>

class QComboBox;
class QLabel;
class QPushButton;
class QSlider;

// The variable axes of a font as sliders, with a choice of its named instances and a way back to where
// the sliders started. It keeps only where its sliders stand and reports every change the user makes.
class AxisSliders final : public QWidget {
    Q_OBJECT
public:
    struct Values {
        QList<FontDetails::Axis> axes;
        QList<FontDetails::Instance> instances;
        // Where the sliders start and return to, one value per axis; an axis left out starts at its
        // default.
        QList<double> start;
    };

    explicit AxisSliders(QWidget* parent = nullptr);

    // Puts every slider at its start, without reporting it.
    void setValues(Values values);
    // One value per axis, in the axes' order.
    QList<double> coordinates() const;
    // The values a slider can take: whole units on wide axes, tenths on narrow ones.
    static double stepOf(const FontDetails::Axis& axis);

    QSlider* slider(int axis) const { return m_sliders.value(axis); }
    QComboBox* instanceChoice() const { return m_instances; }
    QPushButton* resetButton() const { return m_reset; }

signals:
    // The coordinates the user chose; empty when the sliders went back to their start.
    void coordinatesChanged(const QList<double>& coordinates);

private:
    void rebuild();
    void showCoordinates(const QList<double>& coordinates);
    void report();

    Values m_values;
    QList<QSlider*> m_sliders;
    QList<QLabel*> m_valueLabels;
    QComboBox* m_instances = nullptr;
    QPushButton* m_reset = nullptr;
};
