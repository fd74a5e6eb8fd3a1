/*
 * Shows copies of a font side by side, one column per copy and one row per property, with action
 * buttons beneath. setCopies() stores the data and rebuild() makes the whole table anew from it,
 * so no label is updated in place. The keys in rows drive the table: heading() and text() look
 * them up, and they form part of the value labels' object names. The buttons only emit a signal
 * with the copy's family; the table stays as it is until setCopies() brings different data.
 */
#include "duplicates_view.h"

#include "l10n/app_localizations.h"
#include "ui/app_theme.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QGridLayout>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The rows, top to bottom, and their headings.
const QStringList rows{QStringLiteral("file"),     QStringLiteral("version"), QStringLiteral("size"),
                       QStringLiteral("modified"), QStringLiteral("format"),  QStringLiteral("glyphs"),
                       QStringLiteral("place"),    QStringLiteral("state")};

QString heading(const QString& row, const AppLocalizations& l10n)
{
    if (row == QLatin1String("file"))
        return l10n.fileLabel();
    if (row == QLatin1String("version"))
        return l10n.versionLabel();
    if (row == QLatin1String("size"))
        return l10n.fileSizeLabel();
    if (row == QLatin1String("modified"))
        return l10n.modifiedLabel();
    if (row == QLatin1String("format"))
        return l10n.formatLabel();
    if (row == QLatin1String("glyphs"))
        return l10n.glyphCountLabel();
    if (row == QLatin1String("place"))
        return l10n.placeLabel();
    // Whatever matches no key above gets this heading. Only "state" does now, so a new key in rows
    // needs its own branch here and in text().
    return l10n.copyStateLabel();
}

} // namespace

DuplicatesView::DuplicatesView(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("duplicatesView"));
    resize(820, 420);
    auto* layout = new QVBoxLayout(this);
    m_scroll = new QScrollArea(this);
    m_scroll->setWidgetResizable(true);
    AppTheme::flattenScrollBars(*m_scroll);
    layout->addWidget(m_scroll, 1);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    // The Close button has the reject role, so a click arrives as rejected() and not as
    // accepted().
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

// Gives the cell text for one property. A value that is unknown fails the second half of its
// condition, leaves the text empty and ends as the "no value" wording: a negative size, an invalid
// date, a glyph count of 0 or the state of a copy that cannot be switched. A size of 0 is still
// shown as a size.
QString DuplicatesView::text(const Copy& copy, const QString& row)
{
    const AppLocalizations& l10n = AppLocalizations::current();
    const QLocale locale;
    QString text;
    if (row == QLatin1String("file"))
        text = QDir::toNativeSeparators(copy.file);
    else if (row == QLatin1String("version"))
        text = copy.version;
    else if (row == QLatin1String("size") && copy.size >= 0)
        text = locale.formattedDataSize(copy.size);
    else if (row == QLatin1String("modified") && copy.modified.isValid())
        text = locale.toString(copy.modified, QLocale::ShortFormat);
    else if (row == QLatin1String("format"))
        text = copy.format;
    else if (row == QLatin1String("glyphs") && copy.glyphCount > 0)
        text = locale.toString(copy.glyphCount);
    else if (row == QLatin1String("place"))
        text = copy.place == Place::user     ? l10n.placeUser()
               : copy.place == Place::opened ? l10n.placeOpened()
                                             : l10n.placeSystem();
    else if (row == QLatin1String("state") && copy.switchable)
        text = copy.disabled ? l10n.copyDisabled() : l10n.copyEnabled();
    return text.isEmpty() ? l10n.noValue() : text;
}

void DuplicatesView::setCopies(const QString& family, const QList<Copy>& copies)
{
    // Equal data leaves the table alone, which keeps the scroll position and any selected text.
    if (family == m_family && copies == m_copies)
        return;
    m_family = family;
    m_copies = copies;
    setWindowTitle(AppLocalizations::current().copiesTitle().arg(family));
    rebuild();
}

