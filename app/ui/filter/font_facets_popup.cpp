/*
 * Builds a pop-up of filter controls, fills them from a Values and turns the user's edits into
 * signals. setValues() stores the values and applyValues() writes them into the controls. An edit
 * of a facet reaches report(), which reads all controls through shownFacets(), emits the result if
 * it differs from m_values, and then writes m_values back into the controls. m_values changes in
 * setValues() only, so a listener has to answer with it for a change to last. m_applying silences
 * report() while the code itself is setting controls.
 */
#include "font_facets_popup.h"

#include "l10n/app_localizations.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
QSpinBox* weightBox(QWidget* parent, const QString& name)
{
    auto* box = new QSpinBox(parent);
    box->setObjectName(name);
    // The minimum doubles as the unset state, since Qt shows the special text at the minimum only.
    box->setRange(0, 1000);
    box->setSingleStep(100);
    // 0 is no bound.
    box->setSpecialValueText(QStringLiteral("–"));
    return box;
}
} // namespace

FontFacetsPopup::FontFacetsPopup(QWidget* parent) : QFrame(parent, Qt::Popup)
{
    const AppLocalizations& l10n = AppLocalizations::current();
    setObjectName(QStringLiteral("facetsPopup"));
    setFrameShape(QFrame::StyledPanel);
    auto* column = new QVBoxLayout(this);

    m_categoriesFromFont = new QCheckBox(l10n.categoriesFromFont(), this);
    m_categoriesFromFont->setObjectName(QStringLiteral("categoriesFromFont"));
    // clicked, not toggled: setChecked() in applyValues() must not come back as the user's change.
    // The two options go straight out as signals and bypass report().
    connect(m_categoriesFromFont, &QCheckBox::clicked, this, &FontFacetsPopup::categoriesFromFontToggled);
    column->addWidget(m_categoriesFromFont);
    m_groupFamilies = new QCheckBox(l10n.groupStylesIntoFamilies(), this);
    m_groupFamilies->setObjectName(QStringLiteral("groupFamilies"));
    connect(m_groupFamilies, &QCheckBox::clicked, this, &FontFacetsPopup::groupFamiliesToggled);
    column->addWidget(m_groupFamilies);

    auto* form = new QFormLayout;
    auto* weights = new QHBoxLayout;
    m_minWeight = weightBox(this, QStringLiteral("minWeight"));
    m_maxWeight = weightBox(this, QStringLiteral("maxWeight"));
    weights->addWidget(m_minWeight);
    weights->addWidget(new QLabel(QStringLiteral("–"), this));
    weights->addWidget(m_maxWeight);
    form->addRow(l10n.weightRange(), weights);
    m_width = new QComboBox(this);
    m_width->setObjectName(QStringLiteral("widthClass"));
    m_width->addItem(l10n.anyWidth(), 0);
    // Each item's index equals its data, with 0 for any width. applyValues() selects by index and
    // shownFacets() reads the data, so both need this order.
    for (int width = 1; width <= 9; ++width)
        m_width->addItem(QString::number(width), width);
    form->addRow(l10n.widthClass(), m_width);
    column->addLayout(form);
    for (QSpinBox* box : {m_minWeight, m_maxWeight})
        connect(box, &QSpinBox::valueChanged, this, &FontFacetsPopup::report);
    connect(m_width, &QComboBox::activated, this, &FontFacetsPopup::report);

    auto* boxes = new QGridLayout;
    // The keys are looked up again, as literals, in applyValues() and shownFacets(). A key changed
    // here alone would make those lookups give a null box.
    const QList<QPair<QString, QString>> flags{
        {QStringLiteral("italic"), l10n.italicStyles()},
        {QStringLiteral("monospace"), l10n.monospaced()},
        {QStringLiteral("variable"), l10n.variableFamilies()},
        {QStringLiteral("colour"), l10n.colourFont()},
        {QStringLiteral("freeForCommercialUse"), l10n.freeForCommercialUse()},
        {QStringLiteral("stylisticSets"), l10n.stylisticSets()},
    };
    // Must hold each tag of FontFacets::featureTags(), because shownFacets() dereferences the box
    // of each.
    const QList<QPair<QString, QString>> features{
        {QStringLiteral("smcp"), l10n.smallCapitals()},
        {QStringLiteral("onum"), l10n.oldstyleFigures()},
        {QStringLiteral("tnum"), l10n.tabularFigures()},
        {QStringLiteral("liga"), l10n.ligatures()},
        {QStringLiteral("dlig"), l10n.discretionaryLigatures()},
        {QStringLiteral("frac"), l10n.fractions()},
    };
    int place = 0;
    // Fills two columns from one running count over both lists: the six flags take rows 0 to 2,
    // and the second feature, at place 7, lands in row 3, column 1.
    const auto addBox = [&](const QPair<QString, QString>& entry, QHash<QString, QCheckBox*>& into) {
        auto* box = new QCheckBox(entry.second, this);
        box->setObjectName(QStringLiteral("facet_") + entry.first);
        connect(box, &QCheckBox::clicked, this, &FontFacetsPopup::report);
        boxes->addWidget(box, place / 2, place % 2);
        ++place;
        into.insert(entry.first, box);
    };
    for (const auto& entry : flags)
        addBox(entry, m_flags);
    for (const auto& entry : features)
        addBox(entry, m_features);
    column->addLayout(boxes);

    column->addWidget(new QLabel(l10n.languageOrScript(), this));
    m_languageSearch = new QLineEdit(this);
    m_languageSearch->setObjectName(QStringLiteral("languageSearch"));
    m_languageSearch->setPlaceholderText(l10n.searchLanguages());
    m_languageSearch->setAccessibleName(l10n.searchLanguages());
    m_languageSearch->setClearButtonEnabled(true);
    column->addWidget(m_languageSearch);
    m_languageList = new QListWidget(this);
    m_languageList->setObjectName(QStringLiteral("languageList"));
    m_languageList->setMaximumHeight(140);
    column->addWidget(m_languageList);
    // Hides rows without touching their ticks, so a chosen language that the search hides is still
    // part of shownFacets().
    connect(m_languageSearch, &QLineEdit::textChanged, this, [this](const QString& text) {
        for (int i = 0; i < m_languageList->count(); ++i) {
            QListWidgetItem* item = m_languageList->item(i);
            item->setHidden(!item->text().contains(text.trimmed(), Qt::CaseInsensitive));
        }
    });
    // itemChanged also fires for ticks set by the code, hence the guard.
    connect(m_languageList, &QListWidget::itemChanged, this, [this] {
        if (!m_applying)
            report();
    });

    m_maker = new QLineEdit(this);
    m_maker->setObjectName(QStringLiteral("maker"));
    m_maker->setPlaceholderText(l10n.designerOrVendor());
    m_maker->setAccessibleName(l10n.designerOrVendor());
    m_maker->setClearButtonEnabled(true);
    connect(m_maker, &QLineEdit::textEdited, this, &FontFacetsPopup::report);
    column->addWidget(m_maker);

    auto* save = new QHBoxLayout;
    m_smartFilterName = new QLineEdit(this);
    m_smartFilterName->setObjectName(QStringLiteral("smartFilterName"));
    m_smartFilterName->setPlaceholderText(l10n.smartFilterName());
    m_smartFilterName->setAccessibleName(l10n.smartFilterName());
    m_saveSmartFilter = new QToolButton(this);
    m_saveSmartFilter->setObjectName(QStringLiteral("saveSmartFilter"));
    m_saveSmartFilter->setText(l10n.saveSmartFilter());
    // Shared by the button and the Return key. The button is disabled while there are no facets
    // but Return is not, so the check has to stand here as well. It looks at the facets last
    // given, not at the controls.
    const auto saveFilter = [this] {
        const QString name = m_smartFilterName->text().trimmed();
        if (name.isEmpty() || m_values.facets.isEmpty())
            return;
        emit smartFilterSaved(name);
        m_smartFilterName->clear();
    };
    connect(m_saveSmartFilter, &QToolButton::clicked, this, saveFilter);
    connect(m_smartFilterName, &QLineEdit::returnPressed, this, saveFilter);
    save->addWidget(m_smartFilterName, 1);
    save->addWidget(m_saveSmartFilter);
    column->addLayout(save);

    applyValues();
}

