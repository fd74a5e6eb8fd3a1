/*
 * Tests FontPreviewPageState without a window: loading and ordering the families, preparing their
 * styles, favourites, compare mode, search, preview texts and the background image. Most tests use
 * a fake font source and play its part: a call on the state opens a request, the test answers it,
 * and the result reaches the state through the event loop. An answer is therefore followed by a
 * QTRY check before the list is read, unless a later load is meant to replace it. A few tests use
 * real font files in a temporary folder, where file size and time decide what is read again. The
 * state holds raw pointers to its helpers, so it is destroyed before them.
 */
#include "core/background_image_loader.h"
#include "core/favorites_manager.h"
#include "fake_documents_folder.h"
#include "fake_font_source.h"
#include "test_main.h"
#include "ui/grid/font_list_model.h"
#include "workspace/font_preview_page_state.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImage>
#include <QMutex>
#include <QScopeGuard>
#include <QSemaphore>
#include <QSignalSpy>

namespace {

// Already in name order, so any other order seen in a test was made by the state.
const QStringList abcd{"A", "B", "C", "D"};

// Every family has a style, except those whose file name says "broken".
std::optional<TextStyle> fakeStyle(const QString& path, QString* error)
{
    // The error is written only on failure; it comes back as the end of the warning "Error loading
    // font broken: Not a font file" that tests announce.
    if (path.contains("broken")) {
        *error = "Not a font file";
        return std::nullopt;
    }
    TextStyle style;
    style.filePath = path;
    return style;
}

} // namespace

class TestFontPreviewPageState : public QObject {
    Q_OBJECT

    QTemporaryDir m_documents;
    // Members are destroyed in reverse order, so the state goes before the two managers it points
    // to, and the favourites manager before its folder.
    std::unique_ptr<FakeDocumentsFolder> m_folder;
    std::unique_ptr<FavoritesManager> m_favorites;
    FakeFontSource m_fonts;
    // Filled only by makeFileState; it must outlive the state, whose font source captures a raw
    // pointer to it.
    std::unique_ptr<FontManager> m_fileFonts;
    std::unique_ptr<FontPreviewPageState> m_state;

    // Builds and sets up a state on the fake source. The default image is a resource that does not
    // exist, so the background stays empty and no picture affects the test. The reference is valid
    // until m_state is replaced or cleanup runs.
    FontPreviewPageState& makeState()
    {
        m_state = std::make_unique<FontPreviewPageState>(
            FontPreviewPageState::Dependencies{.fontSource = m_fonts.source(),
                                               .favoritesManager = m_favorites.get(),
                                               .stylePreparer = fakeStyle,
                                               .defaultImageResource = ":/missing.png"});
        // Starts the first load, which is request 0 in the tests.
        m_state->setUp();
        return *m_state;
    }
    // Marks or unmarks family and returns once the state has acted on the written file (sorting by name:
    // its second report of the favourites, after the one at once).
    static void toggleFavoriteAndWait(FontPreviewPageState& state, const QString& family)
    {
        // The spy has to exist before the toggle, or the report made at once would be missed and
        // the count would never reach two.
        QSignalSpy changed(&state, &FontPreviewPageState::changed);
        // Counts anew at each poll, and takes only signals whose aspects include Favorites, since
        // other changes may be reported meanwhile.
        const auto favoriteReports = [&] {
            return std::count_if(changed.cbegin(), changed.cend(), [](const QList<QVariant>& signal) {
                return signal.at(0).value<FontPreviewPageState::Aspects>().testFlag(
                    FontPreviewPageState::Favorites);
            });
        };
        // waitForFinished blocks without running the event loop; the second report is delivered
        // while QTRY_COMPARE polls.
        state.toggleFavorite(family).waitForFinished();
        QTRY_COMPARE(favoriteReports(), 2);
    }
    // Over the fonts of a real folder, each read by the font file loader.
    FontPreviewPageState& makeFileState(const QString& folder)
    {
        // Kept in a member because the font source below captures only a pointer to it.
        m_fileFonts = std::make_unique<FontManager>(QStringList{folder});
        // No stylePreparer is given, so the state falls back to its own, which reads the font
        // files.
        m_state = std::make_unique<FontPreviewPageState>(FontPreviewPageState::Dependencies{
            .fontSource = [fonts = m_fileFonts.get()](
                              std::optional<FontCategory> category) { return fonts->getFonts(category); },
            .favoritesManager = m_favorites.get(),
            .defaultImageResource = ":/missing.png"});
        m_state->setUp();
        return *m_state;
    }
    void waitForStyles()
    {
        // Passes at once when nothing is being prepared, so it says something only after a load's
        // list has arrived. A timeout returns from this helper alone; the calling test goes on
        // with the failure recorded.
        QVERIFY(QTest::qWaitFor([this] { return !m_state->isPreparingStyles(); }));
    }

private slots:
    void init()
    {
        m_folder = std::make_unique<FakeDocumentsFolder>(m_documents.path());
        m_favorites = std::make_unique<FavoritesManager>(m_folder.get());
        // The source is shared by the tests; clearing it makes indexes such as finish(0) and
        // fail(1) count from the start of each test.
        m_fonts.requests.clear();
        QFile::remove(m_documents.filePath("favorites.json"));
    }
    // Drops the state while the managers and the source it was given still exist.
    void cleanup() { m_state.reset(); }