void DuplicatesView::rebuild()
{
    const AppLocalizations& l10n = AppLocalizations::current();
    // A table of its own for each group: the scroll area lets the last one go.
    m_table = new QWidget;
    auto* grid = new QGridLayout(m_table);
    grid->setHorizontalSpacing(24);
    grid->setVerticalSpacing(8);
    for (int column = 0; column < m_copies.size(); ++column) {
        auto* name = new QLabel(m_copies[column].family, m_table);
        name->setObjectName(QStringLiteral("family_%1").arg(column));
        QFont bold = name->font();
        bold.setBold(true);
        name->setFont(bold);
        // Grid column 0 holds the headings and row 0 the names, so copy n sits in column n + 1 and
        // property n in row n + 1.
        grid->addWidget(name, 0, column + 1);
    }
    // Whether a copy is switched off says nothing where no copy can be.
    const bool switchable =
        std::any_of(m_copies.cbegin(), m_copies.cend(), [](const Copy& copy) { return copy.switchable; });
    // Leaving out one row drops "state" only because it is the last entry of rows; it has to stay
    // there.
    const qsizetype shownRows = switchable ? rows.size() : rows.size() - 1;
    for (int row = 0; row < shownRows; ++row) {
        auto* label = new QLabel(heading(rows[row], l10n), m_table);
        label->setStyleSheet(QStringLiteral("color: %1;").arg(AppTheme::onSurfaceVariant().name()));
        grid->addWidget(label, row + 1, 0, Qt::AlignTop);
        // The texts of the whole row are collected first, because the weight of each label depends
        // on all of them.
        QStringList texts;
        for (const Copy& copy : std::as_const(m_copies))
            texts.append(text(copy, rows[row]));
        // What tells the copies apart stands out; what they share does not.
        const bool differs = texts.size() > 1 && texts.count(texts.first()) != texts.size();
        for (int column = 0; column < m_copies.size(); ++column) {
            auto* value = new QLabel(texts[column], m_table);
            value->setObjectName(QStringLiteral("%1_%2").arg(rows[row]).arg(column));
            value->setWordWrap(true);
            value->setTextInteractionFlags(Qt::TextSelectableByMouse);
            QFont font = value->font();
            // Versions 1.0, 1.0 and 2.0 make all three bold: the first text occurs twice among
            // three. The file row stays plain even where the paths differ.
            font.setBold(differs && rows[row] != QLatin1String("file"));
            value->setFont(font);
            grid->addWidget(value, row + 1, column + 1, Qt::AlignTop);
        }
    }
    for (int column = 0; column < m_copies.size(); ++column)
        addButtons(*grid, int(shownRows) + 1, column);
    // The empty row under the buttons takes the spare height, so the table stays packed at the
    // top. With all 8 properties the buttons are in row 9 and this is row 10.
    grid->setRowStretch(int(shownRows) + 2, 1);
    // The copies share the spare width equally, while the heading column keeps the width it needs.
    for (int column = 1; column <= m_copies.size(); ++column)
        grid->setColumnStretch(column, 1);
    // The scroll area takes ownership and deletes the previous table with its labels and buttons.
    // It is called last because the widget's layout has to be in place before it is handed over.
    m_scroll->setWidget(m_table);
}

// Adds the buttons that apply to one copy, possibly none. With copy A on and B off, both
// switchable, A gets no keep button because nothing would change, while B gets keep and enable.
// With both on and in different files, each gets keep.
void DuplicatesView::addButtons(QGridLayout& grid, int row, int column)
{
    const AppLocalizations& l10n = AppLocalizations::current();
    const Copy& copy = m_copies[column];
    // Keeping changes something while this copy is off or another installed one is on.
    const bool keepable =
        copy.switchable &&
        (copy.disabled || std::any_of(m_copies.cbegin(), m_copies.cend(), [&](const Copy& other) {
             // Comparing files leaves out the copy itself, and also other entries that come from
             // the same file.
             return other.switchable && !other.disabled && other.file != copy.file;
         }));
    auto* buttons = new QVBoxLayout;
    buttons->setSpacing(6);
    // The signal to emit is passed as a member pointer, so one lambda can build all three kinds of
    // button. Their parent is m_table, so rebuild() has to create the table before it calls this
    // method.
    const auto add = [&](const QString& name, const QString& text,
                         void (DuplicatesView::*wish)(const QString&)) {
        auto* button = new QPushButton(text, m_table);
        button->setObjectName(QStringLiteral("%1_%2").arg(name).arg(column));
        // Buttons in different columns share the same text; the family added here tells them apart
        // for a screen reader.
        button->setAccessibleName(text + QStringLiteral(": ") + copy.family);
        connect(button, &QPushButton::clicked, this,
                [this, wish, family = copy.family] { emit(this->*wish)(family); });
        buttons->addWidget(button, 0, Qt::AlignLeft);
    };
    if (keepable)
        add(QStringLiteral("keep"), l10n.keepThisCopy(), &DuplicatesView::keepRequested);
    if (copy.switchable && copy.disabled)
        add(QStringLiteral("enable"), l10n.enableFont(), &DuplicatesView::enableRequested);
    if (copy.removable)
        add(QStringLiteral("remove"), l10n.removeFromThisUser(), &DuplicatesView::removeRequested);
    grid.addLayout(buttons, row, column + 1, Qt::AlignTop | Qt::AlignLeft);
}
