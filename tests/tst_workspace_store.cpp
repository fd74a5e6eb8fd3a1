/*
 * Checks the workspace store on its own, without a page: what it writes, what it reads back, and
 * what it does with files it cannot use. Tests of the format call the static encode() and decode()
 * on bytes in memory, while tests of file handling go through save() and load() on a path in a
 * temporary folder. Reading has two levels of failure that the tests keep apart: a single bad
 * value is clamped, replaced by its default or left out, whereas a file that cannot be understood
 * as a whole is moved aside and the defaults are used. Tables of rows feed most of the checks,
 * with helpers building the smallest file that is still valid.
 */
#include "core/workspace_store.h"
#include "test_main.h"
#include "text/text_limit.h"
#include "ui/settings/text_settings_item.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

// Lets these types travel through QVariant, which addColumn() and QFETCH need. The macro has to
// stand outside any namespace and before the first use of the type.
Q_DECLARE_METATYPE(SavedWorkspace)
Q_DECLARE_METATYPE(WorkspaceStore::Loaded::Status)

namespace {

// A workspace moved away from the defaults, so that a field lost on the way to the file or back
// shows up in a comparison.
SavedWorkspace everyFieldChanged()
{
    SavedWorkspace workspace;
    // The first text has a byte order mark, a line break and a translucent fill. The other two sit
    // on the ends of the ranges: ratio 0.02 and 0.5, weight 100 and 900, outline width 0.0 and
    // 5.0. The last has an empty wording, which must survive too.
    workspace.texts = {
        PreviewTextConfig(QStringLiteral("\uFEFFこんにちは\n二行目"), {0.25, 0.75}, 0.37, 800, 0x80123456,
                          0xFFABCDEF, 3.7),
        PreviewTextConfig(QStringLiteral("Second"), {0.0, 1.0}, 0.02, 100, 0x00000000, 0xFFFFFFFF, 0.0),
        PreviewTextConfig(QString(), {1.0, 0.0}, 0.5, 900, 0xFF000000, 0x01020304, 5.0),
    };
    workspace.image = SavedWorkspace::Image::file;
    // Characters outside ASCII and a space, here and in the opened fonts, show that paths go
    // through the file unchanged.
    workspace.imagePath = QStringLiteral("/pictures/海 1.png");
    workspace.cardSize = CardSize::medium;
    workspace.sortType = FontSortType::favorites;
    workspace.category = FontCategory::sansSerif;
    workspace.settingsPanelOpen = false;
    workspace.openedFonts = {QStringLiteral("/downloads/Pack/書体 A.otf"),
                             QStringLiteral("/downloads/b.ttc")};
    workspace.includeFontCollections = true;
    // Numbers above 0 only: an entry of 0 is left out on reading and would not come back.
    workspace.palettes = {{QStringLiteral("Color Fixture"), 1}, {QStringLiteral("絵文字"), 3}};
    workspace.viewSize = ViewSize::thumbnail246;
    workspace.checksContrast = true;
    workspace.collection = QStringLiteral("Client ☃");
    return workspace;
}

// Wraps one text object in the smallest file the store accepts. The version is needed, because a
// file without it counts as unreadable.
QByteArray withText(const QByteArray& text)
{
    return "{\"version\": 1, \"texts\": [" + text + "]}";
}

} // namespace

// Holds one temporary folder for the whole run. The config folder in it appears only when write()
// or a save makes it, and each row starts without it.
class TestWorkspaceStore : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    QString path() const { return m_dir.filePath(QStringLiteral("config/workspace.json")); }

    // Puts raw bytes where the store looks, past its encoder. Empty bytes still create a file,
    // which the store tells apart from no file at all.
    void write(const QByteArray& bytes)
    {
        QDir().mkpath(QFileInfo(path()).absolutePath());
        QFile file(path());
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    }

