/*
 * Drives SavedSession over a real WorkspaceStore in a temporary folder and judges it by the count
 * of writes, the file on disk and the messages sent. A test alters m_current, which the session
 * reads through the callback handed over in session(), then saves at once or lets a scheduled save
 * come due. Tests with a store use separate subfolders, so none finds a file left by another.
 */
#include "l10n/app_localizations.h"
#include "test_main.h"
#include "workspace/saved_session.h"

#include <QSignalSpy>

class TestSavedSession : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    SavedWorkspace m_current;

    // The callback reads m_current when it is called, so a later change needs no call to the
    // session. A null store is passed on as it is.
    std::unique_ptr<SavedSession> session(const std::shared_ptr<WorkspaceStore>& store)
    {
        return std::make_unique<SavedSession>(store, [this] { return m_current; });
    }

private slots:
    void init() { m_current = SavedWorkspace(); }

    void changesSettleIntoOneWrite()
    {
        auto store =
            std::make_shared<WorkspaceStore>(m_dir.filePath(QStringLiteral("settle/workspace.json")));
        auto saved = session(store);
        saved->markSaved();
        // Medium comes first and last: the single write must hold the final state, not one passed
        // on the way.
        for (CardSize size : {CardSize::medium, CardSize::tiny, CardSize::medium}) {
            m_current.cardSize = size;
            saved->scheduleSave();
        }
        QTRY_COMPARE(store->writeCount(), 1);
        saved->saveNow();
        QCOMPARE(store->writeCount(), 1);
        QCOMPARE(store->load().workspace.cardSize, CardSize::medium);
    }

    void unchangedIsNotWritten()
    {
        auto store = std::make_shared<WorkspaceStore>(m_dir.filePath(QStringLiteral("same/workspace.json")));
        m_current.settingsPanelOpen = false;
        auto saved = session(store);
        // Restored as it stands: nothing to write.
        saved->markSaved();
        saved->saveNow();
        QCOMPARE(store->writeCount(), 0);
        QVERIFY(!QFile::exists(store->path()));

        // The second save returns to the state marked at the start, yet is due, because the file
        // by then holds true. Hence two writes.
        m_current.settingsPanelOpen = true;
        saved->saveNow();
        m_current.settingsPanelOpen = false;
        saved->saveNow();
        QCOMPARE(store->writeCount(), 2);
        QCOMPARE(store->load().workspace.settingsPanelOpen, false);
    }

    // A failing save is told once; after a save that succeeds, the next failure is told again.
    void failureToldOnceUntilASaveSucceeds()
    {
        const QString folder = m_dir.filePath(QStringLiteral("blocked"));
        // A plain file where the folder should be keeps the store from creating workspace.json
        // below it.
        const auto block = [&] {
            QDir(folder).removeRecursively();
            QFile file(folder);
            QVERIFY(file.open(QIODevice::WriteOnly));
        };
        block();
        auto store = std::make_shared<WorkspaceStore>(folder + QStringLiteral("/workspace.json"));
        auto saved = session(store);
        QSignalSpy messages(saved.get(), &SavedSession::message);

        m_current.cardSize = CardSize::medium;
        saved->saveNow();
        QTRY_COMPARE(messages.count(), 1);
        m_current.cardSize = CardSize::tiny;
        saved->saveNow();
        QVERIFY(QFile::remove(folder));
        m_current.cardSize = CardSize::small;
        saved->saveNow();
        // Two failures and one success so far: failed saves are not counted.
        QCOMPARE(store->writeCount(), 1);
        block();
        m_current.cardSize = CardSize::medium;
        saved->saveNow();
        // The last three outcomes wait in the event queue together: told every time, there would be three.
        QTRY_COMPARE(messages.count(), 2);
        for (const QList<QVariant>& message : messages)
            QCOMPARE(message.first().toString(), AppLocalizations::current().workspaceNotSaved());
    }

    void withoutAStoreNothingIsKept()
    {
        m_current.cardSize = CardSize::tiny;
        auto saved = session(nullptr);
        QVERIFY(!saved->isKept());
        QCOMPARE(saved->load(), SavedWorkspace());
        saved->scheduleSave();
        saved->saveNow();
        // Without a store the session must not fall back on the default file.
        QVERIFY(!QFile::exists(WorkspaceStore::defaultPath()));
    }
};

GLYPHORA_TEST_MAIN(TestSavedSession)
#include "tst_saved_session.moc"
