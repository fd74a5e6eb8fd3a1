#include "core/favorites_manager.h"
#include "fake_documents_folder.h"
#include "test_files.h"
#include "test_main.h"

#include <QDirIterator>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QRandomGenerator>
#include <QScopeGuard>

#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

// favorites.json must survive whatever happens while it is written: a failing disk, a killed process,
// a second instance. The toggling children are this program started again with GLYPHORA_TOGGLER set.
using namespace TestFiles;

namespace {

// Set in main() when the test runs in a mount namespace of its own, where it may mount tmpfs freely and
// every mount goes away with the process.
bool privateMounts = false;

// Every file below the folder with its content, to show that a failed save changed nothing.
QMap<QString, QByteArray> snapshot(const QString& folder)
{
    QMap<QString, QByteArray> files;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        files.insert(path.mid(folder.size()), it.fileInfo().isFile() ? readFile(path) : QByteArray("<dir>"));
    }
    return files;
}

// The set a favorites.json holds, strictly: the whole file must be one JSON array of strings.
std::optional<QStringList> strictlyParse(const QByteArray& bytes)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !document.isArray())
        return std::nullopt;
    QStringList names;
    for (const QJsonValue& value : document.array()) {
        if (!value.isString())
            return std::nullopt;
        names << value.toString();
    }
    return names;
}

bool mountTmpfs(const QString& path, const QByteArray& options)
{
    return ::mount("tmpfs", QFile::encodeName(path).constData(), "tmpfs", 0, options.constData()) == 0;
}

void toggleAndWait(FavoritesManager& manager, const QString& family)
{
    manager.toggleFavorite(family).waitForFinished();
}

// The child: restores the set, reports it, then toggles names at random (the given prefix and a digit),
// announcing each before it happens.
int runToggler(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    FakeDocumentsFolder folder(qEnvironmentVariable("GLYPHORA_TOGGLER"));
    FavoritesManager manager(&folder);
    const int count = qEnvironmentVariableIntValue("GLYPHORA_TOGGLES");
    const QString prefix = qEnvironmentVariable("GLYPHORA_TOGGLE_PREFIX", "f");
    auto report = [](const QByteArray& line) {
        fputs(line.constData(), stdout);
        fputc('\n', stdout);
        fflush(stdout);
    };
    report("start " + FavoritesManager::encodeFavorites(manager.favorites()));
    for (int i = 0; count == 0 || i < count; ++i) {
        const QString name = prefix + QString::number(QRandomGenerator::global()->bounded(8));
        report("toggle " + name.toUtf8());
        toggleAndWait(manager, name);
    }
    report("end " + FavoritesManager::encodeFavorites(manager.favorites()));
    return 0;
}

// The sets a child's report passes through: the one it started with, then one after each announced toggle.
QList<QStringList> reportedStates(const QList<QByteArray>& lines)
{
    if (lines.isEmpty() || !lines.first().startsWith("start "))
        return {};
    const std::optional<QStringList> start = strictlyParse(lines.first().mid(6));
    if (!start)
        return {};
    QList<QStringList> states{*start};
    for (const QByteArray& line : lines.mid(1)) {
        if (!line.startsWith("toggle "))
            continue;
        QStringList next = states.last();
        const QString name = QString::fromUtf8(line.mid(7));
        if (!next.removeOne(name))
            next.append(name);
        states.append(next);
    }
    return states;
}

QStringList startingWith(const QStringList& names, const QString& prefix)
{
    QStringList matching;
    for (const QString& name : names) {
        if (name.startsWith(prefix))
            matching << name;
    }
    return matching;
}

} // namespace

class TestFavoritesDurability : public QObject {
    Q_OBJECT
private:
    QProcess* startToggler(const QString& folder, int toggles, const QString& prefix = "f")
    {
        auto* child = new QProcess(this);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("GLYPHORA_TOGGLER", folder);
        env.insert("GLYPHORA_TOGGLES", QString::number(toggles));
        env.insert("GLYPHORA_TOGGLE_PREFIX", prefix);
        child->setProcessEnvironment(env);
        child->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child->start(QCoreApplication::applicationFilePath(), {});
        return child;
    }

private slots:
    void missingDocumentsFolderIsCreated()
    {
        QTemporaryDir dir;
        FakeDocumentsFolder folder(dir.filePath("not/yet/Documents"));
        FavoritesManager manager(&folder);
        toggleAndWait(manager, "arial");
        QCOMPARE(readFile(dir.filePath("not/yet/Documents/favorites.json")), QByteArray("[\"arial\"]"));
    }

