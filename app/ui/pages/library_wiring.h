#pragma once

#include "ui/filter/font_filter_bar.h"

#include <QObject>

class CollectionActions;
class DuplicatesOpener;
class DuplicatesState;
class FontPreviewPage;

// Managing the library on the page: the collection box's choices, the cards dropped on it and the chosen
// collection's menu, the "Duplicates" switch and the window of a font's copies, wired between the filter
// bar, the card menu, the actions and the workspace's parts.
class LibraryWiring final : public QObject {
    Q_OBJECT
public:
    // After the page's card menu and actions are made.
    explicit LibraryWiring(FontPreviewPage& page);

    DuplicatesState* duplicates() const { return m_duplicates; }
    DuplicatesOpener* duplicatesOpener() const { return m_duplicatesOpener; }
    CollectionActions* collectionActions() const { return m_collectionActions; }
    // What the filter bar shows of the collections and the copies.
    void addTo(FontFilterBar::Values& values) const;

signals:
    // What the filter bar shows of them changed.
    void changed();

private:
    FontPreviewPage& m_page;
    DuplicatesState* m_duplicates;
    DuplicatesOpener* m_duplicatesOpener;
    CollectionActions* m_collectionActions;
};
