/*
 * Shows one text's typography in a section that opens and closes, and reports each change as a
 * complete new value. A control copies m_typography, alters one property and passes the copy to
 * report, which stores it, refreshes the controls and then emits the signal. Values from the owner
 * come through setTypography and end in the same refresh, showTypography. Whether the section is
 * open is held by the toggle button alone and is no part of the typography.
 */
#include "typography_settings.h"

#include "value_slider.h"

#include "l10n/app_localizations.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {
constexpr int letterSpacingUnit = 10;
// With the limits -100 and 400 this is 500 / 10 = 50, the highest step counted from 0.
constexpr int letterSpacingSteps =
    (TextTypography::maxLetterSpacing - TextTypography::minLetterSpacing) / letterSpacingUnit;
constexpr double lineHeightUnit = 0.05;
// Has to match the range and the unit: (2.0 - 0.8) / 0.05 = 24.
constexpr int lineHeightSteps = 24;
constexpr int setsPerRow = 10;

// Two decimals, because neighbouring steps differ by 0.05: "1.00", then "1.05".
QString lineHeightText(double height)
{
    return QString::number(height, 'f', 2);
}

// The returned row has no parent; the caller has to add it to a layout, which then owns it.
QHBoxLayout* valueRow(const QString& title, QLabel* value, QWidget* parent)
{
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(title, parent));
    row->addSpacing(8);
    row->addWidget(value);
    row->addStretch();
    return row;
}
} // namespace

TypographySettings::TypographySettings(const TextTypography& typography, QWidget* parent) : QWidget(parent)
{
    const AppLocalizations& l10n = AppLocalizations::current();

    m_toggle = new QToolButton(this);
    m_toggle->setObjectName(QStringLiteral("typographyToggle"));
    m_toggle->setText(l10n.typography());
    m_toggle->setCheckable(true);
    m_toggle->setAutoRaise(true);
    m_toggle->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_toggle->setArrowType(Qt::RightArrow);
    // The slot also uses m_body, so the toggle must not change state before the body is created
    // below.
    connect(m_toggle, &QToolButton::toggled, this, &TypographySettings::setExpanded);

    m_body = new QWidget(this);
    m_body->setObjectName(QStringLiteral("typographyBody"));
    m_body->setVisible(false);

    m_letterSpacingValue = new QLabel(m_body);
    m_letterSpacingValue->setObjectName(QStringLiteral("letterSpacingValue"));
    m_letterSpacingSlider = new ValueSlider(
        letterSpacingSteps, [](int step) { return QString::number(letterSpacing(step)); }, m_body);
    m_letterSpacingSlider->setObjectName(QStringLiteral("letterSpacingSlider"));
    m_letterSpacingSlider->setAccessibleName(l10n.letterSpacing());
    connect(m_letterSpacingSlider, &QSlider::valueChanged, this, [this](int step) {
        // The change is made on a copy because report compares it with m_typography; altering the
        // member directly would make the two equal and no signal would go out.
        TextTypography changed = m_typography;
        changed.letterSpacing = letterSpacing(step);
        report(changed);
    });

    m_lineHeightValue = new QLabel(m_body);
    m_lineHeightValue->setObjectName(QStringLiteral("lineHeightValue"));
    m_lineHeightSlider = new ValueSlider(
        lineHeightSteps, [](int step) { return lineHeightText(lineHeight(step)); }, m_body);
    m_lineHeightSlider->setObjectName(QStringLiteral("lineHeightSlider"));
    m_lineHeightSlider->setAccessibleName(l10n.lineHeight());
    connect(m_lineHeightSlider, &QSlider::valueChanged, this, [this](int step) {
        TextTypography changed = m_typography;
        changed.lineHeight = lineHeight(step);
        report(changed);
    });

    auto* body = new QVBoxLayout(m_body);
    body->setContentsMargins(0, 4, 0, 0);
    body->setSpacing(4);
    body->addLayout(valueRow(l10n.letterSpacing(), m_letterSpacingValue, m_body));
    body->addWidget(m_letterSpacingSlider);
    body->addLayout(valueRow(l10n.lineHeight(), m_lineHeightValue, m_body));
    body->addWidget(m_lineHeightSlider);

    // Ties a switch to its feature tag in both directions: toggling it reports the typography with
    // that feature set, and the entry in m_features lets showTypography find it. Tags have to be
    // unique, since a second insert would replace the first switch in the hash.
    const auto addSwitch = [&](const QString& tag, QAbstractButton* button) {
        button->setObjectName(tag + QStringLiteral("Switch"));
        connect(button, &QAbstractButton::toggled, this,
                [this, tag](bool on) { report(m_typography.withFeature(tag, on)); });
        m_features.insert(tag, button);
    };
    const QList<std::pair<QString, QString>> named{
        {QStringLiteral("liga"), l10n.standardLigatures()},
        {QStringLiteral("dlig"), l10n.discretionaryLigatures()},
        {QStringLiteral("smcp"), l10n.smallCapitals()},
        {QStringLiteral("onum"), l10n.oldstyleFigures()},
        {QStringLiteral("tnum"), l10n.tabularFigures()},
        {QStringLiteral("palt"), l10n.proportionalMetrics()},
    };
    for (const auto& [tag, title] : named) {
        auto* box = new QCheckBox(title, m_body);
        addSwitch(tag, box);
        body->addWidget(box);
    }

    body->addWidget(new QLabel(l10n.stylisticSets(), m_body));
    auto* sets = new QGridLayout;
    sets->setSpacing(2);
    for (int set = 1; set <= TextTypography::stylisticSets; ++set) {
        auto* button = new QToolButton(m_body);
        button->setText(QString::number(set));
        button->setCheckable(true);
        button->setAccessibleName(l10n.stylisticSets() + QLatin1Char(' ') + QString::number(set));
        addSwitch(TextTypography::stylisticSetTag(set), button);
        // Ten buttons to a row, with sets counted from 1: set 10 goes to row 0, column 9, and set
        // 11 to row 1, column 0.
        sets->addWidget(button, (set - 1) / setsPerRow, (set - 1) % setsPerRow);
    }
    body->addLayout(sets);

    auto* vertical = new QCheckBox(l10n.verticalWriting(), m_body);
    vertical->setObjectName(QStringLiteral("verticalSwitch"));
    connect(vertical, &QCheckBox::toggled, this, [this](bool on) {
        TextTypography changed = m_typography;
        changed.vertical = on;
        report(changed);
    });
    m_vertical = vertical;
    body->addWidget(vertical);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_toggle, 0, Qt::AlignLeft);
    layout->addWidget(m_body);

    // Comes last because showTypography uses both sliders, their labels, the feature switches and
    // m_vertical.
    m_typography = typography;
    showTypography();
}