    void initialState()
    {
        FontPreviewPageState& state = makeState();
        // The request made by setUp has no answer yet, so the state is loading from the start.
        QVERIFY(state.isLoading());
        QVERIFY(state.isSettingsPanelOpen());
        QCOMPARE(state.cardSize(), CardSize::small);
        QCOMPARE(state.sortType(), FontSortType::name);
        QCOMPARE(state.selectedCategory(), FontCategory::all);
        QVERIFY(!state.isCompareMode());
        QVERIFY(state.selectedFonts().isEmpty());
        QVERIFY(state.backgroundImage().isNone());
        QCOMPARE(state.previewTexts().size(), 2);
        QCOMPARE(m_fonts.requests.size(), 1u);

        m_fonts.finishLast(abcd);
        QTRY_VERIFY(!state.isLoading());
        QCOMPARE(state.fonts(), abcd);
        waitForStyles();
        QCOMPARE(state.fontStyles().size(), 4);
    }

    // Faces are prepared for the cards on screen and a couple of screens around them only; the rest once
    // they are scrolled near, and a search narrows what is near.
    void stylesArePreparedNearTheCardsOnScreen()
    {
        QStringList families;
        // Four padded digits make name order the same as number order, so F1500 stands at index
        // 1500.
        for (int i = 0; i < 2000; ++i)
            families << QStringLiteral("F%1").arg(i, 4, 10, QLatin1Char('0'));
        FontPreviewPageState& state = makeState();
        m_fonts.finishLast(families);
        QTRY_VERIFY(!state.isLoading());
        waitForStyles();
        const QSet<QString> atStart(state.fontStyles().keyBegin(), state.fontStyles().keyEnd());
        // Compared with a prefix of the same length: whatever the exact number is, the styles
        // prepared first must be an unbroken run from the top of the list.
        QCOMPARE(atStart, QSet<QString>(families.begin(), families.begin() + atStart.size()));
        QVERIFY2(atStart.size() < 300, qPrintable(QString::number(atStart.size())));

        // Reports F1500 to F1511 as the families on screen, as after a long scroll.
        state.prioritizeStyles(families.mid(1500, 12));
        waitForStyles();
        QVERIFY(state.fontStyles().contains("F1500") && state.fontStyles().contains("F1511"));
        // F1410 is 90 places before the first of them and F1600 is 89 after the last, both near
        // enough; F1000, 500 places before, is not.
        QVERIFY(state.fontStyles().contains("F1410") && state.fontStyles().contains("F1600"));
        QVERIFY(!state.fontStyles().contains("F1000"));

        // The search leaves the hundred families F1900 to F1999, so the last one is now near the
        // top of the list without being reported as on screen.
        state.setSearchText("F19");
        waitForStyles();
        QVERIFY(state.fontStyles().contains("F1999"));
    }

    void defaultImageArrivesAsBytes()
    {
        m_state = std::make_unique<FontPreviewPageState>(
            FontPreviewPageState::Dependencies{.fontSource = m_fonts.source(),
                                               .favoritesManager = m_favorites.get(),
                                               .stylePreparer = fakeStyle});
        m_state->setUp();
        // The default image is not there when setUp returns; it arrives later through the event
        // loop.
        QVERIFY(m_state->backgroundImage().isNone());
        QTRY_COMPARE(m_state->backgroundImage().kind(), BackgroundImage::Kind::bytes);
        // A PNG file starts with these four bytes, so the state holds the encoded file and not
        // decoded pixels.
        QVERIFY(m_state->backgroundImage().bytes().startsWith("\x89PNG"));
    }

