/*
 * Builds one slider per variable axis and translates between axis coordinates and the integers a
 * QSlider works with. New values rebuild the whole set of controls. From then on a moved slider or
 * a chosen instance goes through report(), which reads the sliders, refreshes the labels and the
 * instance box, and then emits the coordinates. Programmatic changes go through showCoordinates(),
 * which blocks the sliders' signals and so reports nothing by itself.
 */
#include "axis_sliders.h"

#include "l10n/app_localizations.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>

#include <algorithm>
#include <cmath>

AxisSliders::AxisSliders(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("axisSliders"));
}

// The step is also the factor between slider and axis: a slider at 25 means 25 on an axis from 0
// to 100 but 2.5 on one from 0 to 10. A span of exactly 20 still gets tenths.
double AxisSliders::stepOf(const FontDetails::Axis& axis)
{
    return axis.maximum - axis.minimum > 20 ? 1.0 : 0.1;
}

void AxisSliders::setValues(Values values)
{
    m_values = std::move(values);
    // Missing starts are filled with the axis defaults and surplus ones cut off, so start and axes
    // have equal length from here on.
    for (qsizetype i = m_values.start.size(); i < m_values.axes.size(); ++i)
        m_values.start.append(m_values.axes.at(i).defaultValue);
    m_values.start.resize(m_values.axes.size());
    rebuild();
}

QList<double> AxisSliders::coordinates() const
{
    QList<double> coordinates;
    for (qsizetype i = 0; i < m_sliders.size(); ++i)
        coordinates.append(m_sliders.at(i)->value() * stepOf(m_values.axes.at(i)));
    return coordinates;
}

void AxisSliders::rebuild()
{
    const AppLocalizations& l10n = AppLocalizations::current();
    // The direct child widgets go first, then the layout, which is no widget and so is not among
    // them. The old layout has to be gone before the new form is created, because a widget accepts
    // only one. The member pointers are cleared along with it, as they would otherwise dangle.
    qDeleteAll(findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly));
    delete layout();
    m_sliders.clear();
    m_valueLabels.clear();
    m_instances = nullptr;
    m_reset = nullptr;
    if (m_values.axes.isEmpty())
        return;

    auto* form = new QFormLayout(this);
    form->setContentsMargins(0, 0, 0, 0);
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    for (qsizetype i = 0; i < m_values.axes.size(); ++i) {
        const FontDetails::Axis& axis = m_values.axes.at(i);
        const double step = stepOf(axis);
        auto* slider = new QSlider(Qt::Horizontal, this);
        slider->setObjectName(QStringLiteral("axis_") + axis.tag);
        // Limits between two steps are rounded inwards, so a slider cannot leave its axis: a
        // minimum of 0.25 at step 0.1 becomes 3, which is 0.3. The small tolerance absorbs
        // division error: 0.3 / 0.1 comes out just below 3, and a bare floor would lose the last
        // step.
        slider->setRange(int(std::ceil(axis.minimum / step - 1e-6)),
                         int(std::floor(axis.maximum / step + 1e-6)));
        slider->setAccessibleName(axis.name.isEmpty() ? axis.tag : axis.name);
        auto* value = new QLabel(this);
        value->setMinimumWidth(fontMetrics().horizontalAdvance(QStringLiteral("0000.0")));
        auto* row = new QHBoxLayout;
        row->addWidget(slider, 1);
        row->addWidget(value);
        auto* name = new QLabel(
            QStringLiteral("%1 (%2)").arg(axis.name.isEmpty() ? axis.tag : axis.name, axis.tag), this);
        name->setBuddy(slider);
        form->addRow(name, row);
        m_sliders.append(slider);
        m_valueLabels.append(value);
        // Shown from outside with signals blocked, so every change seen here is the user's.
        connect(slider, &QSlider::valueChanged, this, [this] { report(); });
    }

    auto* controls = new QHBoxLayout;
    if (!m_values.instances.isEmpty()) {
        m_instances = new QComboBox(this);
        m_instances->setObjectName(QStringLiteral("namedInstance"));
        m_instances->setPlaceholderText(l10n.customInstance());
        for (const FontDetails::Instance& instance : m_values.instances)
            m_instances->addItem(instance.name.trimmed().isEmpty() ? l10n.noValue() : instance.name);
        m_instances->setAccessibleName(l10n.namedInstancesLabel());
        controls->addWidget(m_instances, 1);
        // QComboBox emits activated only for a choice by the user, so the setCurrentIndex() call
        // in showCoordinates() does not lead back here.
        connect(m_instances, &QComboBox::activated, this, [this](int index) {
            showCoordinates(m_values.instances.at(index).coordinates);
            report();
        });
    }
    m_reset = new QPushButton(l10n.resetAxes(), this);
    m_reset->setObjectName(QStringLiteral("resetAxes"));
    m_reset->setAutoDefault(false);
    controls->addWidget(m_reset);
    controls->addStretch();
    connect(m_reset, &QPushButton::clicked, this, [this] {
        showCoordinates(m_values.start);
        // An empty list, not the start values, tells listeners that no choice of the user's
        // applies any more.
        emit coordinatesChanged({});
    });
    auto* hint = new QLabel(l10n.axesChangeCard(), this);
    hint->setWordWrap(true);
    form->addRow(controls);
    form->addRow(hint);
    showCoordinates(m_values.start);
}

// Sliders beyond the end of the list keep their place. QSlider clamps to its range, and the label
// is taken from the slider afterwards, so it shows the value really set and not the one asked for.
void AxisSliders::showCoordinates(const QList<double>& coordinates)
{
    for (qsizetype i = 0; i < m_sliders.size() && i < coordinates.size(); ++i) {
        QSlider* slider = m_sliders.at(i);
        const QSignalBlocker quiet(slider);
        slider->setValue(int(std::lround(coordinates.at(i) / stepOf(m_values.axes.at(i)))));
        m_valueLabels.at(i)->setText(
            QLocale().toString(slider->value() * stepOf(m_values.axes.at(i)), 'g', 6));
    }
    if (!m_instances)
        return;
    const QList<double> shown = this->coordinates();
    const auto same = [&](const FontDetails::Instance& instance) {
        if (instance.coordinates.size() != shown.size())
            return false;
        for (qsizetype i = 0; i < shown.size(); ++i) {
            // Sliders hold only whole steps, so an instance counts as chosen when it lies within
            // half a step on every axis: at step 1, one at 400.4 matches a slider at 400. With no
            // match the index becomes -1 and the placeholder shows.
            if (std::abs(instance.coordinates.at(i) - shown.at(i)) > stepOf(m_values.axes.at(i)) / 2)
                return false;
        }
        return true;
    };
    const auto found = std::find_if(m_values.instances.cbegin(), m_values.instances.cend(), same);
    m_instances->setCurrentIndex(
        found == m_values.instances.cend() ? -1 : int(found - m_values.instances.cbegin()));
}

// Showing the values just read leaves the sliders where they are; it brings the labels and the
// instance box up to date before listeners hear of the change.
void AxisSliders::report()
{
    const QList<double> chosen = coordinates();
    showCoordinates(chosen);
    emit coordinatesChanged(chosen);
}
