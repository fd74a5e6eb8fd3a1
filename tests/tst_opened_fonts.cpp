/*
 * Builds small folders of real, damaged and unrelated files, opens them in a FontPreviewPageState
 * or a whole page, and checks the resulting cards, names, messages and saved workspace. The font
 * files are copies of an installed DejaVu Sans, so differences between cards come from their paths
 * and not from their glyphs. One temporary folder serves the whole class: each test writes under a
 * subfolder of its own, while "installed" stands for the system's fonts. Reading and style
 * preparation run on after the calls return, so the tests wait on the state before they compare.
 */
#include "core/favorites_manager.h"
#include "core/font_collection.h"
#include "core/font_file_names.h"
#include "core/opened_fonts.h"
#include "core/workspace_store.h"
#include "fake_documents_folder.h"
#include "fake_font_source.h"
#include "l10n/app_localizations.h"
#include "test_main.h"
#include "test_page.h"
#include "ui/drop/drag_drop_target.h"
#include "ui/grid/font_grid_view.h"
#include "ui/grid/font_list_model.h"
#include "ui/pages/font_preview_page.h"
#include "ui/settings/settings_panel.h"
#include "ui/widgets/message_bar.h"
#include "workspace/font_preview_page_state.h"

#include <QAccessible>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMimeData>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QToolButton>
#include <QUrl>

namespace {

// Fixed paths rather than a lookup: initTestCase skips the whole class without the first file, and
// only the collection tests skip without the second.
const QString dejaVu = QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
const QString notoCollection = QStringLiteral("/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc");

// Copies a file and creates the folders above the target. QFile::copy refuses to overwrite, so a
// second put to the same target returns false; tests therefore need target paths of their own
// within the shared folder.
bool put(const QString& source, const QString& target)
{
    QDir().mkpath(QFileInfo(target).absolutePath());
    return QFile::copy(source, target);
}

// Replaces whatever the file held, and reports success only if the number of bytes accepted equals
// the number given. An empty array gives an empty file and still returns true, which the "empty"
// rows below depend on.
bool write(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

} // namespace

// Font files opened to preview without installing them, and the faces of collections.
class TestOpenedFonts : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    // Kept apart from m_dir, so that nothing stored in the documents folder turns up among the
    // font files the tests gather.
    QTemporaryDir m_documents;
    std::unique_ptr<FakeDocumentsFolder> m_folder;
    std::unique_ptr<FavoritesManager> m_favorites;
    std::unique_ptr<FontManager> m_installed;
    // Declared last and so destroyed first: the state holds plain pointers to the favorites and
    // the font manager above it.
    std::unique_ptr<FontPreviewPageState> m_state;

    QString path(const QString& name) const { return m_dir.filePath(name); }

    // The workspace over the fonts installed in the folder "installed", each read by the font loader.
    FontPreviewPageState& makeState(std::shared_ptr<WorkspaceStore> store = {})
    {
        // The old manager is destroyed here, before the old state is replaced, while that state's
        // font source still points at it. A test that calls makeState twice has to reset m_state
        // in between.
        m_installed = std::make_unique<FontManager>(QStringList{path("installed")});
        m_state = std::make_unique<FontPreviewPageState>(FontPreviewPageState::Dependencies{
            .fontSource = [fonts = m_installed.get()](
                              std::optional<FontCategory> category) { return fonts->getFonts(category); },
            .favoritesManager = m_favorites.get(),
            .defaultImageResource = ":/missing.png",
            .workspaceStore = std::move(store)});
        // Starts the loading and returns before it is done; callers wait for settled() before they
        // compare lists.
        m_state->setUp();
        return *m_state;
    }
    // True once the list is loaded, no styles are being prepared, and there are as many styles as
    // fonts. The last condition covers the moment when new names are listed but their styles are
    // not there yet: 3 fonts with 1 style are not settled.
    bool settled() const
    {
        return !m_state->isLoading() && !m_state->isPreparingStyles() &&
               m_state->fontStyles().size() == m_state->fonts().size();
    }

private slots:
    void initTestCase()
    {
        // Messages and labels are compared as literal English text, so the language must not
        // depend on the machine.
        AppLocalizations::install(QLocale::English);
        if (!QFile::exists(dejaVu))
            QSKIP("fonts-dejavu-core is not installed");
        QVERIFY(put(dejaVu, path("installed/DejaVuSans.ttf")));
    }

