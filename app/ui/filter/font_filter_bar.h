#pragma once

#include "models/font_category.h"
#include "models/font_sort_type.h"

#include <QString>
#include <QWidget>

#include <optional>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLineEdit;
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
        // The family "More Like This" orders the list by; empty hides its chip.
        QString likeFamily;

        bool operator==(const Values&) const = default;
    };

    explicit FontFilterBar(QWidget* parent = nullptr);

    const Values& values() const { return m_values; }
    void setValues(const Values& values);

    // Puts the cursor in the search field with its text selected, ready to be typed over.
    void focusSearch();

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
    // The "Like:" chip was closed: the list goes back to its own order.
    void moreLikeThisEnded();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void applyValues();

    Values m_values;
    QButtonGroup* m_sortGroup = nullptr;
    QComboBox* m_categoryBox = nullptr;
    QToolButton* m_compareButton = nullptr;
    QToolButton* m_clearSelectionButton = nullptr;
    QToolButton* m_exportSelectedButton = nullptr;
    QLineEdit* m_searchField = nullptr;
    QCheckBox* m_coversTextsSwitch = nullptr;
    QToolButton* m_likeChip = nullptr;
};
