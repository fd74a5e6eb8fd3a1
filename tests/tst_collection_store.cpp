/*
 * Checks CollectionStore against the file itself: tests write raw bytes, change them through a
 * store, then read the bytes again or open a fresh store on the same path, which knows nothing but
 * what was written. An edit returns an error text that is empty on success, so a change that must
 * pass is compared with QString() and a refusal is checked for not being empty. init() removes
 * both folders, so no test depends on another.
 */
#include "core/collection_store.h"
#include "test_main.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtConcurrent>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

// collections.json: every change of every window kept, whatever the file held before.
class TestCollectionStore : public QObject {
    Q_OBJECT
private:
    QTemporaryDir m_dir;

    // The "config" folder does not exist after init(). A test that does not seed the file thereby
    // also checks that the store makes the folder.
    QString path() const { return m_dir.filePath("config/collections.json"); }
    // True when all bytes were taken. The QFile closes on return, which flushes them before a
    // store reads the file.
    static bool write(const QString& path, const QByteArray& bytes)
    {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
    }
    // Empty for a file that cannot be opened as well as for an empty one, so compare it with bytes
    // that are not empty.
    static QByteArray contents(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    using Collections = QMap<QString, QStringList>;

private slots:
    void init()
    {
        QDir(m_dir.filePath("config")).removeRecursively();
        QDir(m_dir.filePath("elsewhere")).removeRecursively();
    }

    // Create, add, remove, rename, delete; a name taken or empty is refused.
    void editCollections()
    {
        CollectionStore store(path());
        QVERIFY(store.collections().isEmpty());
        QCOMPARE(store.create("Client A"), QString());
        QVERIFY(!store.create("Client A").isEmpty());
        // A name of blanks counts as empty.
        QVERIFY(!store.create("  ").isEmpty());
        // "Inter" is given twice, and a single removal below leaves none of it.
        QCOMPARE(store.add("Client A", {"Inter", "Noto Sans", "Inter"}), QString());
        // Adding to a name that does not exist yet creates the collection.
        QCOMPARE(store.add("Project ☃", {"EB Garamond"}), QString());
        QCOMPARE(store.removeFamilies("Client A", {"Inter"}), QString());
        QVERIFY(!store.rename("Client A", "Project ☃").isEmpty());
        QCOMPARE(store.rename("Client A", "Client B"), QString());
        QCOMPARE(store.collections(),
                 (Collections{{"Client B", {"Noto Sans"}}, {"Project ☃", {"EB Garamond"}}}));
        QCOMPARE(CollectionStore(path()).collections(), store.collections());
        QCOMPARE(store.remove("Client B"), QString());
        QCOMPARE(CollectionStore(path()).collections(), (Collections{{"Project ☃", {"EB Garamond"}}}));
    }

    // Two windows on one file, each changing it as it knows it, at the same time: no change is lost.
    void twoStoresLoseNothing()
    {
        // Both stores are made before there is a file, so each later change has to start from what
        // the file holds by then. The second adds to a collection it has never seen, and the first
        // renames "Other", which the second made.
        CollectionStore first(path());
        CollectionStore second(path());
        QCOMPARE(first.create("Shared"), QString());
        QCOMPARE(second.add("Shared", {"Second"}), QString());
        QCOMPARE(first.add("Shared", {"First"}), QString());
        QCOMPARE(second.create("Other"), QString());
        QCOMPARE(first.rename("Other", "Renamed"), QString());
        QCOMPARE(CollectionStore(path()).collections(),
                 (Collections{{"Renamed", {}}, {"Shared", {"Second", "First"}}}));

        constexpr int changes = 40;
        // Each run has its own store, so the two threads meet in the file alone. Errors are handed
        // back as a list and compared on the test's own thread.
        const auto addMany = [this](const QString& prefix) {
            CollectionStore store(path());
            QStringList errors;
            for (int i = 0; i < changes; ++i) {
                if (const QString error = store.add("Busy", {prefix + QString::number(i)}); !error.isEmpty())
                    errors.append(error);
            }
            return errors;
        };
        QFuture<QStringList> a = QtConcurrent::run(addMany, QStringLiteral("a"));
        QFuture<QStringList> b = QtConcurrent::run(addMany, QStringLiteral("b"));
        // result() blocks until its run has ended; both must be done before the file is read.
        QCOMPARE(a.result(), QStringList());
        QCOMPARE(b.result(), QStringList());
        const QStringList busy = CollectionStore(path()).families("Busy");
        // The 80 names may interleave in any order, so each is looked up instead of comparing the
        // whole list.
        for (int i = 0; i < changes; ++i) {
            QVERIFY(busy.contains("a" + QString::number(i)));
            QVERIFY(busy.contains("b" + QString::number(i)));
        }
        QVERIFY(!QFile::exists(path() + ".lock"));
    }

    // Values of other kinds are not collections, and a change leaves them where they stood.
    void wrongTypesKept()
    {
        QVERIFY(write(path(), R"({"Text": "not a list", "Mixed": [1, "Sans", null, "Sans"], "Number": 3,
                                 "Serifs": ["Serif"], "": ["Nameless"]})"));
        CollectionStore store(path());
        // "Mixed" loses the number, the null and the second "Sans" in this view. The nameless list
        // is not shown either.
        QCOMPARE(store.collections(), (Collections{{"Mixed", {"Sans"}}, {"Serifs", {"Serif"}}}));
        // The name is taken by a string, which the store refuses to turn into a list.
        QVERIFY(!store.add("Text", {"Mono"}).isEmpty());
        QCOMPARE(store.add("Mixed", {"Mono"}), QString());
        const QJsonObject object = QJsonDocument::fromJson(contents(path())).object();
        QCOMPARE(object.value("Text").toString(), QStringLiteral("not a list"));
        QCOMPARE(object.value("Number").toInt(), 3);
        // The array in the file keeps its four entries, the duplicate included, and gains "Mono"
        // at the end.
        QCOMPARE(object.value("Mixed").toArray(), (QJsonArray{1, "Sans", QJsonValue::Null, "Sans", "Mono"}));
        QCOMPARE(object.value("").toArray(), QJsonArray{"Nameless"});
    }

    // A file that cannot be read whole is kept aside as it was, and the change is written with what this
    // window knew.
    void unreadableKeptAside_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        // The byte E9 opens a sequence of three bytes in UTF-8, but a quote follows it.
        QTest::newRow("invalid UTF-8") << QByteArray("{\"Caf\xE9\": [\"Sans\"]}");
        QTest::newRow("not an object") << QByteArray("[\"Sans\"]");
        QTest::newRow("cut short") << QByteArray("{\"A\": [\"Sans\"");
    }
    void unreadableKeptAside()
    {
        QFETCH(QByteArray, bytes);
        QVERIFY(write(path(), R"({"Known": ["Sans"]})"));
        // Must be made while the file is still good: "Known" in the final result can come from
        // nowhere but this store's memory.
        CollectionStore store(path());
        QVERIFY(write(path(), bytes));
        QCOMPARE(store.add("New", {"Serif"}), QString());
        QCOMPARE(contents(path() + ".unreadable"), bytes);
        QVERIFY(store.takeNotice().contains("collections.json.unreadable"));
        // A notice is handed out once.
        QVERIFY(store.takeNotice().isEmpty());
        QCOMPARE(CollectionStore(path()).collections(),
                 (Collections{{"Known", {"Sans"}}, {"New", {"Serif"}}}));
        // A start over such a file shows none and keeps the file.
        QVERIFY(write(path(), bytes));
        QVERIFY(CollectionStore(path()).collections().isEmpty());
        QCOMPARE(contents(path()), bytes);
    }

