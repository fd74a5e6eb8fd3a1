/*
 * Checks how the favourites set behaves in memory and in favorites.json: ordering, restoring at
 * start, saving after a toggle, and what happens to content or folders that cannot be used. A test
 * builds a temporary directory, wraps it in a documents folder object, and hands a pointer to that
 * object to a manager, so the folder is declared first and outlives the manager. Toggles return a
 * future for their save, and file checks come after that future or after the manager's
 * destruction. A second manager on the same folder plays the next program start.
 */
#include "core/favorites_manager.h"
#include "fake_documents_folder.h"
#include "models/font_sort_type.h"
#include "test_files.h"
#include "test_main.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSemaphore>

#include <atomic>
#include <thread>

using namespace TestFiles;

namespace {

// Blocks until the save started by this toggle is over, so the file can be compared right
// afterwards. The result is not looked at: a save that fails also ends the wait, which the failure
// test relies on.
void toggleAndWait(FavoritesManager& manager, const QString& family)
{
    manager.toggleFavorite(family).waitForFinished();
}

// A documents folder whose lookup can be held, to stop a save part-way.
class HeldDocumentsFolder final : public DocumentsFolder {
public:
    explicit HeldDocumentsFolder(QString path) : m_path(std::move(path)) {}
    // Taking the flag with exchange(false) stops just one lookup per arming, and later ones pass
    // straight through. The stopped thread first signals entered, so the test knows it has
    // arrived, then sleeps until released is signalled. The members are mutable because this
    // override is const.
    QString path(QString*) const override
    {
        if (hold.exchange(false)) {
            entered.release();
            released.acquire();
        }
        return m_path;
    }
    mutable std::atomic<bool> hold = false;
    mutable QSemaphore entered;
    mutable QSemaphore released;

private:
    QString m_path;
};

} // namespace

// QTest runs each private slot as a test, and a slot ending in _data fills the rows for the test
// of the same name. Tests that touch files make their own QTemporaryDir, so they do not depend on
// running order.
class TestFavoritesManager : public QObject {
    Q_OBJECT
private slots:
    void sortByFavoritesFollowsMarkingOrder()
    {
        QTemporaryDir dir;
        FakeDocumentsFolder folder(dir.path());
        FavoritesManager manager(&folder);
        const QStringList fonts{"a", "b", "c", "d"};
        // With nothing marked the input order comes back unchanged.
        QCOMPARE(manager.sortByFavorites(fonts), fonts);

        // "x" is marked but not in the font list, so sorting must not add it, while favorites()
        // and isFavorite() still report it.
        for (const char* family : {"d", "b", "x"})
            toggleAndWait(manager, family);
        QCOMPARE(manager.sortByFavorites(fonts), (QStringList{"d", "b", "a", "c"}));
        QCOMPARE(fonts, (QStringList{"a", "b", "c", "d"}));

        // Unmarking and marking again moves a family to the end.
        toggleAndWait(manager, "d");
        toggleAndWait(manager, "d");
        QCOMPARE(manager.favorites(), (QStringList{"b", "x", "d"}));
        QCOMPARE(manager.sortByFavorites(fonts), (QStringList{"b", "d", "a", "c"}));
        QVERIFY(manager.isFavorite("x"));
        QVERIFY(!manager.isFavorite("a"));
    }

    void fileHoldsCompactUtf8Array()
    {
        QTemporaryDir dir;
        // The Documents subfolder does not exist yet, so the first save has to create it.
        FakeDocumentsFolder folder(dir.filePath("Documents"));
        FavoritesManager manager(&folder);
        toggleAndWait(manager, "arial");
        toggleAndWait(manager, "游ゴシック");
        const QString path = dir.filePath("Documents/favorites.json");
        QCOMPARE(readFile(path), QStringLiteral("[\"arial\",\"游ゴシック\"]").toUtf8());
        toggleAndWait(manager, "arial");
        toggleAndWait(manager, "游ゴシック");
        // Removing the last name leaves an empty array in the file rather than deleting the file.
        QCOMPARE(readFile(path), QByteArray("[]"));
    }

