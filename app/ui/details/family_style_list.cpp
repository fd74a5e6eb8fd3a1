/*
 * Fills a flat table with one row per style and turns a click or activation of a row into
 * styleChosen. setValues rebuilds the rows from m_values, and sizeHint reads the same values, so
 * the height asked for follows the styles given last.
 */
#include "family_style_list.h"

#include "l10n/app_localizations.h"

#include <QFileInfo>
#include <QHeaderView>
#include <QLocale>

#include <algorithm>

namespace {
constexpr int shownRows = 12;
}

FamilyStyleList::FamilyStyleList(QWidget* parent) : QTreeWidget(parent)
{
    const AppLocalizations& l10n = AppLocalizations::current();
    setObjectName(QStringLiteral("familyStyles"));
    setAccessibleName(l10n.familyStylesTitle());
    setRootIsDecorated(false);
    setUniformRowHeights(true);
    setAllColumnsShowFocus(true);
    setHeaderLabels({l10n.styleLabel(), l10n.fontWeightLabel(), l10n.italicStyles(), l10n.fileLabel()});
    header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    header()->setStretchLastSection(true);
    // A click, Enter or a double click: each chooses the style, as the card's menu does.
    connect(this, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem* item) { emit styleChosen(item->data(0, Qt::UserRole).toString()); });
    connect(this, &QTreeWidget::itemActivated, this,
            [this](QTreeWidgetItem* item) { emit styleChosen(item->data(0, Qt::UserRole).toString()); });
}

void FamilyStyleList::setValues(Values values)
{
    if (values == m_values)
        return;
    m_values = std::move(values);
    const AppLocalizations& l10n = AppLocalizations::current();
    // clear() and setCurrentItem() move the current item; blocked, they are not mistaken outside
    // for a choice of the user.
    const QSignalBlocker quiet(this);
    clear();
    for (const Style& style : std::as_const(m_values.styles)) {
        const QString file = QFileInfo(style.filePath).fileName();
        auto* item =
            new QTreeWidgetItem(this, {style.name, QLocale().toString(style.weight),
                                       style.italic ? l10n.italicStyles() : l10n.uprightStyle(), file});
        // The name sits in column 0 whichever column is clicked, as both handlers read it there.
        item->setData(0, Qt::UserRole, style.name);
        item->setToolTip(3, style.filePath);
        if (style.name == m_values.chosen)
            setCurrentItem(item);
    }
    updateGeometry();
}

QSize FamilyStyleList::sizeHint() const
{
    const int rows = std::clamp(int(m_values.styles.size()), 1, shownRows);
    // With no row to measure sizeHintForRow gives -1, so the font's height stands in. No styles
    // still ask for one row, 30 styles for 12.
    const int row = sizeHintForRow(0) > 0 ? sizeHintForRow(0) : fontMetrics().height() + 4;
    return {QTreeWidget::sizeHint().width(), header()->sizeHint().height() + rows * row + 2 * frameWidth()};
}
