#pragma once

#include "core/workspace_store.h"

#include <QObject>

#include <functional>
#include <memory>

class QTimer;

// The workspace kept between starts: read once at the start, written a moment after changes settle, and
// only when it differs from what was last handed to the store. Without a store nothing is kept.
class SavedSession final : public QObject {
    Q_OBJECT
public:
    // What of the state outlives the window, asked for at each save.
    using Snapshot = std::function<SavedWorkspace()>;

    SavedSession(std::shared_ptr<WorkspaceStore> store, Snapshot snapshot, QObject* parent = nullptr);

    bool isKept() const { return m_store != nullptr; }
    // The last session's workspace; the first start's when there is none or it cannot be read.
    SavedWorkspace load();
    // The state as it stands needs no writing (it was just restored).
    void markSaved();
    // A change: written once the changes settle.
    void scheduleSave();
    // Hands the workspace to the store now if it changed since the last save.
    void save();
    // save(), and waits until the file holds it.
    void saveNow();

signals:
    // A failure the user must see, for the message bar.
    void message(const QString& text);

private:
    std::shared_ptr<WorkspaceStore> m_store;
    Snapshot m_snapshot;
    QTimer* m_timer;
    // The workspace as last handed to the store.
    SavedWorkspace m_saved;
    bool m_failureShown = false;
};
