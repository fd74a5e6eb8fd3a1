#include "font_filter_bar.h"

#include "folding_row_layout.h"
#include "l10n/app_localizations.h"
#include "ui/app_theme.h"
#include "ui/labels.h"
#include "ui/widgets/tinted_svg_icon.h"

#include <QAbstractButton>
#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QToolButton>

namespace {

QIcon themedIcon(const QString& name)
{
    return tintedSvgIcon(QStringLiteral(":/assets/icons/%1.svg").arg(name), AppTheme::primary(),
                         AppTheme::withOpacity(AppTheme::onSurface(), 0.38));
}

QString segmentStyle(const char* corners)
{
    const QString style = QStringLiteral(
        "QPushButton { border: 1px solid %1; padding: 6px 14px; background: transparent; color: %2; %3 }"
        "QPushButton:checked { background: %4; color: %5; }"
        "QPushButton:disabled { color: %6; border-color: %7; }");
    return style.arg(AppTheme::outline().name(), AppTheme::onSurface().name(), QLatin1String(corners),
                     AppTheme::secondaryContainer().name(), AppTheme::onSecondaryContainer().name(),
                     AppTheme::withOpacity(AppTheme::onSurface(), 0.38).name(QColor::HexArgb),
                     AppTheme::withOpacity(AppTheme::onSurface(), 0.12).name(QColor::HexArgb));
}

QToolButton* textButton(QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    button->setAutoRaise(true);
    button->setIconSize(QSize(18, 18));
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

void nameActionButtons(QAction* action, const QString& name)
{
    for (QObject* shown : action->associatedObjects()) {
        if (auto* button = qobject_cast<QAbstractButton*>(shown))
            button->setAccessibleName(name);
    }
}

} // namespace

FontFilterBar::FontFilterBar(QWidget* parent) : QWidget(parent)
{
    const AppLocalizations& l10n = AppLocalizations::current();
    // One row while everything fits; on a narrow window the row folds, a group at a time.
    auto* layout = new FoldingRowLayout(this);
    layout->setContentsMargins(16, 8, 16, 8);
    layout->setRowSpacing(8);

    m_sortGroup = new QButtonGroup(this);
    const QList<FontSortType>& sortTypes = FontSortTypes::desktopSortTypes();
    for (int i = 0; i < sortTypes.size(); ++i) {
        auto* segment = new QPushButton(FontSortTypes::label(sortTypes[i], l10n), this);
        segment->setObjectName(QStringLiteral("sortSegment"));
        segment->setCheckable(true);
        const bool first = i == 0;
        const bool last = i == sortTypes.size() - 1;
        segment->setStyleSheet(segmentStyle(first && last ? "border-radius: 8px;"
                                            : first       ? "border-top-left-radius: 8px; "
                                                            "border-bottom-left-radius: 8px;"
                                            : last        ? "border-top-right-radius: 8px; "
                                                            "border-bottom-right-radius: 8px; border-left: none;"
                                                          : "border-left: none;"));
        m_sortGroup->addButton(segment, int(sortTypes[i]));
        layout->addControl(segment, 0, first);
    }
    connect(m_sortGroup, &QButtonGroup::idClicked, this, [this](int id) {
        const auto sortType = FontSortType(id);
        if (sortType != m_values.sortType)
            emit sortChanged(sortType);
        // The bar shows the workspace's value, not the click: restore it in case the workspace kept it.
        applyValues();
    });

    m_categoryBox = new QComboBox(this);
    m_categoryBox->setObjectName(QStringLiteral("categoryBox"));
    m_categoryBox->setPlaceholderText(l10n.allCategories());
    for (FontCategory category : FontCategories::desktopCategories())
        m_categoryBox->addItem(FontCategories::label(category, l10n), int(category));
    m_categoryBox->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    connect(m_categoryBox, &QComboBox::activated, this, [this](int index) {
        const auto category = FontCategory(m_categoryBox->itemData(index).toInt());
        if (category != m_values.category)
            emit categoryChanged(category);
        applyValues();
    });
    layout->addControl(m_categoryBox, 24, true);

    m_compareButton = textButton(this);
    m_compareButton->setObjectName(QStringLiteral("compareButton"));
    connect(m_compareButton, &QToolButton::clicked, this, &FontFilterBar::compareToggled);
    layout->addControl(m_compareButton, 24, true);

    m_clearSelectionButton = textButton(this);
    m_clearSelectionButton->setObjectName(QStringLiteral("clearSelectionButton"));
    m_clearSelectionButton->setText(l10n.clearSelection());
    m_clearSelectionButton->setIcon(themedIcon(QStringLiteral("clear_all")));
    connect(m_clearSelectionButton, &QToolButton::clicked, this, &FontFilterBar::clearSelectionRequested);
    layout->addControl(m_clearSelectionButton, 8, true);
    m_exportSelectedButton = textButton(this);
    m_exportSelectedButton->setObjectName(QStringLiteral("exportSelectedButton"));
    m_exportSelectedButton->setText(l10n.exportSelected());
    m_exportSelectedButton->setIcon(themedIcon(QStringLiteral("image")));
    connect(m_exportSelectedButton, &QToolButton::clicked, this, &FontFilterBar::exportSelectedRequested);
    layout->addControl(m_exportSelectedButton, 0, false);

    m_likeChip = textButton(this);
    m_likeChip->setObjectName(QStringLiteral("likeChip"));
    m_likeChip->setIcon(themedIcon(QStringLiteral("close")));
    m_likeChip->setToolTip(l10n.endMoreLikeThis());
    // The icon on the right, where a chip's close mark sits.
    m_likeChip->setLayoutDirection(Qt::RightToLeft);
    m_likeChip->setStyleSheet(QStringLiteral("QToolButton { border: 1px solid %1; border-radius: 8px;"
                                             " padding: 4px 8px; background: %2; color: %3; }")
                                  .arg(AppTheme::outline().name(), AppTheme::secondaryContainer().name(),
                                       AppTheme::onSecondaryContainer().name()));
    connect(m_likeChip, &QToolButton::clicked, this, &FontFilterBar::moreLikeThisEnded);
    layout->addControl(m_likeChip, 24, true);

    m_coversTextsSwitch = new QCheckBox(l10n.coversMyTexts(), this);
    m_coversTextsSwitch->setObjectName(QStringLiteral("coversTextsSwitch"));
    connect(m_coversTextsSwitch, &QCheckBox::clicked, this, [this](bool on) {
        emit coversTextsToggled(on);
        applyValues();
    });
    // The switch filters what the search finds: the two stay together at the right end.
    layout->addControl(m_coversTextsSwitch, 24, true, true);
    m_searchField = new QLineEdit(this);
    m_searchField->setObjectName(QStringLiteral("searchField"));
    m_searchField->setPlaceholderText(l10n.searchFonts());
    m_searchField->setAccessibleName(l10n.searchFonts());
    m_searchField->setClearButtonEnabled(true);
    // The field's own icon buttons have no text: give them names a screen reader can speak.
    if (auto* clear = m_searchField->findChild<QAction*>(QStringLiteral("_q_qlineeditclearaction"))) {
        clear->setToolTip(l10n.clearSearch());
        nameActionButtons(clear, l10n.clearSearch());
    }
    nameActionButtons(
        m_searchField->addAction(themedIcon(QStringLiteral("search")), QLineEdit::LeadingPosition),
        l10n.searchFonts());
    m_searchField->setMinimumWidth(220);
    // The whole workspace is a drop zone for image files; a file dropped here must not become a query.
    m_searchField->setAcceptDrops(false);
    m_searchField->installEventFilter(this);
    connect(m_searchField, &QLineEdit::textChanged, this, [this](const QString& text) {
        m_values.searchText = text;
        emit searchTextChanged(text);
    });
    layout->addControl(m_searchField, 16, false, true);

    applyValues();
}

void FontFilterBar::setValues(const Values& values)
{
    if (values == m_values)
        return;
    m_values = values;
    applyValues();
}

void FontFilterBar::focusSearch()
{
    m_searchField->setFocus(Qt::ShortcutFocusReason);
    m_searchField->selectAll();
}

bool FontFilterBar::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_searchField && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape && !m_searchField->text().isEmpty()) {
        m_searchField->clear();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void FontFilterBar::applyValues()
{
    const AppLocalizations& l10n = AppLocalizations::current();

    if (QAbstractButton* segment = m_sortGroup->button(int(m_values.sortType)))
        segment->setChecked(true);
    for (QAbstractButton* segment : m_sortGroup->buttons())
        segment->setEnabled(!m_values.isCompareMode);

    m_categoryBox->setCurrentIndex(m_values.category ? m_categoryBox->findData(int(*m_values.category)) : -1);
    m_categoryBox->setEnabled(!m_values.isCompareMode);

    m_compareButton->setText(m_values.isCompareMode ? l10n.closeComparison() : l10n.compareSelectedFonts());
    m_compareButton->setIcon(
        themedIcon(m_values.isCompareMode ? QStringLiteral("close") : QStringLiteral("compare_arrows")));
    // Also enabled in compare mode with nothing selected, the state unticking every card leaves behind,
    // so that the comparison can always be closed.
    m_compareButton->setEnabled(m_values.selectedCount > 0 || m_values.isCompareMode);

    const bool hasSelection = m_values.selectedCount > 0;
    m_clearSelectionButton->setVisible(hasSelection);
    m_coversTextsSwitch->setChecked(m_values.coversTextsOnly);
    m_exportSelectedButton->setVisible(hasSelection);
    m_likeChip->setVisible(!m_values.likeFamily.isEmpty());
    m_likeChip->setText(l10n.likeFamily().arg(m_values.likeFamily));
    m_likeChip->setAccessibleName(m_likeChip->text() + QStringLiteral(", ") + l10n.endMoreLikeThis());

    // While the user types, the text is theirs: an echo of an older value must not move the cursor back.
    if (m_searchField->text() != m_values.searchText && !m_searchField->hasFocus()) {
        const QSignalBlocker blocker(m_searchField);
        m_searchField->setText(m_values.searchText);
    }
}