void FontFacetsPopup::setValues(const Values& values)
{
    if (values == m_values)
        return;
    // Has to be worked out before the assignment below overwrites the old list.
    const bool newLanguages = values.languages != m_values.languages;
    m_values = values;
    // Before applyValues(), which puts the ticks on the new, unticked items.
    if (newLanguages)
        fillLanguages();
    applyValues();
}

void FontFacetsPopup::fillLanguages()
{
    m_applying = true;
    m_languageList->clear();
    for (const QString& tag : m_values.languages) {
        auto* item = new QListWidgetItem(tag, m_languageList);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
        // A search typed earlier goes on applying to the new list.
        item->setHidden(!tag.contains(m_languageSearch->text().trimmed(), Qt::CaseInsensitive));
    }
    m_applying = false;
}

void FontFacetsPopup::applyValues()
{
    m_applying = true;
    const FontFacets& facets = m_values.facets;
    m_categoriesFromFont->setChecked(m_values.categoriesFromFont);
    m_groupFamilies->setChecked(m_values.groupsFamilies);
    {
        // Unlike clicked and activated, valueChanged fires for values set by the code too.
        const QSignalBlocker min(m_minWeight);
        const QSignalBlocker max(m_maxWeight);
        // No bound shows as 0, and shownFacets() turns 0 back into no bound.
        m_minWeight->setValue(facets.minWeight.value_or(0));
        m_maxWeight->setValue(facets.maxWeight.value_or(0));
    }
    m_width->setCurrentIndex(facets.width.value_or(0));
    m_flags[QStringLiteral("italic")]->setChecked(facets.italic);
    m_flags[QStringLiteral("monospace")]->setChecked(facets.monospace);
    m_flags[QStringLiteral("variable")]->setChecked(facets.variable);
    m_flags[QStringLiteral("colour")]->setChecked(facets.colour);
    m_flags[QStringLiteral("freeForCommercialUse")]->setChecked(facets.freeForCommercialUse);
    m_flags[QStringLiteral("stylisticSets")]->setChecked(facets.stylisticSets);
    for (auto it = m_features.cbegin(); it != m_features.cend(); ++it)
        it.value()->setChecked(facets.features.contains(it.key()));
    // Items are matched by their text, which is the language tag itself.
    for (int i = 0; i < m_languageList->count(); ++i) {
        QListWidgetItem* item = m_languageList->item(i);
        item->setCheckState(facets.languages.contains(item->text()) ? Qt::Checked : Qt::Unchecked);
    }
    // A maker being typed is left alone; replacing the text would move the cursor.
    if (m_maker->text() != facets.maker && !m_maker->hasFocus())
        m_maker->setText(facets.maker);
    // Follows the facets held, so it is enabled only once a first facet has come back through
    // setValues().
    m_saveSmartFilter->setEnabled(!facets.isEmpty());
    m_applying = false;
}

