/*
 * Shows one font on three tabs, with links to similar families below them. setValues stores the
 * values first, then rebuilds the information page and the links from them and hands the drawing
 * values to the waterfall and the character grid. Moving the axis sliders or choosing a palette
 * goes through showCoordinates, which redraws both views, and is then reported by a signal.
 * m_values and m_shownCoordinates are the state these paths share. The page's widgets live only
 * until the next setValues, so pointers to them must be fetched again after it.
 */
#include "font_details_dialog.h"

#include "axis_sliders.h"
#include "character_grid_view.h"
#include "l10n/app_localizations.h"
#include "ui/app_theme.h"
#include "waterfall_view.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// There is no default case, so a compiler that warns about unhandled enumerators points here when
// a script is added. Until it has a case, such a script gets an empty name.
QString scriptName(FontDetails::Script script, const AppLocalizations& l10n)
{
    using Script = FontDetails::Script;
    switch (script) {
    case Script::latin:
        return l10n.scriptLatin();
    case Script::greek:
        return l10n.scriptGreek();
    case Script::cyrillic:
        return l10n.scriptCyrillic();
    case Script::armenian:
        return l10n.scriptArmenian();
    case Script::hebrew:
        return l10n.scriptHebrew();
    case Script::arabic:
        return l10n.scriptArabic();
    case Script::devanagari:
        return l10n.scriptDevanagari();
    case Script::thai:
        return l10n.scriptThai();
    case Script::hangul:
        return l10n.scriptHangul();
    case Script::kana:
        return l10n.scriptKana();
    case Script::kanji:
        return l10n.scriptKanji();
    }
    return {};
}

// Six significant digits in the user's locale: 400.0 shows as 400, and a third as 0.333333 with
// the locale's decimal sign.
QString number(double value)
{
    return QLocale().toString(value, 'g', 6);
}

// Only text with one of these prefixes, in lower case, becomes a link; an address without a scheme
// stays plain text.
bool isWebAddress(const QString& text)
{
    return text.startsWith(QLatin1String("http://")) || text.startsWith(QLatin1String("https://"));
}

} // namespace