    void restoresTheSavedSet()
    {
        QTemporaryDir dir;
        FakeDocumentsFolder folder(dir.path());
        {
            // These futures are dropped without waiting. The second manager can restore all three
            // names only if the saves are finished by the time this scope has destroyed the first.
            FavoritesManager first(&folder);
            for (const char* family : {"c", "a", "明朝"})
                first.toggleFavorite(family);
        }
        FavoritesManager second(&folder);
        QCOMPARE(second.favorites(), (QStringList{"c", "a", "明朝"}));

        // Restoring keeps strings only and takes a repeated name once, at its first position: the
        // six entries give "b", "a".
        writeFile(dir.filePath("favorites.json"), R"(["b", 3, null, "b", {"x":1}, "a"])");
        FavoritesManager skipping(&folder);
        QCOMPARE(skipping.favorites(), (QStringList{"b", "a"}));
    }

    void unreadableFileIsKeptAside()
    {
        QTemporaryDir dir;
        FakeDocumentsFolder folder(dir.path());
        // The array is never closed, so nothing is restored from it, not even the complete
        // "arial". The whole file is set aside byte for byte.
        const QByteArray corrupt = "[\"arial\", \"cour";
        writeFile(dir.filePath("favorites.json"), corrupt);
        // Expected messages are registered before the manager is built, as they come from its
        // reading at start. QTest also fails the test if a registered message never arrives.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^Error reading favorites: .+"));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^Kept the unreadable favourites file as .+"));
        FavoritesManager manager(&folder);
        QVERIFY(manager.favorites().isEmpty());
        toggleAndWait(manager, "new");
        QCOMPARE(readFile(dir.filePath("favorites.json")), QByteArray("[\"new\"]"));
        QCOMPARE(readFile(dir.filePath("favorites.json.unreadable")), corrupt);
    }

