/*
 * Changes start a timer, the timer calls save(), and save() compares a fresh snapshot with the
 * last one handed over before writing in the background. After a load, the caller applies the
 * workspace and then calls markSaved(), so that the restored state is not written back.
 */
#include "saved_session.h"

#include "base/when_ready.h"
#include "l10n/app_localizations.h"

#include <QTimer>

#include <utility>

namespace {
// A drag or a run of keystrokes is written once, this long after it settles.
constexpr int saveDelayMs = 500;
} // namespace

SavedSession::SavedSession(std::shared_ptr<WorkspaceStore> store, Snapshot snapshot, QObject* parent)
    : QObject(parent), m_store(std::move(store)), m_snapshot(std::move(snapshot)), m_timer(new QTimer(this))
{
    m_timer->setSingleShot(true);
    m_timer->setInterval(saveDelayMs);
    connect(m_timer, &QTimer::timeout, this, &SavedSession::save);
}

SavedWorkspace SavedSession::load()
{
    if (!m_store)
        return {};
    WorkspaceStore::Loaded loaded = m_store->load();
    if (loaded.status == WorkspaceStore::Loaded::Status::unreadable)
        emit message(AppLocalizations::current().workspaceUnreadable());
    return std::move(loaded.workspace);
}

void SavedSession::markSaved()
{
    m_saved = m_snapshot();
}

void SavedSession::scheduleSave()
{
    // Starting a running timer restarts it: changes at 0, 300 and 600 ms give one write at 1100
    // ms.
    if (m_store)
        m_timer->start();
}

void SavedSession::save()
{
    m_timer->stop();
    const SavedWorkspace saved = m_snapshot();
    if (!m_store || saved == m_saved)
        return;
    m_saved = saved;
    whenReady(this, m_store->saveInBackground(saved), [this](const QFuture<bool>& done) {
        const bool failed = !done.result();
        // Told once per run of failures; a write that succeeds rearms the message.
        if (failed && !m_failureShown)
            emit message(AppLocalizations::current().workspaceNotSaved());
        m_failureShown = failed;
    });
}

void SavedSession::saveNow()
{
    if (!m_store)
        return;
    save();
    // Waits even when save() found nothing new, as an earlier background write may still be
    // running.
    m_store->waitForSaves();
}
