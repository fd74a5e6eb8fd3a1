/*
 * Lays out the filter bar's controls and ties them to one Values: setValues() stores it,
 * applyValues() writes it into the controls, and the user's actions leave as signals. The handlers
 * of the sort, category, smart filter and switch controls emit and then call applyValues(), so
 * these fall back to the held value unless a listener has called setValues() meanwhile. The search
 * text is the exception: it is written to m_values as it is typed. Facets go through the pop-up,
 * which works in the same round trip. Cards dragged over the collection box are caught in
 * eventFilter().
 */
#include "font_filter_bar.h"

#include "folding_row_layout.h"
#include "font_facets_popup.h"
#include "l10n/app_localizations.h"
#include "models/card_drag_format.h"
#include "ui/app_theme.h"
#include "ui/labels.h"
#include "ui/widgets/tinted_svg_icon.h"

#include <QAbstractButton>
#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDropEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QSignalBlocker>
#include <QToolButton>

namespace {

// A switch set to the values given, which it does not report back as the user's change.
void setCheckedQuietly(QCheckBox& box, bool on)
{
    // toggled fires for setChecked() too, and the switches' handlers emit and call applyValues()
    // again.
    const QSignalBlocker blocker(&box);
    box.setChecked(on);
}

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
    // One arg() call with all seven values, so that a % inside one of them is not taken for a
    // placeholder. The last two use HexArgb because name() alone would drop their opacity.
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

// The search field asks for room for a longer query, but makes do with Qt's own width for a field before
// the filter bar has to fold (ticked cards show two more buttons on the bar).
class SearchField final : public QLineEdit {
public:
    using QLineEdit::QLineEdit;

    // Raises the width only; the 0 leaves the height alone. FoldingRowLayout treats the difference
    // between this hint and the minimum as width it may take back: with a hint of 220 and the
    // minimum width of 140 that the bar sets, 80 can go before the row folds.
    QSize sizeHint() const override { return QLineEdit::sizeHint().expandedTo(QSize(preferredWidth, 0)); }
    QSize minimumSizeHint() const override { return QLineEdit::sizeHint(); }

private:
    static constexpr int preferredWidth = 220;
};

void nameActionButtons(QAction* action, const QString& name)
{
    // The action's objects can include the field it was added to as well as the button that shows
    // it; only buttons are named. The action must therefore already be on the field.
    for (QObject* shown : action->associatedObjects()) {
        if (auto* button = qobject_cast<QAbstractButton*>(shown))
            button->setAccessibleName(name);
    }
}

QString categoryLabel(TypefaceCategory category, const AppLocalizations& l10n)
{
    switch (category) {
    case TypefaceCategory::serif:
        return l10n.categorySerif();
    case TypefaceCategory::sansSerif:
        return l10n.categorySansSerif();
    case TypefaceCategory::slabSerif:
        return l10n.categorySlabSerif();
    case TypefaceCategory::monospace:
        return l10n.categoryMonospace();
    case TypefaceCategory::display:
        return l10n.categoryDisplay();
    case TypefaceCategory::handwriting:
        return l10n.categoryHandwriting();
    case TypefaceCategory::script:
        return l10n.categoryScript();
    case TypefaceCategory::symbol:
        return l10n.categorySymbol();
    }
    return {};
}

// The box's items for the categories read from the fonts: "all" and then each category.
constexpr int allFromFont = -1;
// Added when an item is stored and taken off when it is read: a category numbered 2 is held as
// 102, apart from the -1 for all.
constexpr int fromFontBase = 100;

} // namespace