    // One entry that is not text costs that entry only: the rest is restored, the original is kept aside
    // once, and the file is written back with what could be read.
    void entriesThatAreNotTextAreDroppedAlone_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("Latin-1") << QByteArray("[\"Arial\",\"Caf\xe9\",\"Zen\"]");
        // 0xC3 opens a two-byte sequence, but the next byte is the closing quote. That quote must
        // still end the string, or the damage would spread to "Zen".
        QTest::newRow("cut short before the quote") << QByteArray("[\"Arial\",\"Caf\xc3\",\"Zen\"]");
        // 0xC0 0xAF is a two-byte spelling of "/", which UTF-8 forbids.
        QTest::newRow("overlong") << QByteArray("[\"Arial\",\"\xc0\xaf\",\"Zen\"]");
        // These three bytes decode to U+D800, a surrogate, which UTF-8 may not carry.
        QTest::newRow("encoded surrogate") << QByteArray("[\"Arial\",\"\xed\xa0\x80x\",\"Zen\"]");
        QTest::newRow("after a backslash") << QByteArray("[\"Arial\",\"a\\\xe9\",\"Zen\"]");
        QTest::newRow("before an escaped low surrogate") << QByteArray("[\"Arial\",\"\xff\\udc00\",\"Zen\"]");
        // The bytes here are plain ASCII, so checking the encoding alone finds nothing; the entry
        // is bad only once the escape is decoded.
        QTest::newRow("lone surrogate escape") << QByteArray("[\"Arial\",\"\\ud800\",\"Zen\"]");
    }
    void entriesThatAreNotTextAreDroppedAlone()
    {
        QFETCH(QByteArray, bytes);
        QTemporaryDir dir;
        FakeDocumentsFolder folder(dir.path());
        writeFile(dir.filePath("favorites.json"), bytes);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^Error reading favorites: .+"));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^Kept the unreadable favourites file as .+"));
        {
            // No toggle happens in this scope, so the cleaned file checked below must come from
            // the start itself. The scope ends first so that the manager is gone before the file
            // is read.
            FavoritesManager manager(&folder);
            QCOMPARE(manager.favorites(), (QStringList{"Arial", "Zen"}));
        }
        QCOMPARE(readFile(dir.filePath("favorites.json.unreadable")), bytes);
        QCOMPARE(readFile(dir.filePath("favorites.json")), QByteArray(R"(["Arial","Zen"])"));
        FavoritesManager again(&folder);
        QCOMPARE(again.favorites(), (QStringList{"Arial", "Zen"}));
        // The second start reads the cleaned file, so it has no reason to set another copy aside.
        QVERIFY(!QFile::exists(dir.filePath("favorites.json.unreadable-2")));
    }

    // A toggle changes one name in the file as it is now, whoever wrote it since the window started.
    void aToggleChangesOneNameOfTheCurrentFile_data()
    {
        QTest::addColumn<bool>("lateFolder");
        QTest::newRow("file replaced behind the window") << false;
        QTest::newRow("documents folder appears after the start") << true;
    }
    void aToggleChangesOneNameOfTheCurrentFile()
    {
        QFETCH(bool, lateFolder);
        QTemporaryDir dir;
        const QString documents = dir.filePath("Documents");
        const QString path = documents + "/favorites.json";
        if (!lateFolder) {
            QVERIFY(QDir().mkpath(documents));
            writeFile(path, R"(["old"])");
        }
        FakeDocumentsFolder folder(documents);
        FavoritesManager manager(&folder);
        // The manager starts from "old" or from nothing; neither may show up in the results once
        // the file has been replaced below.
        QCOMPARE(manager.favorites(), lateFolder ? QStringList{} : QStringList{"old"});

        QVERIFY(QDir().mkpath(documents));
        writeFile(path, R"(["x","y","z"])");
        toggleAndWait(manager, "new");
        QCOMPARE(readFile(path), QByteArray(R"(["x","y","z","new"])"));
        // The set in memory follows the file too: "x", "y" and "z" arrive with the toggle and
        // "old" is gone.
        QCOMPARE(manager.favorites(), (QStringList{"x", "y", "z", "new"}));
        toggleAndWait(manager, "y");
        QCOMPARE(readFile(path), QByteArray(R"(["x","z","new"])"));
        QVERIFY(!manager.isFavorite("y"));
    }

    // Entries that are not names (a later format's, a hand edit's) are not ours to drop: a toggle writes
    // them back where they stood, with no copy kept aside and no message.
    void entriesOfOtherKindsSurviveAToggle_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("toggled");
        QTest::addColumn<QByteArray>("written");
        QTest::newRow("numbers, one added")
            << QByteArray(R"(["a", 3, -1.5, "b"])") << "c" << QByteArray(R"(["a",3,-1.5,"b","c"])");
        QTest::newRow("object beside the name removed")
            << QByteArray(R"(["a", {"family": "b", "tags": ["x"]}, "b"])") << "a"
            << QByteArray(R"([{"family":"b","tags":["x"]},"b"])");
        QTest::newRow("null, booleans and arrays, last name removed")
            << QByteArray(R"([null, "a", true, [1, "b"], false])") << "a"
            << QByteArray(R"([null,true,[1,"b"],false])");
        QTest::newRow("only other kinds")
            << QByteArray(R"([{"version": 2}])") << "a" << QByteArray(R"([{"version":2},"a"])");
    }
    void entriesOfOtherKindsSurviveAToggle()
    {
        QFETCH(QByteArray, file);
        QFETCH(QString, toggled);
        QFETCH(QByteArray, written);
        QTemporaryDir dir;
        FakeDocumentsFolder folder(dir.path());
        const QString path = dir.filePath("favorites.json");
        writeFile(path, file);
        FavoritesManager manager(&folder);
        // Entries of other kinds are skipped as names but do not count as dropped, so there is no
        // notice to take.
        QVERIFY(!manager.takeDroppedEntriesNotice());
        toggleAndWait(manager, toggled);
        QCOMPARE(readFile(path), written);
        // Toggled back, only the name goes: everything else is as the first save wrote it.
        toggleAndWait(manager, toggled);
        // Two toggles cancel out in either direction: an added "c" is removed and appended again,
        // a removed "a" is appended and removed again.
        toggleAndWait(manager, toggled);
        QCOMPARE(readFile(path), written);
        QCOMPARE(manager.favorites(), FavoritesManager::parseFavorites(written, nullptr).value());
        QVERIFY(QDir(dir.path()).entryList({"*.unreadable*"}, QDir::Files | QDir::Hidden).isEmpty());
    }

    void failedSavesKeepTheChangeInMemory_data()
    {
        QTest::addColumn<QString>("problem");
        QTest::newRow("lookup fails") << "lookup";
        QTest::newRow("favorites.json is a folder") << "folder";
        QTest::newRow("documents is a file") << "file";
    }
    void failedSavesKeepTheChangeInMemory()
    {
        QFETCH(QString, problem);
        QTemporaryDir dir;
        QString documents = dir.path();
        if (problem == "lookup")
            documents.clear();
        else if (problem == "folder")
            QDir(dir.path()).mkpath("favorites.json");
        else
            writeFile(documents = dir.filePath("Documents"), "x");
        FakeDocumentsFolder folder(documents);
        FavoritesManager manager(&folder);
        // The save reports the failure, not the start, so registering the message after building
        // the manager is early enough.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^Error saving favorites: .+"));
        toggleAndWait(manager, "arial");
        QVERIFY(manager.isFavorite("arial"));
    }

    void rapidTogglesEndWithTheFinalSet()
    {
        QTemporaryDir dir;
        FakeDocumentsFolder folder(dir.path());
        FavoritesManager manager(&folder);
        QFuture<bool> last;
        // 200 is 28 * 7 + 4, so f0 to f3 are toggled 29 times and stay marked, while f4 to f6 are
        // toggled 28 times and end unmarked. Only the last future is kept: once it finishes, the
        // file must already hold the final set.
        for (int i = 0; i < 200; ++i)
            last = manager.toggleFavorite(QStringLiteral("f%1").arg(i % 7));
        last.waitForFinished();
        const QJsonArray saved = QJsonDocument::fromJson(readFile(dir.filePath("favorites.json"))).array();
        QStringList names;
        for (const auto& value : saved)
            names << value.toString();
        QCOMPARE(names, manager.favorites());
        // A missing or unparsable file would also give an empty list, so the comparison above
        // needs a set that is not empty.
        QVERIFY(!names.isEmpty());
    }

    // Waiting on a save's future may run that save at once on the waiting thread, beside an older one.
    void aSaveRunByItsWaiterStillEndsWithTheFinalSet()
    {
        QTemporaryDir dir;
        HeldDocumentsFolder folder(dir.path());
        FavoritesManager manager(&folder);
        // Armed only after the manager is built, so a lookup made while restoring cannot use up
        // the hold and block this thread with nobody to release it.
        folder.hold = true;
        manager.toggleFavorite(QStringLiteral("a"));
        folder.entered.acquire(); // the first save stops before it writes
        QFuture<bool> last = manager.toggleFavorite(QStringLiteral("b"));
        // The release has to come from another thread because this one is about to block on the
        // second save. The delay gives that save time to start here while the first is still held.
        std::thread releaser([&] {
            QThread::msleep(200);
            folder.released.release();
        });
        last.waitForFinished();
        releaser.join();
        // The future covers the second save only. The first may still be finishing, and it must
        // not leave the file with "a" alone.
        manager.waitForSaves();
        QCOMPARE(readFile(dir.filePath("favorites.json")), QByteArray(R"(["a","b"])"));
    }

    void desktopSortTypes()
    {
        // The comparison covers the order as well: name first, then favorites.
        QCOMPARE(FontSortTypes::desktopSortTypes(),
                 (QList<FontSortType>{FontSortType::name, FontSortType::favorites}));
    }
};

GLYPHORA_TEST_MAIN(TestFavoritesManager)
#include "tst_favorites_manager.moc"
