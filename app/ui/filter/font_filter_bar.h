#pragma once

#include "index/font_facets.h"
#include "index/typeface_category.h"
#include "models/font_category.h"
#include "models/font_sort_type.h"

#include <QMenu>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <optional>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class FontFacetsPopup;
class QLineEdit;
class QAction;
class QToolButton;

// The row above the cards that decides which fonts are listed and how: sort order, category, search,
// entering and leaving the comparison of the selected fonts, and clearing the selection. It shows the
// values it is given and reports what the user picks; the workspace decides and hands back new values.
class FontFilterBar final : public QWidget {
    Q_OBJECT
public:
    struct Values {
        FontSortType sortType = FontSortType::name;
        std::optional<FontCategory> category; // none shows the "All Categories" hint
        int selectedCount = 0;
        bool isCompareMode = false;
        QString searchText;
        bool coversTextsOnly = false;
        // Finding by what the fonts are: the category box offers the categories read from the fonts.
        bool categoriesFromFont = false;
        std::optional<TypefaceCategory> fontCategory;
        FontFacets facets;
        QStringList languages; // what the facets' language list offers
        bool groupsFamilies = false;
        QStringList smartFilters;
        QString currentSmartFilter;
        // How many families the list shows; negative hides the count.
        int matchCount = -1;
        // The "Disabled" switch, shown while fonts are switched off (or it is on).
        bool canDisable = false;
        bool disabledOnly = false;
        // The collections, shown in a box of their own while there are any; collection empty: all fonts.
        QStringList collections;
        QString collection;
        // What the chosen collection's menu offers for its families besides renaming and deleting it.
        bool collectionCanExport = false;
        bool collectionCanInstall = false;
        // Disable and Enable are offered where fonts can be switched off.
        bool collectionCanSwitch = false;
        bool collectionCanDisable = false;
        bool collectionCanEnable = false;
        // The "Duplicates" switch, shown while listed families have copies (or it is on).
        bool hasDuplicates = false;
        bool duplicatesOnly = false;
        // The family "More Like This" orders the list by; empty hides its chip.
        QString likeFamily;

        bool operator==(const Values&) const = default;
    };

    explicit FontFilterBar(QWidget* parent = nullptr);

    const Values& values() const { return m_values; }
    void setValues(const Values& values);

    // Puts the cursor in the search field with its text selected, ready to be typed over.
    void focusSearch();
    // The collections menu a drop opened, or null (tests).
    QMenu* dropMenu() const { return m_dropMenu; }

signals:
    void sortChanged(FontSortType sortType);
    void categoryChanged(FontCategory category);
    void compareToggled();
    void clearSelectionRequested();
    // Export the ticked cards' pictures.
    void exportSelectedRequested();
    void searchTextChanged(const QString& text);
    // The "Covers my texts" switch: list only the families that can write every sample text.
    void coversTextsToggled(bool on);
    void categoriesFromFontToggled(bool on);
    // A category read from the fonts; none lists all.
    void fontCategoryChanged(std::optional<TypefaceCategory> category);
    void facetsChanged(const FontFacets& facets);
    void groupFamiliesToggled(bool on);
    void smartFilterSaved(const QString& name);
    void smartFilterChosen(const QString& name);
    void smartFilterRemoved(const QString& name);
    // The "Disabled" switch: list only the fonts switched off for the other programs.
    void disabledOnlyToggled(bool on);
    // A collection chosen to filter by; empty: all fonts.
    void collectionChosen(const QString& name);
    void renameCollectionRequested(const QString& name);
    void deleteCollectionRequested(const QString& name);
    // The chosen collection's menu, for every family of it.
    void exportCollectionRequested(const QString& name);
    void installCollectionRequested(const QString& name);
    void disableCollectionRequested(const QString& name);
    void enableCollectionRequested(const QString& name);
    // Cards dropped on the collection box: for the collection it shows, or the one picked from the menu
    // the drop opens while it shows every font.
    void familiesDropped(const QString& collection, const QStringList& families);
    // "New Collection…" in that menu.
    void newCollectionRequested(const QStringList& families);
    // The "Duplicates" switch: list only the families that have a copy.
    void duplicatesOnlyToggled(bool on);
    // The "Like:" chip was closed: the list goes back to its own order.
    void moreLikeThisEnded();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void applyValues();
    void fillCategories();
    // The collection box as a drop target for cards; true when the event was a drag of cards.
    bool collectionDrag(QEvent* event);
    void dropFamilies(const QStringList& families, QPoint globalPos);

    Values m_values;
    QButtonGroup* m_sortGroup = nullptr;
    QComboBox* m_categoryBox = nullptr;
    QToolButton* m_compareButton = nullptr;
    QToolButton* m_clearSelectionButton = nullptr;
    QToolButton* m_exportSelectedButton = nullptr;
    QLineEdit* m_searchField = nullptr;
    QCheckBox* m_coversTextsSwitch = nullptr;
    // Which categories the box holds: those read from the fonts or those guessed from names.
    bool m_boxFromFont = false;
    QToolButton* m_filtersButton = nullptr;
    FontFacetsPopup* m_facetsPopup = nullptr;
    QToolButton* m_clearFacetsButton = nullptr;
    QComboBox* m_smartFilterBox = nullptr;
    QToolButton* m_removeSmartFilterButton = nullptr;
    QLabel* m_matchCount = nullptr;
    QCheckBox* m_disabledSwitch = nullptr;
    QComboBox* m_collectionBox = nullptr;
    QToolButton* m_collectionButton = nullptr;
    QAction* m_exportCollection = nullptr;
    QAction* m_installCollection = nullptr;
    QAction* m_disableCollection = nullptr;
    QAction* m_enableCollection = nullptr;
    QPointer<QMenu> m_dropMenu;
    QCheckBox* m_duplicatesSwitch = nullptr;
    QToolButton* m_likeChip = nullptr;
};