private slots:
    // Removed with everything in it, since a test may leave a set-aside file or even a folder
    // behind.
    void cleanup() { QDir(m_dir.filePath(QStringLiteral("config"))).removeRecursively(); }

    void everyFieldSurvivesASaveAndALoad_data()
    {
        QTest::addColumn<SavedWorkspace>("workspace");
        // The defaults have to make the round trip as well, including fields that encode() leaves
        // out while they are unset.
        QTest::newRow("first start") << SavedWorkspace();
        QTest::newRow("every field changed") << everyFieldChanged();
        SavedWorkspace noImage;
        noImage.image = SavedWorkspace::Image::none;
        noImage.category = FontCategory::monospace;
        noImage.cardSize = CardSize::tiny;
        QTest::newRow("no image") << noImage;
        // Between them the two texts use both ends of the typography ranges: spacing -100 and 400,
        // line height 2.0 and 0.8, with features and without.
        SavedWorkspace typeset;
        typeset.texts = {
            PreviewTextConfig(QStringLiteral("縦書き"), {0.9, 0.1}, 0.1, 700, 0xFF000000, 0xFFFFFFFF, 1.0,
                              {-100, 2.0, {"dlig", "ss01", "ss20", "palt"}, true}),
            PreviewTextConfig(QStringLiteral("Wide"), {0.5, 0.5}, 0.05, 400, 0xFF000000, 0xFF000000, 0.0,
                              {400, 0.8, {}, false}),
        };
        QTest::newRow("typography") << typeset;
    }
    void everyFieldSurvivesASaveAndALoad()
    {
        QFETCH(SavedWorkspace, workspace);
        // Nothing has made the config folder yet, so save() has to create it.
        WorkspaceStore store(path());
        QString error;
        QVERIFY2(store.save(workspace, &error), qPrintable(error));
        // Loaded by another store, so the values can only have come from the file.
        const WorkspaceStore::Loaded loaded = WorkspaceStore(path()).load();
        QCOMPARE(loaded.status, WorkspaceStore::Loaded::Status::read);
        QCOMPARE(loaded.workspace, workspace);
        // Exactly one file may remain: no temporary file of the save, and nothing set aside by the
        // load.
        QCOMPARE(QDir(QFileInfo(path()).absolutePath()).entryList(QDir::Files),
                 QStringList{"workspace.json"});
    }

    void theFileNamesItsVersionAndItsChoices()
    {
        // Parsed with Qt's own JSON classes and not with decode(). A key or value renamed in both
        // encoder and decoder would still pass a round trip, but not this.
        const QJsonObject root =
            QJsonDocument::fromJson(WorkspaceStore::encode(everyFieldChanged())).object();
        QCOMPARE(root.value("version").toInt(), 1);
        QCOMPARE(root.value("backgroundImage").toString(), QStringLiteral("/pictures/海 1.png"));
        QCOMPARE(root.value("cardSize").toString(), "medium");
        QCOMPARE(root.value("sortType").toString(), "favorites");
        QCOMPARE(root.value("category").toString(), "sans-serif");
        // One key holds three cases: a path for a file, "none" for no image and "default" for the
        // first start's image.
        SavedWorkspace none;
        none.image = SavedWorkspace::Image::none;
        QCOMPARE(QJsonDocument::fromJson(WorkspaceStore::encode(none)).object().value("backgroundImage"),
                 "none");
        QCOMPARE(QJsonDocument::fromJson(WorkspaceStore::encode({})).object().value("backgroundImage"),
                 "default");
        // Opened fonts and the collections switch are written only when set: older builds read the same file.
        const QJsonObject first = QJsonDocument::fromJson(WorkspaceStore::encode({})).object();
        QVERIFY(!first.contains("openedFonts"));
        QVERIFY(!first.contains("includeFontCollections"));
        QVERIFY(!first.contains("palettes"));
        QVERIFY(!first.contains("viewSize"));
        QVERIFY(!first.contains("checksContrast"));
        QVERIFY(!first.contains("collection"));
        QCOMPARE(root.value("collection").toString(), QStringLiteral("Client ☃"));
        QCOMPARE(root.value("viewSize").toString(), "246x138");
        QCOMPARE(root.value("checksContrast").toBool(), true);
        // A size this build does not offer reads as the first start's.
        QString error;
        // The unknown size does not make decode() fail; it still returns a workspace, so the
        // result can be dereferenced.
        QCOMPARE(WorkspaceStore::decode(R"({"version":1,"viewSize":"999x9"})", &error)->viewSize,
                 ViewSize::fit);
        QCOMPARE(root.value("palettes").toObject().value(QStringLiteral("絵文字")).toInt(), 3);
        QCOMPARE(root.value("openedFonts").toArray().size(), 2);
    }

    // Each row: the file's bytes, and the text the store reads from them.
    void valuesOutOfRangeAreBroughtInside_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<PreviewTextConfig>("expected");
        const auto text = [](QPointF position, double ratio, int weight, QRgb fill, QRgb outline,
                             double width) {
            return PreviewTextConfig("T", position, ratio, weight, fill, outline, width);
        };
        // Opaque black, which both colours take when the file gives none or gives one that cannot
        // be used.
        const QRgb black = 0xFF000000;
        // 4294967295 is 0xFFFFFFFF, the largest colour there is. It does not fit a signed 32-bit
        // int, so reading colours as int would lose it.
        QTest::newRow("in range")
            << withText(R"({"text":"T","x":0.1,"y":0.9,"fontSizeRatio":0.2,"fontWeight":300,)"
                        R"("fontColor":4294967295,"outlineColor":0,"outlineWidth":1.5})")
            << text({0.1, 0.9}, 0.2, 300, 0xFFFFFFFF, 0, 1.5);
        // Each number goes to the nearest end of its range: x -3 to 0.0, y 7 to 1.0, ratio 9 to
        // 0.5, weight 5000 to 900, width -1 to 0.0.
        QTest::newRow("outside") << withText(
                                        R"({"text":"T","x":-3,"y":7,"fontSizeRatio":9,"fontWeight":5000,)"
                                        R"("fontColor":1,"outlineColor":1,"outlineWidth":-1})")
                                 << text({0.0, 1.0}, 0.5, 900, 1, 1, 0.0);
        // The opposite ends: ratio 0 becomes 0.02, weight -1 becomes 100 and width 99 becomes 5.0.
        // The colours are absent, so both are black.
        QTest::newRow("below") << withText(R"({"text":"T","x":0.5,"y":0.5,"fontSizeRatio":0,"fontWeight":-1,)"
                                           R"("outlineWidth":99})")
                               << text({0.5, 0.5}, 0.02, 100, black, black, 5.0);
        // Weights come in hundreds, so 449 is read as 400. The absent fields show the defaults:
        // position 0.5, 0.5, ratio 0.05, width 0.0.
        QTest::newRow("weight between steps")
            << withText(R"({"text":"T","fontWeight":449})") << text({0.5, 0.5}, 0.05, 400, black, black, 0.0);
        // A colour has to be a whole number: the string is not parsed and 1.5 is not rounded, both
        // give black.
        QTest::newRow("colours not numbers")
            << withText("{\"text\":\"T\",\"fontColor\":\"#ff0000\",\"outlineColor\":1.5}")
            << text({0.5, 0.5}, 0.05, 400, black, black, 0.0);
        // 4294967296 is one more than 32 bits hold. Colours are not clamped as the other numbers
        // are; outside the range they become the default.
        QTest::newRow("colours out of range")
            << withText(R"({"text":"T","fontColor":4294967296,"outlineColor":-1})")
            << text({0.5, 0.5}, 0.05, 400, black, black, 0.0);
        // A number in quotes is not converted: x stays at 0.5 and not 0.1, and null counts as
        // absent.
        QTest::newRow("numbers as strings") << withText(R"({"text":"T","x":"0.1","fontSizeRatio":null})")
                                            << text({0.5, 0.5}, 0.05, 400, black, black, 0.0);
        const auto typeset = [&](TextTypography typography) {
            return PreviewTextConfig("T", {0.5, 0.5}, 0.05, 400, black, black, 0.0, typography);
        };
        // Spacing 1000 becomes 400 and line height 0.1 becomes 0.8. Of the features, "kern" and
        // the number 7 are dropped while the two others stay.
        QTest::newRow("typography outside")
            << withText(R"({"text":"T","letterSpacing":1000,"lineHeight":0.1,"vertical":true,)"
                        R"("features":["palt","kern",7,"smcp"]})")
            << typeset({400, 0.8, {"smcp", "palt"}, true});
        // With each of the four values of the wrong type, the typography is the default one, and
        // the text itself is still read.
        QTest::newRow("typography of the wrong kind")
            << withText(
                   R"({"text":"T","letterSpacing":"wide","lineHeight":null,"vertical":"yes","features":"smcp"})")
            << typeset({});
        QTest::newRow("every feature off")
            << withText(R"({"text":"T","features":[]})") << typeset({0, 1.0, {}});
    }
    void valuesOutOfRangeAreBroughtInside()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(PreviewTextConfig, expected);
        QString error;
        const std::optional<SavedWorkspace> workspace = WorkspaceStore::decode(bytes, &error);
        QVERIFY2(workspace, qPrintable(error));
        QCOMPARE(workspace->texts.size(), 1);
        QCOMPARE(workspace->texts[0], expected);
    }

    void entriesThatCannotBeUsedAreLeftOut()
    {
        QString error;
        // Of the texts, 3 and "two" are no objects and {"x":0.5} has no wording. That leaves "1"
        // to "4", and the limit of three drops the last. No palette entry survives: 0, -1, 1.5, a
        // string, 70000 and an empty name are all refused.
        const auto workspace = WorkspaceStore::decode(
            R"({"version":1,"texts":[3,{"x":0.5},{"text":"1"},"two",{"text":"2"},{"text":"3"},{"text":"4"}],)"
            R"("backgroundImage":7,"cardSize":"huge","sortType":"popularity","category":"display",)"
            R"("settingsPanelOpen":"no","openedFonts":"/a.ttf","includeFontCollections":"yes",)"
            R"("palettes":{"A":0,"B":-1,"C":1.5,"D":"2","E":70000,"":2},"collection":["Client"]})",
            &error);
        QVERIFY2(workspace, qPrintable(error));
        QStringList wordings;
        for (const PreviewTextConfig& text : workspace->texts)
            wordings.append(text.text());
        QCOMPARE(wordings, (QStringList{"1", "2", "3"}));
        SavedWorkspace defaults;
        // The texts are copied over so that the comparison is about the rest: each of the other
        // fields must have fallen back to its default.
        defaults.texts = workspace->texts;
        QCOMPARE(*workspace, defaults);
    }

    // The settings field lays out the whole wording at start: a saved novel comes back as long as the cards
    // draw it, a surrogate pair never halved.
    void longWordingsAreCutToWhatTheCardsDraw_data()
    {
        QTest::addColumn<QString>("wording");
        QTest::addColumn<QString>("kept");
        const QString full(TextLimit::maxLength, QLatin1Char('a'));
        // One visible character, but two UTF-16 units in a QString, and it is these units that the
        // limit counts.
        const QString face = QStringLiteral("\U0001F600");
        QTest::newRow("at the limit") << full << full;
        QTest::newRow("one past") << full + QLatin1Char('b') << full;
        // The pair takes the last allowed unit and the one after it. Cutting at the limit would
        // leave half a pair, so the result is one unit shorter than the limit.
        QTest::newRow("a pair across the cut")
            << full.left(TextLimit::maxLength - 1) + face + QLatin1Char('b')
            << full.left(TextLimit::maxLength - 1);
        // Here the pair fills the last two allowed units, so it stays whole and only the "b" goes.
        QTest::newRow("a pair ending at the cut")
            << full.left(TextLimit::maxLength - 2) + face + QLatin1Char('b')
            << full.left(TextLimit::maxLength - 2) + face;
        QTest::newRow("15 MB in one line")
            << QString(15 << 20, QLatin1Char('x')) << QString(TextLimit::maxLength, QLatin1Char('x'));
    }
    void longWordingsAreCutToWhatTheCardsDraw()
    {
        QFETCH(QString, wording);
        QFETCH(QString, kept);
        // Built with QJsonObject so that the wording is escaped and encoded properly, whatever
        // characters it holds.
        const QJsonObject text{{QStringLiteral("text"), wording}};
        write(withText(QJsonDocument(text).toJson(QJsonDocument::Compact)));
        const WorkspaceStore::Loaded loaded = WorkspaceStore(path()).load();
        QCOMPARE(loaded.status, WorkspaceStore::Loaded::Status::read);
        QCOMPARE(loaded.workspace.texts.size(), 1);
        QCOMPARE(loaded.workspace.texts[0].text(), kept);
    }

    // The ranges the file is held to are the ones the settings' sliders offer.
    void theRangesAreTheSliders()
    {
        // Goes from a value to its slider step and back. 0 and 99 lie beyond what the slider
        // offers, so they land on its end steps, and those must equal the store's limits;
        // otherwise a value chosen in the settings could change on loading.
        QCOMPARE(WorkspaceStore::minFontSizeRatio,
                 TextSettingsItem::fontSizeRatio(TextSettingsItem::fontSizeStep(0)));
        QCOMPARE(WorkspaceStore::maxFontSizeRatio,
                 TextSettingsItem::fontSizeRatio(TextSettingsItem::fontSizeStep(99)));
        QCOMPARE(WorkspaceStore::maxOutlineWidth,
                 TextSettingsItem::outlineWidth(TextSettingsItem::outlineWidthStep(99)));
        QCOMPARE(TextSettingsItem::fontWeight(TextSettingsItem::fontWeightStep(99999)), 900);
    }

    void unusableFilesAreKeptAside_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<WorkspaceStore::Loaded::Status>("status");
        using Status = WorkspaceStore::Loaded::Status;
        QTest::newRow("cut short") << QByteArray("{\"version\": 1, \"texts\": [{\"te") << Status::unreadable;
        QTest::newRow("not JSON") << QByteArray("\x89PNG\r\n\x1a\n") << Status::unreadable;
        // A file of zero bytes is unreadable, not missing, so it is set aside like any other
        // broken file.
        QTest::newRow("empty") << QByteArray() << Status::unreadable;
        QTest::newRow("an array") << QByteArray("[1]") << Status::unreadable;
        QTest::newRow("no version") << QByteArray(R"({"cardSize": "tiny"})") << Status::unreadable;
        QTest::newRow("later version")
            << QByteArray(R"({"version": 2, "cardSize": "tiny"})") << Status::unreadable;
        // The counterpart of the two rows before it: the same setting with version 1 is read.
        QTest::newRow("read") << QByteArray(R"({"version": 1, "cardSize": "tiny"})") << Status::read;
    }
    void unusableFilesAreKeptAside()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(WorkspaceStore::Loaded::Status, status);
        write(bytes);
        const WorkspaceStore::Loaded loaded = WorkspaceStore(path()).load();
        QCOMPARE(loaded.status, status);
        // A usable file stays where it is, so the checks for a moved file do not apply to this
        // row.
        if (status == WorkspaceStore::Loaded::Status::read) {
            QCOMPARE(loaded.workspace.cardSize, CardSize::tiny);
            return;
        }
        QVERIFY(!loaded.error.isEmpty());
        // Nothing is rescued from an unusable file, not even a setting that could be made out: the
        // workspace is all defaults.
        QCOMPARE(loaded.workspace, SavedWorkspace());
        // Moved and not copied: the old path is free for the next save, and the bytes under the
        // new name are the ones that were written.
        QVERIFY(!QFileInfo::exists(path()));
        QFile aside(path() + ".unreadable");
        QVERIFY(aside.open(QIODevice::ReadOnly));
        QCOMPARE(aside.readAll(), bytes);
    }

    void aFolderInItsPlaceIsKeptAsideAndNeverOpened()
    {
        // Makes a directory that is itself called workspace.json, where the store expects a file.
        QVERIFY(QDir().mkpath(path()));
        WorkspaceStore store(path());
        QCOMPARE(store.load().status, WorkspaceStore::Loaded::Status::unreadable);
        QVERIFY(QFileInfo(path() + ".unreadable").isDir());
        // Works only because load() has renamed the folder; with a folder still at that path the
        // file could not be put there.
        QVERIFY(store.save(everyFieldChanged()));
        QCOMPARE(store.load().workspace, everyFieldChanged());
    }

    void noFileIsTheFirstStart()
    {
        const WorkspaceStore::Loaded loaded = WorkspaceStore(path()).load();
        QCOMPARE(loaded.status, WorkspaceStore::Loaded::Status::missing);
        QCOMPARE(loaded.workspace, SavedWorkspace());
        // Loading creates nothing, not even the config folder.
        QVERIFY(!QFileInfo::exists(QFileInfo(path()).absolutePath()));
    }

    void aFailedWriteLeavesTheLastSave()
    {
        WorkspaceStore store(path());
        QVERIFY(store.save(everyFieldChanged()));
        // A folder the temporary file cannot be made in.
        WorkspaceStore blocked(QStringLiteral("/dev/null/workspace.json"));
        QString error;
        // /dev/null is a device and not a folder, so nothing can be created below it, whatever
        // rights the user running the test has.
        QVERIFY(!blocked.save({}, &error));
        QVERIFY(!error.isEmpty());
        QCOMPARE(store.load().workspace, everyFieldChanged());
    }

    void onlyTheLatestQueuedSaveIsWritten()
    {
        WorkspaceStore store(path());
        SavedWorkspace workspace;
        QList<QFuture<bool>> saves;
        // Asks for four saves without waiting for any, so later requests can arrive while an
        // earlier one is still pending.
        for (CardSize size : {CardSize::tiny, CardSize::medium, CardSize::small, CardSize::tiny}) {
            workspace.cardSize = size;
            saves.append(store.saveInBackground(workspace));
        }
        store.waitForSaves();
        // Each future must report success, whether its own workspace was written or a newer
        // request took its place.
        for (const QFuture<bool>& save : saves)
            QVERIFY(save.result());
        QCOMPARE(store.load().workspace.cardSize, CardSize::tiny);
    }
};

// As the class with Q_OBJECT is defined in this source file, its moc output is included after it.
GLYPHORA_TEST_MAIN(TestWorkspaceStore)
#include "tst_workspace_store.moc"