    // 100 MB is not a collections file: it is not read, and kept aside whole by a change.
    void hugeFileNotRead()
    {
        QVERIFY(write(path(), "{"));
        // Growing the one-byte file sets its size without writing the content out.
        QVERIFY(QFile::resize(path(), 100 * 1024 * 1024));
        CollectionStore store(path());
        QVERIFY(store.collections().isEmpty());
        QCOMPARE(store.create("Fresh"), QString());
        QCOMPARE(QFileInfo(path() + ".unreadable").size(), 100 * 1024 * 1024);
        QCOMPARE(CollectionStore(path()).collections(), (Collections{{"Fresh", {}}}));
    }

    // A link to a file elsewhere is read and written through; one to what is no file is never opened or
    // replaced.
    void symlinks()
    {
        const QString target = m_dir.filePath("elsewhere/collections.json");
        QVERIFY(write(target, R"({"Linked": ["Sans"]})"));
        QDir().mkpath(m_dir.filePath("config"));
        QVERIFY(QFile::link(target, path()));
        CollectionStore linked(path());
        QCOMPARE(linked.collections(), (Collections{{"Linked", {"Sans"}}}));
        QCOMPARE(linked.add("Linked", {"Serif"}), QString());
        // The change went into the target. Replacing the path itself would have left a plain file
        // here.
        QVERIFY(QFileInfo(path()).isSymLink());
        QCOMPARE(CollectionStore(target).families("Linked"), (QStringList{"Sans", "Serif"}));

#ifdef Q_OS_UNIX
        // Removes the link, not the file it points to.
        QVERIFY(QFile::remove(path()));
        const QString fifo = m_dir.filePath("elsewhere/fifo");
        // Opening a pipe for reading waits until someone writes to it, so a store that opened this
        // one would hang the test.
        QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
        QVERIFY(QFile::link(fifo, path()));
        CollectionStore blocked(path());
        QVERIFY(blocked.collections().isEmpty());
        // The change is refused with an error, and the link still points to the pipe afterwards.
        QVERIFY(!blocked.create("Any").isEmpty());
        QVERIFY(QFileInfo(path()).isSymLink());
        QCOMPARE(QFileInfo(path()).symLinkTarget(), fifo);
#endif
    }
};

GLYPHORA_TEST_MAIN(TestCollectionStore)
#include "tst_collection_store.moc"