    void loadOrder_data()
    {
        QTest::addColumn<QStringList>("ticked");
        QTest::addColumn<bool>("favoritesFirst");
        QTest::addColumn<QStringList>("expected");
        // Ticked families lead in the order they were ticked, even against name order, and the
        // others follow by name.
        QTest::newRow("compare, B then A")
            << QStringList{"B", "A"} << false << QStringList{"B", "A", "C", "D"};
        // A ticked family comes before a favourite: B is ticked, C is a favourite, and A and D
        // follow by name.
        QTest::newRow("compare, favourite C") << QStringList{"B"} << true << QStringList{"B", "C", "A", "D"};
    }
    void loadOrder()
    {
        QFETCH(QStringList, ticked);
        QFETCH(bool, favoritesFirst);
        QFETCH(QStringList, expected);
        FontPreviewPageState& state = makeState();
        m_fonts.finishLast(abcd);
        if (favoritesFirst) {
            toggleFavoriteAndWait(state, "C");
            // A new sort type starts another load, so the list has to be answered again before the
            // favourite moves to the front.
            state.setSortType(FontSortType::favorites);
            m_fonts.finishLast(abcd);
            QTRY_COMPARE(state.fonts(), (QStringList{"C", "A", "B", "D"}));
        }
        // The load started here is never answered; the one from compare mode replaces it.
        state.setCategory(FontCategory::serif);
        for (const QString& family : ticked)
            state.setSelected(family, true);
        state.toggleCompareMode();
        // Compare mode lifts the category filter.
        QCOMPARE(m_fonts.requests.back().category, std::nullopt);
        m_fonts.finishLast(abcd);
        QTRY_COMPARE(state.fonts(), expected);
    }

    void theLoadStartedLastDecides()
    {
        FontPreviewPageState& state = makeState();
        state.setCategory(FontCategory::serif);
        // The second load finishes first and the first one after it, which is the order that could
        // let an outdated list win.
        m_fonts.finish(1, {"Serif"});
        m_fonts.finish(0, abcd);
        // The results arrive in the order the loads finished: the superseded one last.
        QTRY_VERIFY(!state.isLoading());
        // Gives the late result of the first load its chance to arrive, so that the check would
        // notice if it replaced the list.
        QCoreApplication::processEvents();
        QCOMPARE(state.fonts(), QStringList{"Serif"});
    }

    void failedLoadKeepsTheList()
    {
        FontPreviewPageState& state = makeState();
        m_fonts.finishLast(abcd);
        QTRY_COMPARE(state.fonts(), abcd);
        QSignalSpy messages(&state, &FontPreviewPageState::message);
        state.initializeFonts();
        // The warning must be announced before the failure that causes it.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^Error loading fonts: disk gone"));
        m_fonts.fail(1);
        QTRY_COMPARE(messages.size(), 1);
        QCOMPARE(messages[0][0].toString(), QStringLiteral("Failed to load fonts"));
        // The failed load leaves the state loading, with the earlier list still in place.
        QVERIFY(state.isLoading());
        QCOMPARE(state.fonts(), abcd);
    }

    void failedFamilyStaysOut()
    {
        FontPreviewPageState& state = makeState();
        QTest::ignoreMessage(QtWarningMsg, "Error loading font broken: Not a font file");
        m_fonts.finishLast({"A", "broken", "C"});
        QTRY_VERIFY(!state.isLoading());
        waitForStyles();
        // The broken family is in the list the source gave and is taken out only when its style
        // fails, so the styles are awaited first.
        QCOMPARE(state.fonts(), (QStringList{"A", "C"}));
        QVERIFY(state.failedFonts().contains("broken"));
        state.initializeFonts();
        m_fonts.finishLast({"A", "broken", "C"});
        QTRY_VERIFY(!state.isLoading());
        // No wait for styles this time: a family known to have failed is left out as soon as the
        // new list is taken over.
        QCOMPARE(state.fonts(), (QStringList{"A", "C"}));
        state.setCategory(FontCategory::other);
        m_fonts.finishLast({"broken"});
        QTRY_VERIFY(!state.isLoading());
        // A list with nothing but failed families ends the loading state and is simply empty.
        QCOMPARE(state.fonts(), QStringList{});
    }