FontFilterBar::FontFilterBar(QWidget* parent) : QWidget(parent)
{
    const AppLocalizations& l10n = AppLocalizations::current();
    // One row while everything fits; on a narrow window the row folds, a group at a time.
    auto* layout = new FoldingRowLayout(this);
    layout->setContentsMargins(16, 8, 16, 8);
    layout->setRowSpacing(8);

    // The order of the addControl() calls below is the order on screen, and a true third argument
    // marks the places where the row may fold.
    m_sortGroup = new QButtonGroup(this);
    const QList<FontSortType>& sortTypes = FontSortTypes::desktopSortTypes();
    for (int i = 0; i < sortTypes.size(); ++i) {
        auto* segment = new QPushButton(FontSortTypes::label(sortTypes[i], l10n), this);
        segment->setObjectName(QStringLiteral("sortSegment"));
        segment->setCheckable(true);
        const bool first = i == 0;
        const bool last = i == sortTypes.size() - 1;
        // Only the outer corners are rounded. Segments after the first drop their left border, or
        // two lines would meet at each joint.
        segment->setStyleSheet(segmentStyle(first && last ? "border-radius: 8px;"
                                            : first       ? "border-top-left-radius: 8px; "
                                                            "border-bottom-left-radius: 8px;"
                                            : last        ? "border-top-right-radius: 8px; "
                                                            "border-bottom-right-radius: 8px; border-left: none;"
                                                          : "border-left: none;"));
        // The sort type's number serves as the button's id: the click handler casts it back and
        // applyValues() finds the button by it.
        m_sortGroup->addButton(segment, int(sortTypes[i]));
        // Only the first segment opens a group, so the segments stay together on one row, with no
        // gap between them.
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
    fillCategories();
    m_categoryBox->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    connect(m_categoryBox, &QComboBox::activated, this, [this](int index) {
        // activated comes from the user alone, so an index set by applyValues() does not end up
        // here.
        const int data = m_categoryBox->itemData(index).toInt();
        // Asks what the box was filled with, since that decides how data is to be read: here -1 is
        // all and 102 is the category numbered 2.
        if (m_boxFromFont) {
            const std::optional<TypefaceCategory> category =
                data == allFromFont ? std::nullopt : std::optional(TypefaceCategory(data - fromFontBase));
            if (category != m_values.fontCategory)
                emit fontCategoryChanged(category);
        } else if (const auto category = FontCategory(data); category != m_values.category) {
            emit categoryChanged(category);
        }
        applyValues();
    });
    layout->addControl(m_categoryBox, 24, true);

    m_compareButton = textButton(this);
    m_compareButton->setObjectName(QStringLiteral("compareButton"));
    connect(m_compareButton, &QToolButton::clicked, this, &FontFilterBar::compareToggled);
    layout->addControl(m_compareButton, 24, true);

    // In one group with the export button, which is shown and hidden by the same condition, so the
    // pair folds together.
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

    m_filtersButton = textButton(this);
    m_filtersButton->setObjectName(QStringLiteral("filtersButton"));
    // An icon while no facet is set, so a 1280 window with a selection keeps its one row.
    m_filtersButton->setToolButtonStyle(Qt::ToolButtonIconOnly);
    m_filtersButton->setIcon(themedIcon(QStringLiteral("filter_list")));
    m_facetsPopup = new FontFacetsPopup(this);
    connect(m_filtersButton, &QToolButton::clicked, this, [this] {
        m_facetsPopup->adjustSize();
        // The pop-up is a window, so its place is given in global coordinates: the button's lower
        // left corner.
        m_facetsPopup->move(m_filtersButton->mapToGlobal(QPoint(0, m_filtersButton->height())));
        m_facetsPopup->show();
    });
    // Passed on as they are. Nothing is stored here: new facets show once setValues() brings them
    // back and applyValues() hands them to the pop-up.
    connect(m_facetsPopup, &FontFacetsPopup::facetsChanged, this, &FontFilterBar::facetsChanged);
    connect(m_facetsPopup, &FontFacetsPopup::categoriesFromFontToggled, this,
            &FontFilterBar::categoriesFromFontToggled);
    connect(m_facetsPopup, &FontFacetsPopup::groupFamiliesToggled, this,
            &FontFilterBar::groupFamiliesToggled);
    connect(m_facetsPopup, &FontFacetsPopup::smartFilterSaved, this, &FontFilterBar::smartFilterSaved);
    // From here on the controls are trailing, so on each row they sit at the right end. This group
    // runs up to the match count; the covers switch starts the next, which ends with the search
    // field.
    layout->addControl(m_filtersButton, 16, true, true);
    m_smartFilterBox = new QComboBox(this);
    m_smartFilterBox->setObjectName(QStringLiteral("smartFilterBox"));
    m_smartFilterBox->setPlaceholderText(l10n.smartFilters());
    m_smartFilterBox->setAccessibleName(l10n.smartFilters());
    m_smartFilterBox->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    connect(m_smartFilterBox, &QComboBox::activated, this, [this](int index) {
        // Choosing the current filter again sends nothing. After another choice applyValues() puts
        // the box back on the current one, unless a listener has changed it.
        const QString name = m_smartFilterBox->itemText(index);
        if (name != m_values.currentSmartFilter)
            emit smartFilterChosen(name);
        applyValues();
    });
    layout->addControl(m_smartFilterBox, 8, false, true);
    m_removeSmartFilterButton = textButton(this);
    m_removeSmartFilterButton->setObjectName(QStringLiteral("removeSmartFilterButton"));
    m_removeSmartFilterButton->setToolButtonStyle(Qt::ToolButtonIconOnly);
    m_removeSmartFilterButton->setIcon(themedIcon(QStringLiteral("close")));
    m_removeSmartFilterButton->setToolTip(l10n.deleteSmartFilter());
    m_removeSmartFilterButton->setAccessibleName(l10n.deleteSmartFilter());
    connect(m_removeSmartFilterButton, &QToolButton::clicked, this,
            [this] { emit smartFilterRemoved(m_values.currentSmartFilter); });
    layout->addControl(m_removeSmartFilterButton, 0, false, true);
    m_clearFacetsButton = textButton(this);
    m_clearFacetsButton->setObjectName(QStringLiteral("clearFacetsButton"));
    m_clearFacetsButton->setText(l10n.clearFilters());
    m_clearFacetsButton->setIcon(themedIcon(QStringLiteral("close")));
    connect(m_clearFacetsButton, &QToolButton::clicked, this, [this] { emit facetsChanged(FontFacets()); });
    layout->addControl(m_clearFacetsButton, 8, false, true);
    m_matchCount = new QLabel(this);
    m_matchCount->setObjectName(QStringLiteral("matchCount"));
    layout->addControl(m_matchCount, 8, false, true);
    m_coversTextsSwitch = new QCheckBox(l10n.coversMyTexts(), this);
    m_coversTextsSwitch->setObjectName(QStringLiteral("coversTextsSwitch"));
    // Toggled, not clicked: a screen reader's action toggles the box without a click.
    connect(m_coversTextsSwitch, &QCheckBox::toggled, this, [this](bool on) {
        emit coversTextsToggled(on);
        // Puts the switch back if the new state was not taken up. This does not loop, because
        // setCheckedQuietly() blocks the signal.
        applyValues();
    });
    // The switch filters what the search finds: the two stay together at the right end.
    layout->addControl(m_coversTextsSwitch, 24, true, true);
    m_disabledSwitch = new QCheckBox(l10n.disabledOnly(), this);
    m_disabledSwitch->setObjectName(QStringLiteral("disabledSwitch"));
    connect(m_disabledSwitch, &QCheckBox::toggled, this, [this](bool on) {
        emit disabledOnlyToggled(on);
        applyValues();
    });
    layout->addControl(m_disabledSwitch, 8, false, true);
    m_duplicatesSwitch = new QCheckBox(l10n.duplicatesOnly(), this);
    m_duplicatesSwitch->setObjectName(QStringLiteral("duplicatesSwitch"));
    connect(m_duplicatesSwitch, &QCheckBox::toggled, this, [this](bool on) {
        emit duplicatesOnlyToggled(on);
        applyValues();
    });
    layout->addControl(m_duplicatesSwitch, 8, false, true);
    m_collectionBox = new QComboBox(this);
    m_collectionBox->setObjectName(QStringLiteral("collectionBox"));
    // Cards dragged from the grid onto the box join a collection.
    m_collectionBox->setAcceptDrops(true);
    // The filter sees drags before the box's own handling does; eventFilter() hands them to
    // collectionDrag().
    m_collectionBox->installEventFilter(this);
    connect(m_collectionBox, &QComboBox::activated, this, [this](int index) {
        // Item 0 is all fonts, sent as an empty name. Unlike the boxes above, this one keeps the
        // user's pick until the next applyValues().
        emit collectionChosen(index <= 0 ? QString() : m_collectionBox->itemText(index));
    });
    layout->addControl(m_collectionBox, 8, false, true);
    m_collectionButton = new QToolButton(this);
    m_collectionButton->setObjectName(QStringLiteral("collectionButton"));
    m_collectionButton->setText(QStringLiteral("…"));
    m_collectionButton->setPopupMode(QToolButton::InstantPopup);
    // The entries read m_values.collection when triggered, so one menu serves whichever collection
    // is shown. applyValues() enables or hides the four kept in members; rename and delete stay
    // available whenever the button is shown.
    auto* collectionMenu = new QMenu(m_collectionButton);
    collectionMenu->addAction(l10n.renameCollection(), this,
                              [this] { emit renameCollectionRequested(m_values.collection); });
    collectionMenu->addAction(l10n.deleteCollection(), this,
                              [this] { emit deleteCollectionRequested(m_values.collection); });
    collectionMenu->addSeparator();
    m_exportCollection = collectionMenu->addAction(
        l10n.exportCollection(), this, [this] { emit exportCollectionRequested(m_values.collection); });
    m_installCollection = collectionMenu->addAction(
        l10n.installCollection(), this, [this] { emit installCollectionRequested(m_values.collection); });
    m_disableCollection = collectionMenu->addAction(
        l10n.disableCollection(), this, [this] { emit disableCollectionRequested(m_values.collection); });
    m_enableCollection = collectionMenu->addAction(
        l10n.enableCollection(), this, [this] { emit enableCollectionRequested(m_values.collection); });
    m_collectionButton->setMenu(collectionMenu);
    layout->addControl(m_collectionButton, 0, false, true);
    m_searchField = new SearchField(this);
    m_searchField->setObjectName(QStringLiteral("searchField"));
    m_searchField->setPlaceholderText(l10n.searchFonts());
    m_searchField->setAccessibleName(l10n.searchFonts());
    m_searchField->setClearButtonEnabled(true);
    // Room for the Filters button in a 1280 window with a selection: the field gives up what it takes.
    m_searchField->setMinimumWidth(140);
    // The field's own icon buttons have no text: give them names a screen reader can speak.
    if (auto* clear = m_searchField->findChild<QAction*>(QStringLiteral("_q_qlineeditclearaction"))) {
        // The action is found by a name internal to Qt; if it is not there, only its tooltip and
        // spoken name are skipped.
        clear->setToolTip(l10n.clearSearch());
        nameActionButtons(clear, l10n.clearSearch());
    }
    nameActionButtons(
        m_searchField->addAction(themedIcon(QStringLiteral("search")), QLineEdit::LeadingPosition),
        l10n.searchFonts());
    // The whole workspace is a drop zone for image files; a file dropped here must not become a query.
    m_searchField->setAcceptDrops(false);
    m_searchField->installEventFilter(this);
    connect(m_searchField, &QLineEdit::textChanged, this, [this](const QString& text) {
        // Stored at once, so that m_values agrees with the field and the same text coming back
        // through setValues() is no change in itself.
        m_values.searchText = text;
        emit searchTextChanged(text);
    });
    layout->addControl(m_searchField, 16, false, true);

    // Brings the controls in line with the default values now, since a first setValues() with
    // equal ones would return without touching them.
    applyValues();
}

void FontFilterBar::fillCategories()
{
    const AppLocalizations& l10n = AppLocalizations::current();
    // Records what the box holds; applyValues() compares it with the wanted mode to decide on a
    // refill.
    m_boxFromFont = m_values.categoriesFromFont;
    const QSignalBlocker blocker(m_categoryBox);
    m_categoryBox->clear();
    if (m_boxFromFont) {
        m_categoryBox->addItem(l10n.allCategories(), allFromFont);
        // Relies on the enum running without gaps from serif to symbol. A category added after
        // symbol would not be listed.
        for (int c = int(TypefaceCategory::serif); c <= int(TypefaceCategory::symbol); ++c)
            m_categoryBox->addItem(categoryLabel(TypefaceCategory(c), l10n), fromFontBase + c);
        return;
    }
    // In this mode the absence of a category is index -1, where the box shows its placeholder.
    for (FontCategory category : FontCategories::desktopCategories())
        m_categoryBox->addItem(FontCategories::label(category, l10n), int(category));
}

void FontFilterBar::setValues(const Values& values)
{
    // Equal values skip the controls, which is why the handlers call applyValues() themselves to
    // undo a click.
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
    // A drag without card families, or with no collection to join, falls through to the box.
    if (watched == m_collectionBox && collectionDrag(event))
        return true;
    // Escape in an empty field is passed on, so that something above, such as a dialog, can still
    // use it.
    if (watched == m_searchField && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape && !m_searchField->text().isEmpty()) {
        // clear() fires textChanged, so m_values and the listeners get the empty query as if it
        // had been typed.
        m_searchField->clear();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

bool FontFilterBar::collectionDrag(QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::DragEnter && type != QEvent::DragMove && type != QEvent::Drop)
        return false;
    // Drag enter and drag move events derive from the drop event in Qt, so one cast serves the
    // three types let through above.
    auto* drop = static_cast<QDropEvent*>(event);
    const QStringList families = decodeCardFamilies(drop->mimeData()->data(cardFamiliesFormat()));
    if (families.isEmpty() || m_values.collections.isEmpty())
        return false;
    // accept() keeps the action set here; acceptProposedAction() would put the source's own
    // proposal back.
    drop->setDropAction(Qt::CopyAction);
    drop->accept();
    // Enter and move are only accepted, or no drop would follow. The position is relative to the
    // box, while the menu needs it on the screen.
    if (type == QEvent::Drop)
        dropFamilies(families, m_collectionBox->mapToGlobal(drop->position().toPoint()));
    return true;
}

void FontFilterBar::dropFamilies(const QStringList& families, QPoint globalPos)
{
    if (!m_values.collection.isEmpty()) {
        emit familiesDropped(m_values.collection, families);
        return;
    }
    // The box shows every font: the drop asks which collection.
    if (m_dropMenu)
        m_dropMenu->close();
    m_dropMenu = new QMenu(this);
    m_dropMenu->setObjectName(QStringLiteral("collectionDropMenu"));
    m_dropMenu->setAttribute(Qt::WA_DeleteOnClose);
    // The actions hold copies of the name and the families, because popup() returns at once and
    // the choice comes after this function has ended.
    for (const QString& name : std::as_const(m_values.collections))
        m_dropMenu->addAction(name, this, [this, name, families] { emit familiesDropped(name, families); });
    m_dropMenu->addSeparator();
    m_dropMenu->addAction(AppLocalizations::current().newCollection(), this,
                          [this, families] { emit newCollectionRequested(families); });
    m_dropMenu->popup(globalPos);
}

void FontFilterBar::applyValues()
{
    const AppLocalizations& l10n = AppLocalizations::current();

    // Null when the sort type has no segment on this bar; the checked segment then stays as it
    // was.
    if (QAbstractButton* segment = m_sortGroup->button(int(m_values.sortType)))
        segment->setChecked(true);
    for (QAbstractButton* segment : m_sortGroup->buttons())
        segment->setEnabled(!m_values.isCompareMode);

    // The refill comes before the index is picked, or findData() would search the other mode's
    // items.
    if (m_boxFromFont != m_values.categoriesFromFont)
        fillCategories();
    // A category numbered 2 is looked up as 102. A value that is not in the box gives -1, which
    // shows the placeholder.
    if (m_boxFromFont)
        m_categoryBox->setCurrentIndex(m_categoryBox->findData(
            m_values.fontCategory ? fromFontBase + int(*m_values.fontCategory) : allFromFont));
    else
        m_categoryBox->setCurrentIndex(m_values.category ? m_categoryBox->findData(int(*m_values.category))
                                                         : -1);
    m_categoryBox->setEnabled(!m_values.isCompareMode);

    m_compareButton->setText(m_values.isCompareMode ? l10n.closeComparison() : l10n.compareSelectedFonts());
    m_compareButton->setIcon(
        themedIcon(m_values.isCompareMode ? QStringLiteral("close") : QStringLiteral("compare_arrows")));
    // Also enabled in compare mode with nothing selected, the state unticking every card leaves behind,
    // so that the comparison can always be closed.
    m_compareButton->setEnabled(m_values.selectedCount > 0 || m_values.isCompareMode);

    const bool hasSelection = m_values.selectedCount > 0;
    m_clearSelectionButton->setVisible(hasSelection);
    setCheckedQuietly(*m_coversTextsSwitch, m_values.coversTextsOnly);
    m_disabledSwitch->setVisible(m_values.canDisable);
    setCheckedQuietly(*m_disabledSwitch, m_values.disabledOnly);
    m_collectionBox->setVisible(!m_values.collections.isEmpty());
    m_collectionButton->setVisible(!m_values.collection.isEmpty());
    m_exportCollection->setEnabled(m_values.collectionCanExport);
    m_installCollection->setEnabled(m_values.collectionCanInstall);
    // collectionCanSwitch shows or hides the pair; the other two flags say which of them can be
    // chosen now.
    m_disableCollection->setVisible(m_values.collectionCanSwitch);
    m_disableCollection->setEnabled(m_values.collectionCanDisable);
    m_enableCollection->setVisible(m_values.collectionCanSwitch);
    m_enableCollection->setEnabled(m_values.collectionCanEnable);
    // Stays visible while it is on even when no duplicates are left, so that it can be turned off.
    m_duplicatesSwitch->setVisible(m_values.hasDuplicates || m_values.duplicatesOnly);
    setCheckedQuietly(*m_duplicatesSwitch, m_values.duplicatesOnly);
    const QStringList items = QStringList{AppLocalizations::current().allFonts()} + m_values.collections;
    QStringList shown;
    for (int i = 0; i < m_collectionBox->count(); ++i)
        shown.append(m_collectionBox->itemText(i));
    // Refilled only when the names differ. The signal needs no blocking, as only activated is
    // connected and setting items does not fire it.
    if (shown != items) {
        m_collectionBox->clear();
        m_collectionBox->addItems(items);
    }
    // One past the collection's place, because all fonts comes first: of A and B, B is at 1 and
    // gives index 2. An unknown name gives -1 + 1 = 0, all fonts.
    m_collectionBox->setCurrentIndex(
        m_values.collection.isEmpty() ? 0 : int(m_values.collections.indexOf(m_values.collection)) + 1);
    m_exportSelectedButton->setVisible(hasSelection);
    m_likeChip->setVisible(!m_values.likeFamily.isEmpty());
    m_likeChip->setText(l10n.likeFamily().arg(m_values.likeFamily));
    m_likeChip->setAccessibleName(m_likeChip->text() + QStringLiteral(", ") + l10n.endMoreLikeThis());

    const int facetCount = m_values.facets.count();
    m_filtersButton->setText(facetCount > 0 ? l10n.filtersCount().arg(facetCount) : l10n.filters());
    m_filtersButton->setToolTip(l10n.filters());
    // Has to follow setText(), whose text it copies, so that the button has a spoken name while it
    // shows only its icon.
    m_filtersButton->setAccessibleName(m_filtersButton->text());
    m_filtersButton->setToolButtonStyle(facetCount > 0 ? Qt::ToolButtonTextBesideIcon
                                                       : Qt::ToolButtonIconOnly);
    // The comparison lists the selected families whatever the facets: nothing to filter there.
    m_filtersButton->setVisible(!m_values.isCompareMode);
    // The pop-up returns early on equal values, so this can run on each update; it also completes
    // the round trip of a facet change.
    m_facetsPopup->setValues(
        {m_values.facets, m_values.languages, m_values.categoriesFromFont, m_values.groupsFamilies});
    m_clearFacetsButton->setVisible(facetCount > 0);
    // The lambda fills shown with the names now in the box and tells whether they differ from the
    // wanted ones; only then is the box refilled.
    if (QStringList shown; [&] {
            for (int i = 0; i < m_smartFilterBox->count(); ++i)
                shown.append(m_smartFilterBox->itemText(i));
            return shown != m_values.smartFilters;
        }()) {
        const QSignalBlocker blocker(m_smartFilterBox);
        m_smartFilterBox->clear();
        m_smartFilterBox->addItems(m_values.smartFilters);
    }
    // indexOf() gives -1 for a name that is not in the list, and the box then shows its
    // placeholder.
    m_smartFilterBox->setCurrentIndex(int(m_values.smartFilters.indexOf(m_values.currentSmartFilter)));
    m_smartFilterBox->setVisible(!m_values.smartFilters.isEmpty());
    m_removeSmartFilterButton->setVisible(!m_values.currentSmartFilter.isEmpty());
    // A negative count hides the label; 0 is a result like any other and is shown.
    m_matchCount->setVisible(m_values.matchCount >= 0);
    m_matchCount->setText(l10n.familiesMatch().arg(m_values.matchCount));

    // While the user types, the text is theirs: an echo of an older value must not move the cursor back.
    if (m_searchField->text() != m_values.searchText && !m_searchField->hasFocus()) {
        // Otherwise textChanged would send the given text out again as if it had been typed.
        const QSignalBlocker blocker(m_searchField);
        m_searchField->setText(m_values.searchText);
    }
}