    // After a good save the folder goes bad: the next save fails with one line, the set stays changed in
    // memory, the folder is left exactly as it was; once the folder is fixed the next save writes it all.
    void failedSaveLeavesTheFileAlone_data()
    {
        QTest::addColumn<QString>("problem");
        QTest::newRow("read-only folder") << "read-only";
        QTest::newRow("full disk") << "full";
        QTest::newRow("favorites.json replaced by a folder") << "folder";
    }
    void failedSaveLeavesTheFileAlone()
    {
        QFETCH(QString, problem);
        QTemporaryDir dir;
        const QString documents = dir.filePath("Documents");
        QVERIFY(QDir().mkpath(documents));
        const bool root = ::geteuid() == 0;
        if ((problem == "full" || (problem == "read-only" && root)) && !privateMounts)
            QSKIP("needs a tmpfs mount, which this process may not make");
        // chmod does not stop root, so root gets a file system mounted read-only instead.
        const bool mounted = problem == "full" || (problem == "read-only" && root);
        if (mounted)
            QVERIFY(mountTmpfs(documents, "size=64k"));
        const auto unmount = qScopeGuard([&] {
            QFile::setPermissions(documents,
                                  QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
            if (mounted)
                ::umount2(QFile::encodeName(documents).constData(), MNT_DETACH);
        });

        FakeDocumentsFolder folder(documents);
        FavoritesManager manager(&folder);
        toggleAndWait(manager, "arial");
        toggleAndWait(manager, "cour");
        const QString path = documents + "/favorites.json";
        QCOMPARE(readFile(path), QByteArray("[\"arial\",\"cour\"]"));

        if (problem == "read-only" && root) {
            QCOMPARE(::mount(nullptr, QFile::encodeName(documents).constData(), nullptr,
                             MS_REMOUNT | MS_RDONLY, nullptr),
                     0);
        } else if (problem == "read-only") {
            QVERIFY(QFile::setPermissions(documents, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
        } else if (problem == "full") {
            QFile filler(documents + "/filler");
            QVERIFY(filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
            const QByteArray block(4096, 'x');
            while (filler.write(block) == block.size()) {
            }
        } else {
            QVERIFY(QFile::remove(path));
            QVERIFY(QDir().mkpath(path + "/inside"));
        }
        const QMap<QString, QByteArray> before = snapshot(documents);

        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^Error saving favorites: .+"));
        toggleAndWait(manager, "游ゴシック");
        QCOMPARE(manager.favorites(), (QStringList{"arial", "cour", "游ゴシック"}));
        QCOMPARE(snapshot(documents), before);

        if (problem == "read-only" && root)
            QCOMPARE(::mount(nullptr, QFile::encodeName(documents).constData(), nullptr, MS_REMOUNT, nullptr),
                     0);
        else if (problem == "read-only")
            QVERIFY(QFile::setPermissions(documents, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                         QFileDevice::ExeOwner));
        else if (problem == "full")
            QVERIFY(QFile::remove(documents + "/filler"));
        else {
            QVERIFY(QDir(path).removeRecursively());
            writeFile(path, "[\"arial\",\"cour\"]");
        }
        toggleAndWait(manager, "arial");
        QCOMPARE(readFile(path), QStringLiteral("[\"cour\",\"游ゴシック\"]").toUtf8());
        FavoritesManager restarted(&folder);
        QCOMPARE(restarted.favorites(), (QStringList{"cour", "游ゴシック"}));
    }

    // Whatever a family is called, the next start restores it exactly.
    void namesSurviveARestart_data()
    {
        QTest::addColumn<QString>("family");
        QTest::newRow("starts with U+FEFF") << QStringLiteral("\uFEFFArial");
        QTest::newRow("U+FEFF inside") << QStringLiteral("Ari\uFEFFal");
        QTest::newRow("quotes and backslashes") << QStringLiteral("a\"b\\c/d");
        QTest::newRow("control characters") << QString::fromUtf16(u"nul\u0000tab\tline\n");
        QTest::newRow("emoji and right to left") << QStringLiteral("😀 خط");
        QTest::newRow("255 bytes") << QString(85, QChar(0x5b57));
    }
    void namesSurviveARestart()
    {
        QFETCH(QString, family);
        QTemporaryDir dir;
        FakeDocumentsFolder folder(dir.path());
        {
            FavoritesManager first(&folder);
            toggleAndWait(first, "before");
            toggleAndWait(first, family);
        }
        FavoritesManager second(&folder);
        QCOMPARE(second.favorites(), (QStringList{"before", family}));
    }

    // A file that cannot be read is moved aside at start rather than overwritten by the first save.
    void unusableFileIsKeptAside_data()
    {
        QTest::addColumn<QString>("problem");
        QTest::newRow("not JSON") << "corrupt";
        QTest::newRow("too large to be ours") << "large";
        QTest::newRow("no read permission") << "unreadable";
    }
    void unusableFileIsKeptAside()
    {
        QFETCH(QString, problem);
        QTemporaryDir dir;
        const QString path = dir.filePath("favorites.json");
        writeFile(path, "[\"old\",");
        if (problem == "large")
            QVERIFY(QFile::resize(path, qint64(64) << 20));
        if (problem == "unreadable") {
            QVERIFY(QFile::setPermissions(path, QFileDevice::WriteOwner));
            QFile probe(path);
            if (probe.open(QIODevice::ReadOnly))
                QSKIP("running with rights that read any file");
        }
        const qint64 size = QFileInfo(path).size();

        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^Error reading favorites: .+"));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^Kept the unreadable favourites file as .+"));
        FakeDocumentsFolder folder(dir.path());
        FavoritesManager manager(&folder);
        QVERIFY(manager.favorites().isEmpty());
        toggleAndWait(manager, "new");
        QCOMPARE(readFile(path), QByteArray("[\"new\"]"));
        QCOMPARE(QFileInfo(path + ".unreadable").size(), size);
    }

    // Files the user keeps beside the list are theirs, however old and whatever they are called.
    void filesBesideTheListAreLeftAlone()
    {
        QTemporaryDir dir;
        writeFile(dir.filePath("favorites.json"), "[\"kept\"]");
        const QStringList names{"favorites.json.backup", "favorites.json.Ab12Cd", "favorites.json.old-notes"};
        for (const QString& name : names) {
            writeFile(dir.filePath(name), name.toUtf8());
            QFile file(dir.filePath(name));
            QVERIFY(file.open(QIODevice::ReadWrite));
            QVERIFY(file.setFileTime(QDateTime::currentDateTime().addSecs(-2 * 60 * 60),
                                     QFileDevice::FileModificationTime));
        }

        FakeDocumentsFolder folder(dir.path());
        FavoritesManager manager(&folder);
        QCOMPARE(manager.favorites(), QStringList{"kept"});
        toggleAndWait(manager, "new");
        for (const QString& name : names)
            QCOMPARE(readFile(dir.filePath(name)), name.toUtf8());
    }

    // A writer killed while taking over a dead lock may leave the lock and an empty guard for the take-over
    // behind; the next save still goes through once Qt deems that guard stale.
    void deadLockTakeOverDoesNotStopTheNextSave()
    {
        QTemporaryDir dir;
        const QString lock = dir.filePath("favorites.json.lock");
        writeFile(lock, QByteArray());
        writeFile(lock + ".rmlock", QByteArray());
        QFile old(lock);
        QVERIFY(old.open(QIODevice::ReadWrite));
        QVERIFY(
            old.setFileTime(QDateTime::currentDateTime().addSecs(-60), QFileDevice::FileModificationTime));
        old.close();

        FakeDocumentsFolder folder(dir.path());
        FavoritesManager manager(&folder);
        toggleAndWait(manager, "kept");
        QCOMPARE(strictlyParse(readFile(dir.filePath("favorites.json"))), QStringList{"kept"});
        QVERIFY(!QFile::exists(lock));
    }

    // A writer killed at any moment leaves either the previous set or a newer one, never a torn file, and
    // nothing but its lock behind; the next start restores exactly what the file holds.
    void killedWriterNeverTearsTheFile()
    {
        QTemporaryDir dir;
        QRandomGenerator random(20261215);
        QList<QStringList> seen;
        const QRegularExpression leftBehind("^favorites\\.json(|\\.lock(\\.rmlock)*|\\.[A-Za-z0-9]{6})$");
        for (int round = 0; round < 40; ++round) {
            QProcess* child = startToggler(dir.path(), 0);
            QVERIFY(child->waitForReadyRead(30000));
            QTest::qWait(int(random.bounded(5, 60)));
            child->kill();
            QVERIFY(child->waitForFinished(30000));
            const QList<QByteArray> lines = child->readAllStandardOutput().split('\n');
            delete child;

            const QList<QStringList> states = reportedStates(lines);
            QVERIFY(!states.isEmpty());
            if (round > 0)
                QCOMPARE(states.first(), seen.last());
            const QByteArray bytes = readFile(dir.filePath("favorites.json"));
            const std::optional<QStringList> saved =
                round == 0 && bytes == "<missing>" ? QStringList{} : strictlyParse(bytes);
            QVERIFY2(saved, bytes.constData());
            QVERIFY2(states.contains(*saved), bytes.constData());
            seen.append(*saved);
            // A kill while saving leaves the lock (and Qt's helpers for taking over dead ones); a kill
            // between the link and the rename inside QSaveFile::commit() leaves its temporary file.
            const QStringList entries =
                QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
            for (const QString& entry : entries)
                QVERIFY2(leftBehind.match(entry).hasMatch(), qPrintable(entry));
        }

        // A dead writer's lock does not stop the next save, which releases its own.
        FakeDocumentsFolder folder(dir.path());
        FavoritesManager manager(&folder);
        QCOMPARE(manager.favorites(), seen.last());
        toggleAndWait(manager, "f0");
        QVERIFY(!QFile::exists(dir.filePath("favorites.json.lock")));
        QVERIFY(QFile::exists(dir.filePath("favorites.json")));
    }

    // Two instances toggling their own names at once: every read in between sees a whole array, and the
    // file ends with every toggle of both applied.
    void twoWritersKeepEveryToggle()
    {
        QTemporaryDir dir;
        QProcess* first = startToggler(dir.path(), 300, "a");
        QProcess* second = startToggler(dir.path(), 300, "b");
        int reads = 0;
        while (first->state() != QProcess::NotRunning || second->state() != QProcess::NotRunning) {
            const QByteArray bytes = readFile(dir.filePath("favorites.json"));
            if (bytes != "<missing>") {
                QVERIFY2(strictlyParse(bytes), bytes.constData());
                ++reads;
            }
            first->waitForFinished(2);
            second->waitForFinished(2);
        }
        QCOMPARE(first->exitCode(), 0);
        QCOMPARE(second->exitCode(), 0);
        QVERIFY(reads > 0);
        const std::optional<QStringList> saved = strictlyParse(readFile(dir.filePath("favorites.json")));
        QVERIFY(saved);
        for (auto [child, prefix] : {std::pair{first, "a"}, std::pair{second, "b"}}) {
            const QList<QStringList> states =
                reportedStates(child->readAllStandardOutput().trimmed().split('\n'));
            QVERIFY(!states.isEmpty());
            QCOMPARE(startingWith(*saved, prefix), startingWith(states.last(), prefix));
        }
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList{"favorites.json"});
    }
};

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsSet("GLYPHORA_TOGGLER"))
        return runToggler(argc, argv);
    // Before any thread exists, so every later thread shares the namespace.
    privateMounts = ::geteuid() == 0 && ::unshare(CLONE_NEWNS) == 0 &&
                    ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
    TestEnvironment environment;
    QApplication app(argc, argv);
    TestFavoritesDurability tc;
    return QTest::qExec(&tc, argc, argv);
}

#include "tst_favorites_durability.moc"
