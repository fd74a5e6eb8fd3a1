#pragma once

#include "core/collection_store.h"

#include <QObject>
#include <QStringList>

#include <optional>

class FontPreviewPageState;

// The user's collections as the workspace uses them: changed from the cards' menu, each change saved at
// once (CollectionStore), and one of them chosen as a filter of the list, combined with the others.
class CollectionsState final : public QObject {
    Q_OBJECT
public:
    CollectionsState(FontPreviewPageState& state, QObject* parent,
                     QString path = CollectionStore::defaultPath());

    QStringList names() const { return m_store.collections().keys(); }
    QStringList families(const QString& name) const { return m_store.families(name); }
    // The collections holding the family.
    QStringList collectionsOf(const QString& family) const;
    // The collection the list is filtered by; none: every family.
    const std::optional<QString>& filter() const { return m_filter; }

    // Each tells a failure in message(); true when the file holds the change.
    bool create(const QString& name, const QStringList& families = {});
    bool rename(const QString& from, const QString& to);
    bool remove(const QString& name);
    bool add(const QString& name, const QStringList& families);
    bool removeFamilies(const QString& name, const QStringList& families);
    void setFilter(const std::optional<QString>& name);
    // The filter kept from the last session: a collection deleted since lists every family.
    void restoreFilter(const QString& name);
    // Reads the file again, as another window may have changed it.
    void reload();

signals:
    void changed();
    void message(const QString& text);

private:
    bool done(const QString& error);
    void applyFilter();

    FontPreviewPageState& m_state;
    CollectionStore m_store;
    std::optional<QString> m_filter;
};