    void init()
    {
        m_folder = std::make_unique<FakeDocumentsFolder>(m_documents.path());
        m_favorites = std::make_unique<FavoritesManager>(m_folder.get());
    }
    // The state goes before the next init() replaces the favorites and the folder it was built on.
    void cleanup() { m_state.reset(); }

    void foldersAreReadWithSubfoldersAndOtherFilesCounted()
    {
        QVERIFY(put(dejaVu, path("Pack/Alpha.ttf")));
        QVERIFY(put(dejaVu, path("Pack/sub/deeper/Beta.OTF")));
        // Four bytes are no usable font, yet the file is expected among the cards: gathering does
        // not prove that a file can be drawn. Failures are told later, when the faces are loaded.
        QVERIFY(write(path("Pack/sub/Gamma.woff2"), "wOF2"));
        QVERIFY(write(path("Pack/readme.txt"), "read me"));
        QVERIFY(write(path("Pack/sub/preview.png"), "png"));

        // Alpha.ttf is reached through its folder and by its own path, and gone.ttf does not
        // exist.
        const OpenedFonts::Gathered gathered =
            OpenedFonts::gather({path("Pack"), path("Pack/Alpha.ttf"), path("gone.ttf")});
        QStringList names;
        for (const FontFileCard& card : gathered.cards)
            names.append(card.name);
        // The order in which the folder is walked is not part of this check.
        names.sort();
        QCOMPARE(names, (QStringList{"Alpha", "Beta", "Gamma"}));
        // A file reached twice is opened once.
        QCOMPARE(gathered.files.size(), 3);
        // These are readme.txt and preview.png; the path that does not exist is reported under
        // missing and not counted here.
        QCOMPARE(gathered.notFonts, 2);
        QCOMPARE(gathered.missing, QStringList{path("gone.ttf")});
    }