FontFacets FontFacetsPopup::shownFacets() const
{
    FontFacets facets;
    if (m_minWeight->value() > 0)
        facets.minWeight = m_minWeight->value();
    if (m_maxWeight->value() > 0)
        facets.maxWeight = m_maxWeight->value();
    if (const int width = m_width->currentData().toInt(); width > 0)
        facets.width = width;
    facets.italic = m_flags[QStringLiteral("italic")]->isChecked();
    facets.monospace = m_flags[QStringLiteral("monospace")]->isChecked();
    facets.variable = m_flags[QStringLiteral("variable")]->isChecked();
    facets.colour = m_flags[QStringLiteral("colour")]->isChecked();
    facets.freeForCommercialUse = m_flags[QStringLiteral("freeForCommercialUse")]->isChecked();
    facets.stylisticSets = m_flags[QStringLiteral("stylisticSets")]->isChecked();
    // Walks the tag list, not the hash, so that the features come out in a fixed order and
    // comparing two sets of facets does not depend on the hash's.
    for (const QString& tag : FontFacets::featureTags()) {
        if (m_features[tag]->isChecked())
            facets.features.append(tag);
    }
    // Languages chosen that no listed family writes now stay chosen.
    for (const QString& tag : m_values.facets.languages) {
        if (!m_values.languages.contains(tag))
            facets.languages.append(tag);
    }
    for (int i = 0; i < m_languageList->count(); ++i) {
        if (m_languageList->item(i)->checkState() == Qt::Checked)
            facets.languages.append(m_languageList->item(i)->text());
    }
    facets.maker = m_maker->text();
    return facets;
}

void FontFacetsPopup::report()
{
    if (m_applying)
        return;
    const FontFacets facets = shownFacets();
    // A listener may call setValues() during the emit, and then m_values is already new when
    // applyValues() runs. Without an answer applyValues() puts the old state back; a setValues()
    // with the old values could not, as it returns early when nothing differs.
    if (facets != m_values.facets)
        emit facetsChanged(facets);
    // The popup shows the workspace's value, which comes back through setValues.
    applyValues();
}