bool TypographySettings::isExpanded() const
{
    return m_toggle->isChecked();
}

// Serves both the user's click and calls from code. A call that changes the state makes setChecked
// emit toggled, which enters here once more; the inner setChecked then changes nothing, so it ends
// there.
void TypographySettings::setExpanded(bool expanded)
{
    m_toggle->setChecked(expanded);
    m_toggle->setArrowType(expanded ? Qt::DownArrow : Qt::RightArrow);
    m_body->setVisible(expanded);
}

void TypographySettings::setTypography(const TextTypography& typography)
{
    if (typography == m_typography)
        return;
    m_typography = typography;
    showTypography();
}

// Brings every control into line with m_typography. The labels give exact values while the sliders
// take the nearest step: a letter spacing of 13 reads "13" with the slider at the step for 10.
void TypographySettings::showTypography()
{
    m_letterSpacingValue->setText(QString::number(m_typography.letterSpacing));
    m_letterSpacingSlider->showStep(letterSpacingStep(m_typography.letterSpacing));
    m_lineHeightValue->setText(lineHeightText(m_typography.lineHeight));
    m_lineHeightSlider->showStep(lineHeightStep(m_typography.lineHeight));
    for (auto it = m_features.cbegin(); it != m_features.cend(); ++it) {
        // Without the blocker, setChecked would emit toggled and enter report in the middle of the
        // refresh. It lasts for one switch only.
        const QSignalBlocker blocker(it.value());
        it.value()->setChecked(m_typography.hasFeature(it.key()));
    }
    const QSignalBlocker blocker(m_vertical);
    m_vertical->setChecked(m_typography.vertical);
}

// Drops a value equal to the current one, so setting a control to what it already stands for sends
// nothing.
void TypographySettings::report(const TextTypography& typography)
{
    if (typography == m_typography)
        return;
    // The owner's echo comes back through setTypography; until then the controls show the user's value.
    m_typography = typography;
    showTypography();
    // Emitted last, so a listener that answers at once through setTypography meets the new value:
    // the same typography ends there, and a different one replaces it.
    emit typographyChanged(typography);
}

// Divides as double so that lround can pick the nearest step: 17 gives 117 / 10 = 11.7 and step
// 12, where whole-number division would give 11. Spacings outside the limits go to the first or
// last step.
int TypographySettings::letterSpacingStep(int spacing)
{
    return std::clamp(
        int(std::lround(double(spacing - TextTypography::minLetterSpacing) / letterSpacingUnit)), 0,
        letterSpacingSteps);
}

int TypographySettings::letterSpacing(int step)
{
    return TextTypography::minLetterSpacing + std::clamp(step, 0, letterSpacingSteps) * letterSpacingUnit;
}

// Rounding matters here: for 1.0, (1.0 - 0.8) / 0.05 can come out just below 4, and a plain cast
// would then give 3.
int TypographySettings::lineHeightStep(double height)
{
    return std::clamp(int(std::lround((height - TextTypography::minLineHeight) / lineHeightUnit)), 0,
                      lineHeightSteps);
}

// The 80 is the lowest height in hundredths and has to agree with minLineHeight, or a step would
// not survive the way through lineHeightStep and back. Steps beyond the range are clamped: 30
// counts as 24 and gives 2.0.
double TypographySettings::lineHeight(int step)
{
    // Whole hundredths, so 1.0 comes out as 1.0 and not as 0.8 plus four steps' rounding.
    return (80 + 5 * std::clamp(step, 0, lineHeightSteps)) / 100.0;
}