    // The name is the file's base name with family and style in brackets. "Regular" adds nothing
    // and is dropped, and with no family and no style the brackets go too, so "x.ttc" becomes
    // plain "x".
    void faceName_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QString>("family");
        QTest::addColumn<QString>("style");
        QTest::addColumn<QString>("name");
        QTest::newRow("regular style left out") << "msgothic.ttc"
                                                << "MS PGothic"
                                                << "Regular"
                                                << "msgothic (MS PGothic)";
        QTest::newRow("other style kept") << "Pack.OTC"
                                          << "Noto Sans"
                                          << "Bold"
                                          << "Pack (Noto Sans Bold)";
        QTest::newRow("no names: the file's") << "x.ttc"
                                              << ""
                                              << ""
                                              << "x";
    }
    void faceName()
    {
        QFETCH(QString, fileName);
        QFETCH(QString, family);
        QFETCH(QString, style);
        QFETCH(QString, name);
        QCOMPARE(FontFileNames::faceName(fileName, family, style), name);
    }

    void collectionFacesAreCardsOfTheirOwn()
    {
        if (!QFile::exists(notoCollection))
            QSKIP("fonts-noto-cjk is not installed");
        const QList<FontFileCard> cards = FontCollection::cards(notoCollection);
        // A single card would let the index and uniqueness checks below pass without proving
        // anything.
        QVERIFY(cards.size() > 1);
        QSet<QString> names;
        for (int i = 0; i < cards.size(); ++i) {
            // The position in the list is the face's index in the file, which is what later
            // selects the face to draw.
            QCOMPARE(cards[i].faceIndex, i);
            QVERIFY2(cards[i].name.startsWith("NotoSansCJK-Regular (Noto Sans "), qPrintable(cards[i].name));
            names.insert(cards[i].name);
        }
        // The set drops duplicates, so equal sizes mean that no two faces share a name. Styles are
        // looked up by name, and two equal names would show one face twice.
        QCOMPARE(names.size(), cards.size());
        // Not a font at all: no cards, no crash.
        QVERIFY(write(path("broken.ttc"), "ttcf but nothing more"));
        // The content starts like a collection but ends before any table, so the reader has to
        // notice the end of the data.
        QVERIFY(FontCollection::cards(path("broken.ttc")).isEmpty());
    }

    void openedFontsComeFirstMarkedAndApartFromInstalledNames()
    {
        QVERIFY(put(dejaVu, path("Drop/DejaVuSans.ttf")));
        QVERIFY(put(dejaVu, path("Drop/Zeta.ttf")));
        QVERIFY(write(path("Drop/notes.txt"), "notes"));
        FontPreviewPageState& state = makeState();
        // The installed list must be complete first; otherwise the wait for three fonts below
        // could mix up the first load with the opening.
        QVERIFY(QTest::qWaitFor([&] { return settled(); }));
        QCOMPARE(state.fonts(), QStringList{"DejaVuSans"});

        QSignalSpy messages(&state, &FontPreviewPageState::message);
        state.openFonts({path("Drop")});
        // Two opened fonts and one installed make 3. Waiting for the number as well matters
        // because settled() may still be true just after openFonts returns.
        QVERIFY(QTest::qWaitFor([&] { return state.fonts().size() == 3 && settled(); }));
        // The clash keeps the installed name for the installed family; the opened one names its folder.
        QCOMPARE(state.fonts(), (QStringList{"DejaVuSans (Drop)", "Zeta", "DejaVuSans"}));
        QVERIFY(state.isOpened("DejaVuSans (Drop)"));
        QVERIFY(state.isOpened("Zeta"));
        QVERIFY(!state.isOpened("DejaVuSans"));
        // The shown name carries the folder, but it still leads back to the unchanged path of the
        // file.
        QCOMPARE(state.fontFile("DejaVuSans (Drop)"), path("Drop/DejaVuSans.ttf"));
        QCOMPARE(state.fontStyles().value("Zeta").filePath, path("Drop/Zeta.ttf"));
        // Drop holds two fonts and notes.txt, which gives one message for the whole opening and
        // not one for each file.
        QCOMPARE(messages.count(), 1);
        QCOMPARE(messages[0][0].toString(), QStringLiteral("1 file was not a font"));

        // Search and category reach them like any other card.
        state.setSearchText("zet");
        // Searching only filters what is loaded, so the result is compared without waiting; the
        // lower-case "zet" finds "Zeta". Changing the category loads the list anew and needs the
        // wait below.
        QCOMPARE(state.displayedFonts(), QStringList{"Zeta"});
        state.setSearchText({});
        state.setCategory(FontCategory::sansSerif);
        QVERIFY(QTest::qWaitFor([&] { return !state.isLoading(); }));
        // Zeta.ttf has the same bytes as the other two files, so it is the name, not the glyphs,
        // that leaves it out of the sans-serif category.
        QCOMPARE(state.fonts(), (QStringList{"DejaVuSans (Drop)", "DejaVuSans"}));
        state.setCategory(FontCategory::all);
        QVERIFY(QTest::qWaitFor([&] { return !state.isLoading(); }));

        state.closeOpenedFonts();
        // Closing takes effect at once: no wait stands between the call and this comparison.
        QCOMPARE(state.fonts(), QStringList{"DejaVuSans"});
        QVERIFY(!state.isOpened("Zeta"));
    }

    // A file the installed list already has, opened on its own or with its folder, is its installed card.
    void anInstalledFileOpenedIsItsInstalledCard()
    {
        FontPreviewPageState& state = makeState();
        QVERIFY(QTest::qWaitFor([&] { return settled(); }));
        QCOMPARE(state.fonts(), QStringList{"DejaVuSans"});
        state.openFonts({path("installed/DejaVuSans.ttf")});
        // Success here means that the list does not change, so its size gives nothing to wait for;
        // the end of reading does.
        QVERIFY(QTest::qWaitFor([&] { return !state.openedFonts().isReading(); }));
        QCOMPARE(state.fonts(), QStringList{"DejaVuSans"});
        QVERIFY(!state.isOpened("DejaVuSans"));
        QVERIFY(state.openedFonts().names().isEmpty());
        state.openFonts({path("installed")});
        QVERIFY(QTest::qWaitFor([&] { return !state.openedFonts().isReading(); }));
        QCOMPARE(state.fonts(), QStringList{"DejaVuSans"});
        // The names are checked besides the list, since an opened entry hidden behind the
        // installed card would leave the list looking right.
        QVERIFY(state.openedFonts().names().isEmpty());
        // Another copy of the same face elsewhere is still a card of its own.
        QVERIFY(put(dejaVu, path("Elsewhere/DejaVuSans.ttf")));
        state.openFonts({path("Elsewhere/DejaVuSans.ttf")});
        QVERIFY(QTest::qWaitFor([&] { return state.fonts().size() == 2; }));
        QVERIFY(state.isOpened("DejaVuSans (Elsewhere)"));
    }

    // Paths given at start are read while the installed list loads: the list arrives first, yet the screen
    // gets one list holding both, never the installed cards alone and then another list.
    void filesOpenedAtStartJoinTheFirstList()
    {
        QVERIFY(put(dejaVu, path("Start/Zeta.ttf")));
        FakeFontSource installed;
        // A state of its own in place of makeState, because the test has to decide when the
        // installed list arrives. The style preparer returns at once with a style that holds only
        // the path, so no font is loaded.
        FontPreviewPageState state(FontPreviewPageState::Dependencies{
            .fontSource = installed.source(),
            .favoritesManager = m_favorites.get(),
            .stylePreparer = [](const QString& file, QString*) { return std::optional(TextStyle{file}); },
            .defaultImageResource = ":/missing.png"});
        QList<QStringList> shown;
        // Records what the screen would show: only changes of the fonts, only while nothing is
        // loading, and only if the list differs from the last one recorded. A second signal with
        // the same list therefore adds no entry, but an early list of installed fonts alone would.
        connect(&state, &FontPreviewPageState::changed, this, [&](FontPreviewPageState::Aspects aspects) {
            if ((aspects & FontPreviewPageState::Fonts) && !state.isLoading() &&
                (shown.isEmpty() || shown.last() != state.displayedFonts()))
                shown.append(state.displayedFonts());
        });
        state.setUp();
        // The installed list is answered before the files are opened, and no event loop runs
        // between the two calls.
        installed.finishLast({"Installed Serif"});
        state.openFonts({path("Start")});
        QVERIFY(QTest::qWaitFor([&] { return !state.isLoading() && !state.openedFonts().isReading(); }));
        // One recorded list with two names, not two lists: the opened font comes first, then the
        // installed one.
        QCOMPARE(shown, (QList<QStringList>{{"Zeta", "Installed Serif"}}));

        // Closing them while they are read still shows the installed list.
        state.initializeFonts();
        installed.finishLast({"Installed Serif"});
        state.openFonts({path("Start")});
        // Closing follows in the same turn of the event loop, so the reading has had no chance to
        // deliver anything. The load that was held back for it must still end, or the wait below
        // would time out.
        state.closeOpenedFonts();
        QVERIFY(QTest::qWaitFor([&] { return !state.isLoading() && !state.openedFonts().isReading(); }));
        QCOMPARE(state.fonts(), QStringList{"Installed Serif"});
    }

    void onlyNonFontsAreToldInOneLine()
    {
        QVERIFY(write(path("Junk/a.txt"), "a"));
        QVERIFY(write(path("Junk/b/c.pdf"), "c"));
        QVERIFY(write(path("Junk/b/d.zip"), "d"));
        FontPreviewPageState& state = makeState();
        // The spy has to be connected before openFonts, or a message sent early would be missed.
        QSignalSpy messages(&state, &FontPreviewPageState::message);
        state.openFonts({path("Junk")});
        QVERIFY(messages.wait());
        QCOMPARE(messages.count(), 1);
        // The files lie at two depths and have three different suffixes, yet they are added up in
        // one plural sentence; the single-file wording is checked in the test above.
        QCOMPARE(messages[0][0].toString(), QStringLiteral("3 files were not fonts"));
        QVERIFY(state.openedFonts().isEmpty());
    }

    // Font files that cannot be opened get no card, and the window says so once for all opened together.
    void fontFilesThatFailAreToldInOneMessage_data()
    {
        QTest::addColumn<QStringList>("good");
        QTest::addColumn<QStringList>("broken"); // "empty…" has no bytes, "cut…" is a font cut short
        QTest::addColumn<QStringList>("other");  // not font files at all
        QTest::addColumn<QString>("message");
        QTest::addColumn<QLocale::Language>("language");
        QTest::newRow("one among good ones")
            << QStringList{"Alpha.ttf", "Beta.ttf"} << QStringList{"cut.ttf"} << QStringList()
            << "cut.ttf could not be opened as a font" << QLocale::English;
        // The row lists b.otf first, but the message names empty.ttf: the first file goes by path
        // order, where "a/empty.ttf" precedes "b.otf", and it is shown without its folder.
        QTest::newRow("several") << QStringList{"Alpha.ttf"}
                                 << QStringList{"b.otf", "a/empty.ttf", "c.woff2", "d.ttc"} << QStringList()
                                 << "4 font files could not be opened (first: empty.ttf)" << QLocale::English;
        // The failure takes the place of the note about files that are not fonts: notes.txt is not
        // mentioned and gets no message of its own.
        QTest::newRow("with files that are not fonts")
            << QStringList{"Alpha.ttf"} << QStringList{"cut.otf"} << QStringList{"notes.txt"}
            << "cut.otf could not be opened as a font" << QLocale::English;
        QTest::newRow("in Japanese")
            << QStringList{"Alpha.ttf"} << QStringList{"b.otf", "a.ttf"} << QStringList()
            << QString::fromUtf8("2 件のフォントファイルを開けませんでした（最初のファイル: a.ttf）")
            << QLocale::Japanese;
        QTest::newRow("one in Japanese")
            << QStringList{"Alpha.ttf"} << QStringList{"cut.ttf"} << QStringList()
            << QString::fromUtf8("cut.ttf をフォントとして開けませんでした") << QLocale::Japanese;
    }
    void fontFilesThatFailAreToldInOneMessage()
    {
        QFETCH(QStringList, good);
        QFETCH(QStringList, broken);
        QFETCH(QStringList, other);
        QFETCH(QString, message);
        QFETCH(QLocale::Language, language);
        AppLocalizations::install(language);
        // A failing QVERIFY or QCOMPARE returns from the function, so only a guard brings English
        // back for the tests that follow.
        const auto english = qScopeGuard([] { AppLocalizations::install(QLocale::English); });
        // Every row gets a folder named after its tag, because the files of earlier rows stay in
        // m_dir and would be opened and counted too.
        const QString folder = path(QStringLiteral("Mixed %1").arg(QTest::currentDataTag()));
        QFile font(dejaVu);
        QVERIFY(font.open(QIODevice::ReadOnly));
        const QByteArray bytes = font.readAll();
        for (const QString& name : good)
            QVERIFY(put(dejaVu, folder + "/" + name));
        for (const QString& name : broken) {
            const QString file = QFileInfo(name).fileName();
            // The name chooses the damage: "empty" has no bytes, "cut" keeps the first third of a
            // real font with a valid beginning, and other names hold plain text under a font's
            // suffix.
            QVERIFY(write(folder + "/" + name, file.startsWith("empty") ? QByteArray()
                                               : file.startsWith("cut") ? bytes.left(bytes.size() / 3)
                                                                        : QByteArray("not a font")));
        }
        for (const QString& name : other)
            QVERIFY(write(folder + "/" + name, "notes"));

        FontPreviewPageState& state = makeState();
        // Lets the installed font finish loading first, so that the spy below hears only what the
        // opened folder causes.
        QVERIFY(QTest::qWaitFor([&] { return settled(); }));
        QSignalSpy messages(&state, &FontPreviewPageState::message);
        state.openFonts({folder});
        QVERIFY(messages.wait());
        // The wait above ends with the first message; this one lets the remaining work finish, so
        // that a second message would be counted.
        QVERIFY(QTest::qWaitFor([&] { return !state.openedFonts().isReading() && settled(); }));
        QCOMPARE(messages.count(), 1);
        QCOMPARE(messages[0][0].toString(), message);
        QStringList opened;
        for (const QString& name : good)
            opened.append(QFileInfo(name).completeBaseName());
        // The opened fonts stand before the installed one and in the row's order. Broken files
        // leave no card behind.
        QCOMPARE(state.fonts(), opened + QStringList{"DejaVuSans"});
        // Broken files are dropped from the opened files as well, not just from the cards.
        QCOMPARE(state.openedFonts().files().size(), good.size());
    }

    void openedFilesAreKeptWithTheWorkspace()
    {
        QVERIFY(put(dejaVu, path("Kept/Kept One.ttf")));
        QVERIFY(put(dejaVu, path("Kept/Kept Two.ttf")));
        const auto store = std::make_shared<WorkspaceStore>(path("workspace.json"));
        {
            // The reference is valid only until the reset at the end of this block, and the block
            // keeps it from being used afterwards.
            FontPreviewPageState& state = makeState(store);
            state.openFonts({path("Kept")});
            QVERIFY(QTest::qWaitFor([&] { return !state.openedFonts().isEmpty(); }));
            state.setIncludeFontCollections(true);
            state.saveNow();
            // Ends the first session before the next makeState replaces the manager; only the
            // store is carried over.
            m_state.reset();
        }
        // One file disappears between the sessions, as when a user deletes it while the program is
        // closed.
        QVERIFY(QFile::remove(path("Kept/Kept Two.ttf")));
        FontPreviewPageState& state = makeState(store);
        // Compared without waiting: the saved switch is restored during setUp, while the files
        // still have to be read.
        QVERIFY(state.includesFontCollections());
        QVERIFY(QTest::qWaitFor([&] { return state.isOpened("Kept One") && settled(); }));
        // The missing file also leaves the list of opened files, and the other one is still
        // opened.
        QCOMPARE(state.openedFonts().files(), QStringList{path("Kept/Kept One.ttf")});
        QVERIFY(!state.fonts().contains("Kept Two"));
    }

    void installedCollectionsAreListedOnlyWhenSwitchedOn()
    {
        if (!QFile::exists(notoCollection))
            QSKIP("fonts-noto-cjk is not installed");
        // A link makes the collection part of the installed folder without copying its data.
        QVERIFY(QFile::link(notoCollection, path("installed/NotoSansCJK-Regular.ttc")));
        FontPreviewPageState& state = makeState();
        QVERIFY(QTest::qWaitFor([&] { return settled(); }));
        QCOMPARE(state.fonts(), QStringList{"DejaVuSans"});

        state.setIncludeFontCollections(true);
        // More than two means DejaVuSans and at least two faces of the collection, so one card for
        // the whole file would not do.
        QVERIFY(QTest::qWaitFor([&] { return state.fonts().size() > 2 && settled(); }));
        const QString jp = QStringLiteral("NotoSansCJK-Regular (Noto Sans CJK JP)");
        QVERIFY2(state.fonts().contains(jp), qPrintable(state.fonts().join(", ")));
        // Faces of an installed collection are installed fonts, although their names have the form
        // "file (face)".
        QVERIFY(!state.isOpened(jp));
        // Each face is drawn from its own face of the file.
        QSet<int> faces;
        for (const QString& family : state.fonts()) {
            if (family.startsWith("NotoSansCJK"))
                faces.insert(state.fontStyles().value(family).faceIndex);
        }
        // One less for DejaVuSans, which is not part of the collection. If two cards shared a face
        // index, the set would be smaller than the number of cards.
        QCOMPARE(faces.size(), state.fonts().size() - 1);

        state.setIncludeFontCollections(false);
        QVERIFY(QTest::qWaitFor([&] { return !state.isLoading(); }));
        QCOMPARE(state.fonts(), QStringList{"DejaVuSans"});
        // The folder is shared by the whole class, and other tests expect DejaVuSans to be the
        // only installed font.
        QFile::remove(path("installed/NotoSansCJK-Regular.ttc"));
    }

    void droppedFontShowsItsCardAsNotInstalled()
    {
        QVERIFY(put(dejaVu, path("Dropped/Dropped Sans.ttf")));
        FakeFontSource installed;
        auto page = TestPage::show(installed, m_favorites.get());
        installed.finishLast({"Installed Serif"});
        // isVisibleTo asks whether the button would show if its page did, so the answer does not
        // depend on the window itself.
        QVERIFY(!page->closeOpenedFontsButton()->isVisibleTo(page.get()));

        QMimeData mimeData;
        mimeData.setUrls({QUrl::fromLocalFile(path("Dropped/Dropped Sans.ttf"))});
        // The events go to the viewport, the widget under the pointer in a scrolling view, and not
        // to the page. The drop therefore has to be handled from there.
        QWidget* grid = page->grid()->viewport();
        QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &mimeData, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(grid, &enter);
        // A drag that is not accepted on entering would get no drop from the system.
        QVERIFY(enter.isAccepted());
        QCOMPARE(page->dropTarget()->findChild<QLabel*>("dropText")->text(),
                 QStringLiteral("Drop fonts to preview them"));
        QDropEvent drop(QPointF(12, 12), Qt::CopyAction, &mimeData, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(grid, &drop);
        QVERIFY(drop.isAccepted());

        FontListModel* model = page->fontList();
        QVERIFY(QTest::qWaitFor([&] { return model->rowCount() == 2; }));
        // The dropped font takes the first row and the installed one moves to the second; the
        // checks below tell them apart by that order.
        QCOMPARE(model->family(0), QStringLiteral("Dropped Sans"));
        QVERIFY(model->isNotInstalled(0));
        QVERIFY(!model->isNotInstalled(1));
        QVERIFY(page->closeOpenedFontsButton()->isVisibleTo(page.get()));
        // The header carries the label, and the card's accessible name says it too.
        const FontPreviewCard card = page->grid()->card(0);
        QVERIFY(card.props().isNotInstalled);
        // Any cell will do, since the label and the name are laid out within the rectangle passed
        // in.
        const QRect cell(0, 0, 400, 300);
        QVERIFY(card.notInstalledRect(cell).width() > 0);
        // The name has to end before the label starts, so the two never overlap in this cell.
        QVERIFY(card.nameRect(cell).right() < card.notInstalledRect(cell).left());
        QAccessibleInterface* list = QAccessible::queryAccessibleInterface(page->grid());
        QVERIFY(list);
        QAccessibleInterface* first = list->child(0);
        QVERIFY(first);
        QCOMPARE(first->text(QAccessible::Name), QStringLiteral("Dropped Sans, not installed"));

        page->closeOpenedFontsButton()->click();
        // The click removes the card and hides the button at once, so neither comparison waits.
        QCOMPARE(model->rowCount(), 1);
        QVERIFY(!page->closeOpenedFontsButton()->isVisibleTo(page.get()));
    }

    void collectionsSwitchInTheSettingsPanel()
    {
        FakeFontSource installed;
        auto page = TestPage::show(installed, m_favorites.get());
        installed.finishLast({"Installed Serif"});
        auto* box = page->settingsPanel()->findChild<QCheckBox*>("includeFontCollections");
        QVERIFY(box);
        QCOMPARE(box->text(), QStringLiteral("Include font collections"));
        QVERIFY(!box->isChecked());
        // Counted just before the click, so the requests made while the page was built do not
        // matter.
        const std::size_t loads = installed.requests.size();
        box->click();
        QVERIFY(page->state().includesFontCollections());
        // The list is read again, with the collections' faces.
        QCOMPARE(installed.requests.size(), loads + 1);
        // The other direction: a change made in the state, not by a click, has to reach the box
        // too.
        page->state().setIncludeFontCollections(false);
        QVERIFY(!box->isChecked());
    }
};

GLYPHORA_TEST_MAIN(TestOpenedFonts)
#include "tst_opened_fonts.moc"