// The page, the waterfall and the character grid are made without a parent; setWidget and addTab
// in the body take ownership of them.
FontDetailsDialog::FontDetailsDialog(QWidget* parent)
    : QDialog(parent), m_tabs(new QTabWidget(this)), m_information(new QWidget),
      m_waterfall(new WaterfallView), m_characters(new CharacterGridView), m_similarRow(new QWidget(this)),
      m_similar(new QLabel(m_similarRow))
{
    const AppLocalizations& l10n = AppLocalizations::current();
    setObjectName(QStringLiteral("fontDetails"));
    resize(760, 620);
    auto* layout = new QVBoxLayout(this);

    m_informationScroll = new QScrollArea;
    m_informationScroll->setWidgetResizable(true);
    AppTheme::flattenScrollBars(*m_informationScroll);
    m_informationScroll->setWidget(m_information);
    // The viewport is watched rather than the dialog, because its width is the one the rows wrap
    // at, and that also changes when the scroll bar comes or goes.
    m_informationScroll->viewport()->installEventFilter(this);
    m_tabs->addTab(m_informationScroll, l10n.informationTab());
    auto* waterfallScroll = new QScrollArea;
    waterfallScroll->setWidgetResizable(true);
    AppTheme::flattenScrollBars(*waterfallScroll);
    waterfallScroll->setWidget(m_waterfall);
    m_tabs->addTab(waterfallScroll, l10n.waterfallTab());
    m_tabs->addTab(m_characters, l10n.charactersTab());
    layout->addWidget(m_tabs, 1);

    // "More Like This" in brief: the nearest families' names, each opening its own details.
    auto* similarLayout = new QHBoxLayout(m_similarRow);
    similarLayout->setContentsMargins(0, 0, 0, 0);
    auto* similarTitle = new QLabel(l10n.similarFonts() + QLatin1Char(':'), m_similarRow);
    similarTitle->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    similarLayout->addWidget(similarTitle);
    m_similar->setObjectName(QStringLiteral("similarFonts"));
    m_similar->setWordWrap(true);
    m_similar->setTextFormat(Qt::RichText);
    m_similar->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    m_similar->setAccessibleName(l10n.similarFonts());
    similarTitle->setBuddy(m_similar);
    // The link holds the family's position in m_values.similar, not its name, so a name needs no
    // encoding as an address. The range check keeps a position outside the list from being read.
    connect(m_similar, &QLabel::linkActivated, this, [this](const QString& link) {
        const qsizetype index = link.toLongLong();
        if (index >= 0 && index < m_values.similar.size())
            emit similarChosen(m_values.similar[index]);
    });
    similarLayout->addWidget(m_similar, 1);
    layout->addWidget(m_similarRow);

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* show = buttons->addButton(l10n.showInFolder(), QDialogButtonBox::ActionRole);
    show->setObjectName(QStringLiteral("showInFolder"));
    // Push buttons in a dialog are auto-default; without this, Enter could open the folder instead
    // of closing the dialog.
    show->setAutoDefault(false);
    connect(show, &QPushButton::clicked, this,
            [this] { emit showInFolderRequested(m_values.details.filePath); });
    QPushButton* close = buttons->addButton(l10n.closePanel(), QDialogButtonBox::RejectRole);
    close->setObjectName(QStringLiteral("closeDetails"));
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

// The values must be stored before the fill methods run, as those read m_values. The empty
// coordinates at the end drop the axis position chosen for the font shown before, which would not
// fit the axes of this one.
void FontDetailsDialog::setValues(Values values)
{
    m_values = std::move(values);
    setWindowTitle(AppLocalizations::current().detailsTitle() + QStringLiteral(" — ") + m_values.family);
    fillInformation();
    fillSimilar();
    showCoordinates({});
}

void FontDetailsDialog::fillSimilar()
{
    QStringList links;
    // The name goes in last, so a "%1" inside it is not taken for a placeholder. It is escaped
    // because the label reads rich text: "A & B" at position 2 becomes a link to "2" that still
    // reads "A & B".
    for (qsizetype i = 0; i < m_values.similar.size(); ++i)
        links.append(QStringLiteral("<a href=\"%1\">%2</a>").arg(i).arg(m_values.similar[i].toHtmlEscaped()));
    m_similar->setText(links.join(QStringLiteral(" · ")));
    m_similarRow->setVisible(!links.isEmpty());
}

// Draws the waterfall and the character grid at the same axis position; only the waterfall is
// given the palette as well. The position is kept so that a change of palette can redraw without
// losing it. The palette handler passes m_shownCoordinates itself, so the assignment must stay
// harmless for the same list.
void FontDetailsDialog::showCoordinates(const QList<double>& coordinates)
{
    m_shownCoordinates = coordinates;
    m_waterfall->setValues(
        {m_values.style, m_values.sampleText, m_values.background, coordinates, m_values.palette});
    m_characters->setValues(m_values.style, m_values.details.characters, coordinates);
}

bool FontDetailsDialog::eventFilter(QObject* watched, QEvent* event)
{
    // The event is only observed and goes on to the base class, so the scroll area still handles
    // its own resize.
    if (event->type() == QEvent::Resize && watched == m_informationScroll->viewport())
        fitInformation();
    return QDialog::eventFilter(watched, event);
}

// A scroll area gives its page the page's plain size hint, so wrapped values would be cut to one line:
// the page is made as tall as its wrapped rows need at the width it is shown at.
void FontDetailsDialog::fitInformation()
{
    // The viewport can be resized before the first setValues, when there is no form yet.
    if (m_form)
        m_information->setMinimumHeight(
            m_form->totalHeightForWidth(m_informationScroll->viewport()->width()));
}

// Trimming only decides whether there is anything to show: blanks alone give the dash, while other
// text keeps its own spaces and line breaks.
QString FontDetailsDialog::valueOrDash(const QString& value)
{
    return value.trimmed().isEmpty() ? AppLocalizations::current().noValue() : value;
}

// An unreadable font gets that message alone, without the other parts. Face indexes count from 0
// but are shown from 1: index 1 in a file of 4 reads as face 2 of 4, and a file with a single face
// does not mention it.
QString FontDetailsDialog::formatText(const FontDetails& details)
{
    const AppLocalizations& l10n = AppLocalizations::current();
    if (!details.isReadable)
        return l10n.fontUnreadable();
    QStringList parts{valueOrDash(details.format)};
    if (details.isVariable)
        parts.append(l10n.variableFont());
    if (details.faceCount > 1)
        parts.append(l10n.faceOfCollection().arg(details.faceIndex + 1).arg(details.faceCount));
    return parts.join(QStringLiteral(", "));
}

// The text box is looked for first because the licence is one when it has text and a label when it
// is blank. For a web address the result is the link's markup, not the bare address, and an
// unknown key gives an empty string.
QString FontDetailsDialog::fieldText(const QString& key) const
{
    const QString name = QStringLiteral("value_") + key;
    if (auto* text = m_information->findChild<QPlainTextEdit*>(name))
        return text->toPlainText();
    auto* label = m_information->findChild<QLabel*>(name);
    return label ? label->text() : QString();
}

void FontDetailsDialog::fillInformation()
{
    const AppLocalizations& l10n = AppLocalizations::current();
    // A widget holds one layout at a time, so the old form must go before the new one is made.
    // Deleting a layout leaves its widgets alive, hence the second step. It takes direct children
    // only: deeper ones die with their parents, and a list holding both would delete them twice.
    delete m_form;
    qDeleteAll(m_information->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly));
    m_form = new QFormLayout(m_information);
    m_form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    m_form->setLabelAlignment(Qt::AlignRight | Qt::AlignTop);

    const FontDetails& d = m_values.details;
    // Adds one row. The key becomes the object name "value_" plus key, by which fieldText finds
    // the value again, so each key must be used once.
    const auto add = [&](const QString& key, const QString& label, const QString& value) {
        auto* name = new QLabel(label, m_information);
        // A licence runs to pages: it scrolls in a box of its own.
        if (key == QLatin1String("licence") && !value.trimmed().isEmpty()) {
            auto* text = new QPlainTextEdit(value, m_information);
            text->setObjectName(QStringLiteral("value_") + key);
            text->setReadOnly(true);
            text->setMaximumHeight(120);
            name->setBuddy(text);
            m_form->addRow(name, text);
            return;
        }
        auto* field = new QLabel(m_information);
        field->setObjectName(QStringLiteral("value_") + key);
        field->setTextInteractionFlags(Qt::TextBrowserInteraction);
        if (isWebAddress(value.trimmed())) {
            // One unbreakable word: wrapping would cut it after "http://".
            field->setText(QStringLiteral("<a href=\"%1\">%1</a>").arg(value.trimmed().toHtmlEscaped()));
            field->setTextFormat(Qt::RichText);
            field->setOpenExternalLinks(true);
        } else {
            field->setWordWrap(true);
            // A label left to detect the format could read a font's text as markup; as plain text
            // it appears exactly as the file has it.
            field->setTextFormat(Qt::PlainText);
            field->setText(valueOrDash(value));
        }
        name->setBuddy(field);
        m_form->addRow(name, field);
    };
    const QLocale locale;
    // Zero or less counts as unknown and ends up as the dash.
    const auto count = [&](qint64 n) { return n > 0 ? locale.toString(n) : QString(); };

    add(QStringLiteral("family"), l10n.familyLabel(), d.family);
    add(QStringLiteral("style"), l10n.styleLabel(), d.style);
    // The old list was deleted with the page's children above, so the pointer must not outlive it,
    // even when the new font has no styles to list. The sliders and the palette box are reset
    // below for the same reason.
    m_familyStyles = nullptr;
    if (!m_values.familyStyles.styles.isEmpty()) {
        m_familyStyles = new FamilyStyleList(m_information);
        m_familyStyles->setValues(m_values.familyStyles);
        connect(m_familyStyles, &FamilyStyleList::styleChosen, this, &FontDetailsDialog::familyStyleChosen);
        auto* name = new QLabel(l10n.familyStylesTitle(), m_information);
        name->setBuddy(m_familyStyles);
        m_form->addRow(name, m_familyStyles);
    }
    add(QStringLiteral("fullName"), l10n.fullNameLabel(), d.fullName);
    add(QStringLiteral("version"), l10n.versionLabel(), d.version);
    add(QStringLiteral("designer"), l10n.designerLabel(), d.designer);
    add(QStringLiteral("designerUrl"), l10n.designerUrlLabel(), d.designerUrl);
    add(QStringLiteral("vendor"), l10n.vendorLabel(), d.vendor);
    add(QStringLiteral("vendorUrl"), l10n.vendorUrlLabel(), d.vendorUrl);
    add(QStringLiteral("copyright"), l10n.copyrightLabel(), d.copyright);
    add(QStringLiteral("licence"), l10n.licenseLabel(), d.licence);
    add(QStringLiteral("licenceUrl"), l10n.licenseUrlLabel(), d.licenceUrl);
    add(QStringLiteral("file"), l10n.fileLabel(), d.filePath);
    // Unlike the counts, a size of 0 is real and is shown; only a negative size means unknown.
    add(QStringLiteral("fileSize"), l10n.fileSizeLabel(),
        d.fileSize >= 0 ? locale.formattedDataSize(d.fileSize) : QString());
    add(QStringLiteral("format"), l10n.formatLabel(), formatText(d));
    add(QStringLiteral("glyphCount"), l10n.glyphCountLabel(), count(d.glyphCount));
    add(QStringLiteral("unitsPerEm"), l10n.unitsPerEmLabel(), count(d.unitsPerEm));

    QStringList scripts;
    for (const FontDetails::ScriptCount& script : d.scripts)
        scripts.append(
            QStringLiteral("%1: %2").arg(scriptName(script.script, l10n), locale.toString(script.count)));
    add(QStringLiteral("scripts"), l10n.scriptsLabel(), scripts.join(QLatin1Char('\n')));

    QStringList axes;
    // All five texts go in by one call, so a percent sign in an axis name is not filled by a later
    // value.
    for (const FontDetails::Axis& axis : d.axes)
        axes.append(l10n.axisRange().arg(axis.name, axis.tag, number(axis.minimum), number(axis.maximum),
                                         number(axis.defaultValue)));
    add(QStringLiteral("axes"), l10n.axesLabel(), axes.join(QLatin1Char('\n')));
    QStringList instances;
    for (const FontDetails::Instance& instance : d.instances) {
        QStringList coordinates;
        for (double value : instance.coordinates)
            coordinates.append(number(value));
        instances.append(QStringLiteral("%1 (%2)").arg(valueOrDash(instance.name),
                                                       coordinates.join(QStringLiteral(", "))));
    }
    add(QStringLiteral("instances"), l10n.namedInstancesLabel(), instances.join(QLatin1Char('\n')));
    m_axisSliders = nullptr;
    if (!d.axes.isEmpty()) {
        // The sliders start where the card stands: at the sample text's weight, every other axis at its
        // default.
        QList<double> start;
        for (const FontDetails::Axis& axis : d.axes)
            start.append(axis.tag == QLatin1String("wght")
                             ? qBound(axis.minimum, double(m_values.sampleText.fontWeight()), axis.maximum)
                             : axis.defaultValue);
        m_axisSliders = new AxisSliders(m_information);
        m_axisSliders->setValues({d.axes, d.instances, start});
        // Connected after the starting values are set, so that setting them cannot count as a move
        // by the user. The dialog's own views are redrawn before the signal goes out.
        connect(m_axisSliders, &AxisSliders::coordinatesChanged, this, [this](const QList<double>& chosen) {
            showCoordinates(chosen);
            emit coordinatesChanged(chosen);
        });
        m_form->addRow(m_axisSliders);
    }
    m_palettes = nullptr;
    if (d.palettes > 1) {
        m_palettes = new QComboBox(m_information);
        for (int i = 0; i < d.palettes; ++i)
            m_palettes->addItem(l10n.paletteNumber().arg(i + 1));
        // A palette number past the font's last falls back to the first entry: 3 in a font of 2
        // palettes selects entry 0, shown as number 1.
        m_palettes->setCurrentIndex(m_values.palette < d.palettes ? m_values.palette : 0);
        m_palettes->setAccessibleName(l10n.paletteLabel());
        // activated fires only for a choice by the user, so the setCurrentIndex above would not
        // report a change even if it came after this connection. The axis position last shown is
        // passed on, so only the colours change.
        connect(m_palettes, &QComboBox::activated, this, [this](int index) {
            m_values.palette = index;
            showCoordinates(m_shownCoordinates);
            emit paletteChanged(index);
        });
        m_form->addRow(l10n.paletteLabel(), m_palettes);
    }
    add(QStringLiteral("features"), l10n.featuresLabel(), d.features.join(QLatin1Char(' ')));
    // Comes last because the height depends on all the rows, and a refill at an unchanged width
    // brings no resize event to trigger it.
    fitInformation();
}