    // A font read while it was still being copied fails and stays out while its file stays the same; once
    // the copy is complete, the next load (the folders changed) or Reload gives it its card.
    void halfWrittenFontShowsOnceComplete_data()
    {
        QTest::addColumn<bool>("reload");
        QTest::newRow("folders changed") << false;
        QTest::newRow("reload") << true;
    }
    void halfWrittenFontShowsOnceComplete()
    {
        QFETCH(bool, reload);
        // Needs the DejaVu fonts installed at this path; without them the test fails here rather
        // than being skipped.
        QFile source(QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"));
        QVERIFY(source.open(QIODevice::ReadOnly));
        const QByteArray font = source.readAll();
        QTemporaryDir folder;
        QFile file(folder.filePath("Half.ttf"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(font.left(font.size() / 2)), font.size() / 2);
        // Pushes the first half to disk while the file stays open, so the loader meets a file that
        // is cut short.
        file.flush();

        FontPreviewPageState& state = makeFileState(folder.path());
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^Error loading font Half: "));
        // The family goes by the file's base name: the content is DejaVu Sans, yet it is listed as
        // Half.
        QTRY_VERIFY(state.failedFonts().contains("Half"));
        waitForStyles();
        QCOMPARE(state.fonts(), QStringList{});

        // Unchanged, the file is not read again: a second failure would log a second line.
        QTest::failOnWarning(QRegularExpression("^Error loading font"));
        // The warning check set just above stays in force for the rest of the test, so it covers
        // this load and the one after the copy is complete.
        state.initializeFonts();
        QTRY_VERIFY(!state.isLoading());
        waitForStyles();
        QCOMPARE(state.fonts(), QStringList{});

        // The second part is the size minus the first half, which also fits an odd size: 7 bytes
        // are written as 3 and 4.
        QCOMPARE(file.write(font.mid(font.size() / 2)), font.size() - font.size() / 2);
        file.close();
        // The file has grown, so an ordinary load is enough to try it again; Reload has to give
        // the same result.
        reload ? state.reloadFonts() : state.initializeFonts();
        QTRY_COMPARE(state.fonts(), QStringList{"Half"});
        QTRY_VERIFY(state.fontStyles().contains("Half"));
        QVERIFY(!state.failedFonts().contains("Half"));
    }

    // Reload tries every failed file again, even one replaced by a file of the same size and time.
    void reloadTriesAFailedFileThatLooksTheSame()
    {
        QFile source(QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"));
        QVERIFY(source.open(QIODevice::ReadOnly));
        const QByteArray font = source.readAll();
        QTemporaryDir folder;
        QFile file(folder.filePath("Same.ttf"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Zeros in the length of the real font: a file that cannot be read as a font but has the
        // size of the one that replaces it.
        QCOMPARE(file.write(QByteArray(font.size(), '\0')), font.size());
        file.close();
        const QDateTime written = QFileInfo(file).lastModified();

        FontPreviewPageState& state = makeFileState(folder.path());
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^Error loading font Same: "));
        QTRY_VERIFY(state.failedFonts().contains("Same"));
        waitForStyles();

        // The same file is overwritten in place from its start, so its size does not change.
        QVERIFY(file.open(QIODevice::ReadWrite));
        QCOMPARE(file.write(font), font.size());
        // Set after the write, because writing moves the modification time forward by itself.
        QVERIFY(file.setFileTime(written, QFileDevice::FileModificationTime));
        file.close();
        state.initializeFonts();
        QTRY_VERIFY(!state.isLoading());
        waitForStyles();
        // With size and time unchanged, an ordinary load takes the file for the one that failed
        // and leaves it out.
        QCOMPARE(state.fonts(), QStringList{});

        // Reload does not rely on size and time, so the good file is read at last.
        state.reloadFonts();
        QTRY_COMPARE(state.fonts(), QStringList{"Same"});
        QTRY_VERIFY(state.fontStyles().contains("Same"));
    }

    // Fonts changed on disk (fontconfig indexing a folder, a family copied in or removed): the list is read
    // again behind the grid. The same list changes nothing, not even for a moment; a different one replaces
    // it without the loading state or an empty grid, and the families kept keep their faces.
    void refreshAfterAChangeOnDisk_data()
    {
        QTest::addColumn<QStringList>("before");
        QTest::addColumn<QStringList>("after");
        QTest::newRow("the same list") << abcd << abcd;
        QTest::newRow("one family added") << QStringList{"A", "B", "D"} << abcd;
        QTest::newRow("one family removed") << abcd << QStringList{"A", "C", "D"};
        QTest::newRow("one added, one removed") << QStringList{"B", "C", "D"} << QStringList{"A", "B", "C"};
    }
    void refreshAfterAChangeOnDisk()
    {
        QFETCH(QStringList, before);
        QFETCH(QStringList, after);
        FontPreviewPageState& state = makeState();
        m_fonts.finishLast(before);
        QTRY_VERIFY(!state.isLoading());
        waitForStyles();
        // The styles of the first list must be complete, so that the count at the end shows what
        // the refresh kept, added and dropped.
        QCOMPARE(state.fontStyles().size(), before.size());

        // The grid's list, fed as the screen feeds it.
        FontListModel model;
        model.setList(state.displayedFonts(), {}, false);
        // Listens for the signal sent before a reset, so a reset is noticed even if the list ends
        // up the same.
        QSignalSpy resets(&model, &QAbstractItemModel::modelAboutToBeReset);
        QSignalSpy filesChanged(&state, &FontPreviewPageState::fontFilesChanged);
        int fontChanges = 0;
        bool loadingSeen = false;
        bool emptySeen = false;
        connect(&state, &FontPreviewPageState::changed, this, [&](FontPreviewPageState::Aspects aspects) {
            // Looked at on every change signal, before the filter on Fonts, so a loading state
            // that lasts only a moment is caught too.
            loadingSeen |= state.isLoading();
            if (!(aspects & FontPreviewPageState::Fonts))
                return;
            ++fontChanges;
            emptySeen |= state.displayedFonts().isEmpty();
            // Passes the new list to the model while the signal is handled, so the model goes
            // through every step the state reports.
            model.setList(state.displayedFonts(), {}, false);
        });

        state.refreshFonts();
        QVERIFY(state.isRefreshingFonts());
        // The old list stays in place while the refresh is waiting for its answer.
        QCOMPARE(state.fonts(), before);
        m_fonts.finishLast(after);
        QTRY_VERIFY(!state.isRefreshingFonts());
        waitForStyles();

        QCOMPARE(state.fonts(), after);
        QCOMPARE(model.families(), after);
        QVERIFY(!loadingSeen);
        QVERIFY(!emptySeen);
        // Equal lists must cause no Fonts report at all, and different ones at least one.
        QCOMPARE(fontChanges > 0, before != after);
        // The model must reach the new list by adding and removing rows; a reset would throw away
        // what the view has on screen.
        QCOMPARE(resets.count(), 0);
        // No file changed on disk: nothing drawn goes stale, and every listed family has its face.
        QCOMPARE(filesChanged.count(), 0);
        // The count matches only if removed families lose their style and added ones get theirs.
        QCOMPARE(state.fontStyles().size(), after.size());
    }

    // A family's file rewritten on disk (an editor saving by renaming into place) is read again; the others
    // keep what was drawn from them.
    void refreshReadsARewrittenFileAgain()
    {
        QFile source(QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"));
        QVERIFY(source.open(QIODevice::ReadOnly));
        const QByteArray font = source.readAll();
        QTemporaryDir folder;
        // Two files with the same content, so that one can be rewritten while the other stays as
        // it was.
        for (const char* name : {"One.ttf", "Two.ttf"}) {
            QFile file(folder.filePath(name));
            QVERIFY(file.open(QIODevice::WriteOnly));
            QCOMPARE(file.write(font), font.size());
        }
        FontPreviewPageState& state = makeFileState(folder.path());
        QTRY_VERIFY(!state.isLoading());
        waitForStyles();
        // Kept for comparison after the rewrite; the names themselves do not matter to the test,
        // only that there are some.
        const QStringList families = state.fonts();
        QVERIFY(!families.isEmpty());
        QSignalSpy filesChanged(&state, &FontPreviewPageState::fontFilesChanged);

        // Nothing changed: nothing to draw again.
        state.refreshFonts();
        QTRY_VERIFY(!state.isRefreshingFonts());
        QCOMPARE(filesChanged.count(), 0);

        QFile replacement(folder.filePath("Two.ttf.new"));
        QVERIFY(replacement.open(QIODevice::WriteOnly));
        // Four bytes more change the size, so the file counts as rewritten even if its time were
        // the same. The font can still be read with them at its end.
        QCOMPARE(replacement.write(font + QByteArray(4, '\0')), font.size() + 4);
        replacement.close();
        // QFile::rename does not overwrite an existing file, so the old one has to go first.
        QFile::remove(folder.filePath("Two.ttf"));
        QVERIFY(replacement.rename(folder.filePath("Two.ttf")));
        state.refreshFonts();
        QTRY_VERIFY(!state.isRefreshingFonts());
        // Exactly one report, although the folder was refreshed twice: the first refresh found
        // nothing changed.
        QCOMPARE(filesChanged.count(), 1);
        QVERIFY(!state.isLoading());
        QCOMPARE(state.fonts(), families);
        // Polled, because the rewritten file's style is prepared again after the refresh has
        // ended.
        QTRY_COMPARE(state.fontStyles().size(), families.size());
    }

    // A reload while a batch of styles is being prepared does not queue that batch again: each family is
    // prepared, and a broken one logged, once.
    void reloadWhilePreparingPreparesEachFamilyOnce()
    {
        // Shared by the test and the style preparer, which runs on other threads: the mutex guards
        // the call counts, and the semaphore holds the calls back until the test lets them go.
        struct Preparer {
            QMutex mutex;
            QHash<QString, int> calls;
            QSemaphore go;
        };
        // Shared ownership keeps the gate and the counts alive for a preparer call that outlasts
        // this function.
        const auto preparer = std::make_shared<Preparer>();
        // Opens the gate however the test is left, so a failed check does not leave preparer calls
        // blocked.
        const auto letGo = qScopeGuard([preparer] { preparer->go.release(); });
        m_state = std::make_unique<FontPreviewPageState>(
            FontPreviewPageState::Dependencies{.fontSource = m_fonts.source(),
                                               .favoritesManager = m_favorites.get(),
                                               .stylePreparer =
                                                   [preparer](const QString& path, QString* error) {
                                                       // Takes the permit and hands it straight back, so a
                                                       // single release lets through every call, however
                                                       // many are waiting.
                                                       preparer->go.acquire();
                                                       preparer->go.release();
                                                       QMutexLocker lock(&preparer->mutex);
                                                       ++preparer->calls[path];
                                                       return fakeStyle(path, error);
                                                   },
                                               .defaultImageResource = ":/missing.png"});
        m_state->setUp();
        QTest::ignoreMessage(QtWarningMsg, "Error loading font broken: Not a font file");
        m_fonts.finishLast({"A", "broken", "C"});
        QTRY_VERIFY(!m_state->isLoading());
        // The first batch is now held at the gate, which makes sure that the next load arrives in
        // the middle of it.
        QVERIFY(m_state->isPreparingStyles());
        m_state->initializeFonts();
        // D is new, while A, broken and C are already in the waiting batch and must not be queued
        // again.
        m_fonts.finishLast({"A", "broken", "C", "D"});
        QTRY_VERIFY(!m_state->isLoading());

        preparer->go.release();
        waitForStyles();
        QCOMPARE(m_state->fonts(), (QStringList{"A", "C", "D"}));
        QCOMPARE(m_state->fontStyles().size(), 3);
        // The counts are written on other threads, so they are read under the same lock.
        QMutexLocker lock(&preparer->mutex);
        for (auto it = preparer->calls.begin(); it != preparer->calls.end(); ++it)
            QVERIFY2(it.value() == 1,
                     qPrintable(QStringLiteral("%1 prepared %2 times").arg(it.key()).arg(it.value())));
        // Four paths in all, A, broken, C and D, so the loop above did not pass for want of
        // entries.
        QCOMPARE(preparer->calls.size(), 4);
    }

    void favouriteWhileSortingByNameDoesNotReload()
    {
        FontPreviewPageState& state = makeState();
        m_fonts.finishLast(abcd);
        toggleFavoriteAndWait(state, "C");
        // Sorting by name does not depend on favourites, so the first load remains the only one.
        QCOMPARE(m_fonts.requests.size(), 1u);
        QVERIFY(state.isFavorite("C"));
        state.setSortType(FontSortType::favorites);
        // Changing the sort type starts a load at once, with no wait for the event loop.
        QCOMPARE(m_fonts.requests.size(), 2u);
        m_fonts.finishLast(abcd);
        QTRY_COMPARE(state.fonts(), (QStringList{"C", "A", "B", "D"}));
        // While sorting by favourites a toggle reloads once the file is written.
        auto saved = state.toggleFavorite("C");
        QTRY_COMPARE(m_fonts.requests.size(), 3u);
        m_fonts.finishLast(abcd);
        // C is no longer a favourite, so it goes back to its place by name.
        QTRY_COMPARE(state.fonts(), abcd);
        QVERIFY(QFile::exists(m_documents.filePath("favorites.json")));
        state.setSortType(FontSortType::name);
        m_fonts.finishLast(abcd);
        QTRY_COMPARE(state.fonts(), abcd);
    }

    // A list read only in part at start is told once in the message bar.
    void partlyReadFavoritesAreToldOnce()
    {
        QTemporaryDir dir;
        QFile file(dir.filePath("favorites.json"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The byte E9 followed by a quotation mark is not valid UTF-8, so the middle entry cannot
        // be read while A and D around it can.
        file.write("[\"A\",\"Caf\xe9\",\"D\"]");
        file.close();
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^Error reading favorites: .+"));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^Kept the unreadable favourites file as .+"));
        FakeDocumentsFolder folder(dir.path());
        FavoritesManager favorites(&folder);
        // Two states in turn use the same favourites manager, as two windows would; the second one
        // must not repeat the message.
        for (int window = 0; window < 2; ++window) {
            FontPreviewPageState state({.fontSource = m_fonts.source(),
                                        .favoritesManager = &favorites,
                                        .stylePreparer = fakeStyle,
                                        .defaultImageResource = ":/missing.png"});
            // Connected before setUp, so that a message sent during it is counted.
            QSignalSpy messages(&state, &FontPreviewPageState::message);
            state.setUp();
            m_fonts.finishLast(abcd);
            QTRY_VERIFY(!state.isLoading());
            QCOMPARE(messages.size(), window == 0 ? 1 : 0);
            if (window == 0)
                QCOMPARE(messages[0][0].toString(),
                         QStringLiteral("Some favorites could not be read and were left out"));
            QVERIFY(state.isFavorite("A") && state.isFavorite("D"));
        }
    }

    // A save that fails is told in the message bar; its change reaches the file with the next save that can.
    void failedSaveIsToldAndAppliedLater()
    {
        FontPreviewPageState& state = makeState();
        QSignalSpy messages(&state, &FontPreviewPageState::message);
        m_fonts.finishLast(abcd);
        state.toggleFavorite("A").waitForFinished();

        // Without a documents folder the next save has nowhere to write and fails.
        m_folder->setPath({});
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^Error saving favorites: .+"));
        state.toggleFavorite("B").waitForFinished();
        QTRY_COMPARE(messages.size(), 1);
        QCOMPARE(messages[0][0].toString(), QStringLiteral("Favorites could not be saved"));
        // The mark stays in memory although it did not reach the file.
        QVERIFY(state.isFavorite("B"));

        m_folder->setPath(m_documents.path());
        // Saving C writes the whole list, which brings B into the file as well.
        toggleFavoriteAndWait(state, "C");
        // A second manager on the same folder reads what is on disk, as after a restart, and not
        // what the first one holds in memory.
        FavoritesManager restarted(m_folder.get());
        QCOMPARE(restarted.favorites(), (QStringList{"A", "B", "C"}));
        QCOMPARE(messages.size(), 1);
    }

    void selectionAndCompareMode()
    {
        FontPreviewPageState& state = makeState();
        m_fonts.finishLast({"Sans", "Serif"});
        state.setCategory(FontCategory::sansSerif);
        m_fonts.finishLast({"Sans"});
        state.setSelected("Sans", true);
        state.setCategory(FontCategory::serif);
        m_fonts.finishLast({"Serif"});
        state.setSelected("Serif", true);
        // Ticks outlive a change of category: Sans is still ticked while the list shows only serif
        // families.
        QCOMPARE(state.selectedFonts(), (QStringList{"Sans", "Serif"}));
        state.toggleCompareMode();
        m_fonts.finishLast({"Mono", "Sans", "Serif"});
        // Ticked families come first in the order they were ticked, then Mono, although it is
        // first by name.
        QTRY_COMPARE(state.fonts(), (QStringList{"Sans", "Serif", "Mono"}));

        // Clearing ends compare mode without a reload; the last list stays until the next load.
        const auto loads = m_fonts.requests.size();
        state.clearSelection();
        QVERIFY(!state.isCompareMode());
        QVERIFY(state.selectedFonts().isEmpty());
        QCOMPARE(m_fonts.requests.size(), loads);
        QCOMPARE(state.fonts(), (QStringList{"Sans", "Serif", "Mono"}));

        // Unticking everything in compare mode still lets the user leave it.
        state.setSelected("Mono", true);
        state.toggleCompareMode();
        state.setSelected("Mono", false);
        QVERIFY(state.isCompareMode());
        state.toggleCompareMode();
        QVERIFY(!state.isCompareMode());
    }

    void searchNarrowsTheList()
    {
        FontPreviewPageState& state = makeState();
        m_fonts.finishLast({"DejaVu Sans", "Noto Serif", "ＩＰＡゴシック"});
        QTRY_VERIFY(!state.isLoading());
        // The search ignores case: "SERIF" finds "Noto Serif".
        state.setSearchText("SERIF");
        QCOMPARE(state.displayedFonts(), QStringList{"Noto Serif"});
        // The family's name is written with full-width letters, so the search has to level out
        // letter width as well as case.
        state.setSearchText("ipa");
        QCOMPARE(state.displayedFonts(), QStringList{"ＩＰＡゴシック"});
        state.setSelected("DejaVu Sans", true);
        state.toggleCompareMode();
        m_fonts.finishLast({"DejaVu Sans", "Noto Serif", "ＩＰＡゴシック"});
        QTRY_VERIFY(!state.isLoading());
        // The search for "ipa" is still set. In compare mode a ticked family is shown even if it
        // does not match, and the others are filtered as usual.
        QCOMPARE(state.displayedFonts(), (QStringList{"DejaVu Sans", "ＩＰＡゴシック"}));
        state.setSearchText("nothing like it");
        QCOMPARE(state.displayedFonts(), QStringList{"DejaVu Sans"});
        state.setSearchText("");
        QCOMPARE(state.displayedFonts(), state.fonts());
    }

    void textActions()
    {
        FontPreviewPageState& state = makeState();
        // Reads the texts from the state at each call, so the checks below see its present
        // content.
        auto texts = [&] {
            QStringList list;
            for (const PreviewTextConfig& text : state.previewTexts())
                list << text.text();
            return list;
        };
        state.addPreviewText();
        QCOMPARE(texts().size(), 3);
        // Three texts are the most there can be; a further one is ignored.
        state.addPreviewText();
        QCOMPARE(texts().size(), 3);

        // A copy, because removing the first text moves this one from index 1 to index 0.
        const PreviewTextConfig second = state.previewTexts()[1];
        state.removePreviewText(0);
        QCOMPARE(state.previewTexts()[0], second);
        QCOMPARE(texts(), (QStringList{second.text(), "New Text"}));

        // Only the fields named in the braces are set; the others are left empty.
        state.changeText(1, {.fontWeight = 900});
        QCOMPARE(state.previewTexts()[1].fontWeight(), 900);
        state.setTextPosition(1, {0.2, 0.3});
        state.changeText(1, {.position = QPointF(0.5, 0.5)});
        QCOMPARE(state.previewTexts()[1].position(), QPointF(0.5, 0.5));
        state.changeText(7, {.fontWeight = 100}); // out of range: nothing

        state.resetPreviewTexts();
        QCOMPARE(texts(), QStringList{"Hello, World!"});
        state.removePreviewText(0);
        // The last text cannot be removed.
        QCOMPARE(texts().size(), 1);
    }

    void cellAspectRatio_data()
    {
        QTest::addColumn<CardSize>("size");
        QTest::addColumn<double>("ratio");
        // The picture set below is twice as wide as high, so a card 300 wide has a picture 150
        // high plus 30 for the header, 180 in all. The other sizes follow the same sum: 200 + 30
        // and 300 + 30.
        QTest::newRow("tiny") << CardSize::tiny << 300.0 / 180.0;
        QTest::newRow("small") << CardSize::small << 400.0 / 230.0;
        QTest::newRow("medium") << CardSize::medium << 600.0 / 330.0;
    }
    void cellAspectRatio()
    {
        QFETCH(CardSize, size);
        QFETCH(double, ratio);
        FontPreviewPageState& state = makeState();
        // Without a picture the ratio is 1.5; it stays so below until the size of the current
        // picture is known.
        QCOMPARE(state.cellAspectRatio(), 1.5);
        const BackgroundImage image = BackgroundImage::fromFile("/pictures/wide.png");
        state.setBackgroundImage(image);
        QCOMPARE(state.cellAspectRatio(), 1.5);
        // A size that belongs to another picture is ignored, so a late answer for an earlier one
        // cannot reshape the cells.
        state.setBackgroundImageSize(BackgroundImage::fromFile("/pictures/old.png"), QSize(100, 100));
        QCOMPARE(state.cellAspectRatio(), 1.5);
        state.setBackgroundImageSize(image, QSize(1200, 600));
        state.setCardSize(size);
        QCOMPARE(state.cellAspectRatio(), ratio);

        // A third text is added so that the clearing below has to cut the list down to one.
        state.addPreviewText();
        state.clearImageAndResetTexts();
        QCOMPARE(state.cellAspectRatio(), 1.5);
        QVERIFY(state.backgroundImage().isNone());
        QCOMPARE(state.previewTexts().size(), 1);
    }

    // The loader the state is given reads the picture, and its size sets the cells' shape, with no window.
    void decodedImageShapesTheCells()
    {
        // Twice as wide as high, which at medium size gives 600 / (300 + 30).
        QImage picture(1200, 600, QImage::Format_RGB32);
        picture.fill(Qt::darkCyan);
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        QVERIFY(picture.save(&buffer, "PNG"));

        // The state is given a plain pointer to this local loader, which is why the state is
        // dropped before the function ends.
        BackgroundImageLoader loader;
        m_state = std::make_unique<FontPreviewPageState>(
            FontPreviewPageState::Dependencies{.fontSource = m_fonts.source(),
                                               .favoritesManager = m_favorites.get(),
                                               .stylePreparer = fakeStyle,
                                               .imageLoader = &loader,
                                               .defaultImageResource = ":/missing.png"});
        m_state->setUp();
        QCOMPARE(m_state->imageLoader(), &loader);
        m_state->setCardSize(CardSize::medium);
        m_state->setBackgroundImage(BackgroundImage::fromBytes(png));
        // An image in memory shapes them from its header, before it is decoded.
        QVERIFY(loader.isDecoding());
        QCOMPARE(m_state->backgroundImageSize(), std::optional<QSize>(QSize(1200, 600)));
        QCOMPARE(m_state->cellAspectRatio(), 600.0 / 330.0);
        // Once the picture is decoded, its real size has to agree with the one read from the
        // header.
        QTRY_VERIFY(!loader.decodedImage().isNull());
        QCOMPARE(m_state->backgroundImageSize(), std::optional<QSize>(QSize(1200, 600)));

        m_state->setBackgroundImage(BackgroundImage::fromFile(m_documents.filePath("gone.png")));
        // For a file the size is not known at once, and the previous picture's size must not
        // linger, so the ratio falls back to 1.5.
        QCOMPARE(m_state->backgroundImageSize(), std::nullopt);
        QCOMPARE(m_state->cellAspectRatio(), 1.5);
        m_state.reset(); // before the loader it was given
    }
};

// The test class is defined in a .cpp file, so the code moc makes for its Q_OBJECT is included
// below, after the class.
GLYPHORA_TEST_MAIN(TestFontPreviewPageState)
#include "tst_font_preview_page_state.moc"
