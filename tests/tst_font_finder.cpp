/*
 * Runs the page state on fake list requests but real font files and checks which cards are
 * displayed as its FontFinder changes. A test calls start, which leaves a list request open, and
 * then listAndIndex, which answers it and waits for the index; facets, own categories and styles
 * can be checked only after that. A change that makes the state ask for another list needs another
 * listAndIndex, since nothing else answers. Workspace settings pass from one state to the next
 * only through the file at storePath, which init deletes before each test.
 */
#include "core/favorites_manager.h"
#include "core/workspace_store.h"
#include "fake_documents_folder.h"
#include "fake_font_source.h"
#include "index/face_facts.h"
#include "index/font_index.h"
#include "test_fonts.h"
#include "test_main.h"
#include "workspace/font_finder.h"
#include "workspace/font_preview_page_state.h"

#include <QJsonObject>
#include <QSignalSpy>

// Finding a family by what it is, through the workspace state: the index built over the listed files, the
// categories read from them, facets combined with the other filters, smart filters kept across a restart,
// and one card per family. Real installed files, so what the index reads is what the fonts are.
class TestFontFinder : public QObject {
    Q_OBJECT
private:
    // One folder for the whole run: it holds the workspace file, the documents folder and the font
    // copies. Files put there by one test are still there for the next unless init removes them.
    QTemporaryDir m_dir;
    std::unique_ptr<FakeDocumentsFolder> m_folder;
    std::unique_ptr<FavoritesManager> m_favorites;
    // Keeps each list request with its promise, so a test decides when and with what a request is
    // answered.
    FakeFontSource m_fonts;
    // Card name → installed file.
    QHash<QString, QString> m_files;

    // The same path for every state, which is what lets a second start stand for a restart.
    QString storePath() const { return m_dir.filePath(QStringLiteral("config/workspace.json")); }

    // Returns a state that is set up but still loading. The caller must answer its list request
    // before it can expect any card.
    std::unique_ptr<FontPreviewPageState> start()
    {
        FontPreviewPageState::Dependencies deps;
        deps.fontSource = m_fonts.source();
        deps.favoritesManager = m_favorites.get();
        deps.stylePreparer = [](const QString& path, QString*) {
            TextStyle style;
            style.filePath = path;
            return std::optional<TextStyle>(style);
        };
        // Each state gets a store object of its own, so settings can reach the next state only by
        // having been written to the file.
        deps.workspaceStore = std::make_shared<WorkspaceStore>(storePath());
        auto state = std::make_unique<FontPreviewPageState>(std::move(deps));
        state->setUp();
        return state;
    }

    // Answers the last list request with the installed files and waits for their index.
    void listAndIndex(FontPreviewPageState& state)
    {
        FontList fonts;
        // A QHash gives its keys in no fixed order. Sorting them makes the listed order
        // alphabetical, and the expected lists in the tests are written in that order.
        fonts.families = m_files.keys();
        fonts.families.sort();
        fonts.files = m_files;
        // Only the newest request is answered. An older one may stay open, as after a change of
        // category that was followed at once by another request.
        m_fonts.requests.back().promise->addResult(fonts);
        m_fonts.requests.back().promise->finish();
        // The waits follow the order of the work: the list is taken in, the indexing ends, the
        // index covers the files. When one of them times out, the macro leaves this helper only,
        // and the calling test goes on with the failure recorded.
        QTRY_VERIFY(!state.isLoading());
        QTRY_VERIFY(!state.finder().isIndexing());
        QTRY_VERIFY(state.finder().index().isComplete());
    }

private slots:
    void initTestCase()
    {
        // An empty style asks for the family's plain file. The four DejaVu files give a family
        // with two styles next to two with one; EB Garamond is the one with small capitals.
        const QList<QPair<QString, QString>> wanted{{"DejaVu Sans", {}},
                                                    {"DejaVu Sans", "Bold"},
                                                    {"DejaVu Serif", {}},
                                                    {"DejaVu Sans Mono", {}},
                                                    {"EB Garamond", {}}};
        for (const auto& [family, style] : wanted) {
            const QString file = TestFonts::installedFile(family, style);
            // A skip here, in initTestCase, skips every test of the class, so no test has to check
            // for a missing font.
            if (file.isEmpty())
                QSKIP("DejaVu and EB Garamond must be installed");
            // The card is named after the family alone or the family with its style: "DejaVu Sans"
            // with "Bold" becomes "DejaVu Sans Bold".
            m_files.insert(style.isEmpty() ? family : family + QLatin1Char(' ') + style, file);
        }
    }
    // Runs before each test. Without the removal a test would start with the facets, grouping and
    // styles the one before had saved, and without the clearing it could answer a request of a
    // state that is gone.
    void init()
    {
        QFile::remove(storePath());
        m_folder = std::make_unique<FakeDocumentsFolder>(m_dir.filePath(QStringLiteral("documents")));
        m_favorites = std::make_unique<FavoritesManager>(m_folder.get());
        m_fonts.requests.clear();
    }

    void firstStartListsAsBefore()
    {
        auto state = start();
        listAndIndex(*state);
        const FontFinder& finder = state->finder();
        // With no workspace file everything is at its default: no own categories, no grouping, no
        // facets, and so one card per file.
        QVERIFY(!finder.categoriesFromFont());
        QVERIFY(!finder.groupsFamilies());
        QVERIFY(finder.facets().isEmpty());
        QCOMPARE(state->displayedFonts().size(), m_files.size());
        // As long as nothing departs from the defaults, nothing about finding is put into the
        // saved workspace.
        QVERIFY(state->savedWorkspace().finding.isEmpty());
    }

    void categoriesFromTheFont_data()
    {
        QTest::addColumn<QString>("category");
        QTest::addColumn<QStringList>("listed");
        QTest::newRow("serif") << "serif" << QStringList{"DejaVu Serif", "EB Garamond"};
        QTest::newRow("sans serif") << "sans-serif" << QStringList{"DejaVu Sans", "DejaVu Sans Bold"};
        QTest::newRow("monospace") << "monospace" << QStringList{"DejaVu Sans Mono"};
        // None of the installed files is a script face, so an empty list is the right answer and
        // not a sign of a missing index.
        QTest::newRow("script") << "script" << QStringList{};
    }
    void categoriesFromTheFont()
    {
        QFETCH(QString, category);
        QFETCH(QStringList, listed);
        auto state = start();
        listAndIndex(*state);
        // The name guess narrowed the list it asked for; with the fonts' own categories it asks for all.
        state->setCategory(FontCategory::serif);
        // While categories are guessed from names, the chosen one travels with the list request
        // and the font source does the narrowing.
        QCOMPARE(m_fonts.requests.back().category, FontCategory::serif);
        state->setCategoriesFromFont(true);
        QCOMPARE(m_fonts.requests.back().category, std::nullopt);
        // Switching to the fonts' own categories made a new request, answered here with all files.
        // The narrowing is then done on the index.
        listAndIndex(*state);
        state->finder().setCategory(TypefaceCategories::fromKey(category));
        QCOMPARE(state->displayedFonts(), listed);
        // No category lifts the filter, so all cards are back without a new list.
        state->finder().setCategory(std::nullopt);
        QCOMPARE(state->displayedFonts().size(), m_files.size());
    }

    void facetsCombineWithSearch()
    {
        auto state = start();
        listAndIndex(*state);
        FontFacets smallCaps;
        smallCaps.features = {QStringLiteral("smcp")};
        // Of the listed files only EB Garamond has the feature.
        state->finder().setFacets(smallCaps);
        QCOMPARE(state->displayedFonts(), QStringList{"EB Garamond"});
        state->setSearchText(QStringLiteral("DejaVu"));
        // Both filters have to hold: EB Garamond has the feature but not the name, the DejaVu
        // cards have the name but not the feature, so nothing is left.
        QCOMPARE(state->displayedFonts(), QStringList());
        state->setSearchText(QString());
        FontFacets bold;
        bold.minWeight = 700;
        state->finder().setFacets(bold);
        // A family reaches a weight through any of its styles: DejaVu Sans's card counts its Bold file.
        QVERIFY(state->displayedFonts().contains(QStringLiteral("DejaVu Sans")));
        QVERIFY(state->displayedFonts().contains(QStringLiteral("DejaVu Sans Bold")));
        QVERIFY(!state->displayedFonts().contains(QStringLiteral("EB Garamond")));
        // Facets with nothing asked let every card through.
        state->finder().setFacets({});
        QCOMPARE(state->displayedFonts().size(), m_files.size());
    }

    void smartFilterKeptAcrossRestart()
    {
        // A list and a flag are both set, so the comparison after the restart covers two kinds of
        // values.
        FontFacets asked;
        asked.features = {QStringLiteral("smcp")};
        asked.freeForCommercialUse = true;
        {
            auto state = start();
            listAndIndex(*state);
            state->setCategoriesFromFont(true);
            state->finder().setFacets(asked);
            state->finder().saveSmartFilter(QStringLiteral("Book work"));
            state->finder().setGroupsFamilies(true);
            // The current facets are emptied after the save. The smart filter must have kept its
            // own copy, and the restarted state must come up with no facets set.
            state->finder().setFacets({});
            state->chooseFamilyStyle(QStringLiteral("DejaVu Sans"), QStringLiteral("Bold"));
        }
        auto state = start();
        FontFinder& finder = state->finder();
        // Read before any list was answered: these settings come from the workspace file and do
        // not need the index.
        QCOMPARE(finder.smartFilters().size(), 1);
        QCOMPARE(finder.smartFilters().first().name, QStringLiteral("Book work"));
        QCOMPARE(finder.smartFilters().first().facets, asked);
        QVERIFY(finder.categoriesFromFont());
        QVERIFY(finder.groupsFamilies());
        QVERIFY(finder.facets().isEmpty());
        // The checks of chosen styles and displayed cards come after this, as they depend on the
        // listed files.
        listAndIndex(*state);
        // The style chosen for a family is kept by the family, whichever of its files the card is.
        QCOMPARE(finder.chosenStyle(QStringLiteral("DejaVu Sans")), QStringLiteral("Bold"));
        QCOMPARE(finder.chosenStyle(QStringLiteral("DejaVu Sans Bold")), QStringLiteral("Bold"));
        // Applying by name makes the saved facets the current ones, which is seen in the card they
        // leave over.
        QVERIFY(finder.applySmartFilter(QStringLiteral("Book work")));
        QCOMPARE(finder.currentSmartFilter(), QStringLiteral("Book work"));
        QCOMPARE(state->displayedFonts(), QStringList{"EB Garamond"});
    }

    void chosenStyleRestored_data()
    {
        // What a workspace file might hold under "familyStyles", including values of the wrong
        // type.
        QTest::addColumn<QJsonValue>("kept");
        QTest::addColumn<QString>("chosen");
        QTest::newRow("a style of the family") << QJsonValue(QJsonObject{{"DejaVu Sans", "Bold"}}) << "Bold";
        QTest::newRow("a style gone") << QJsonValue(QJsonObject{{"DejaVu Sans", "Ultra Black"}}) << "";
        QTest::newRow("not a name") << QJsonValue(QJsonObject{{"DejaVu Sans", 7}}) << "";
        QTest::newRow("not a list of families") << QJsonValue(5) << "";
    }
    void chosenStyleRestored()
    {
        QFETCH(QJsonValue, kept);
        QFETCH(QString, chosen);
        auto state = start();
        listAndIndex(*state);
        // Restored straight from JSON, with the index already there, so a style that no file has
        // can be told from one that exists. Grouping is switched on too, because familyCard gives
        // no card without it.
        state->finder().restore({{"groupFamilies", true}, {"familyStyles", kept}});
        QCOMPARE(state->finder().chosenStyle(QStringLiteral("DejaVu Sans")), chosen);
        QCOMPARE(state->familyCard(QStringLiteral("DejaVu Sans"))->chosenStyle, chosen);
        // What names a style, even one gone, is kept for the day its file comes back.
        const bool named = kept.toObject().value("DejaVu Sans").isString();
        // For "Ultra Black" the value is a string and is saved again, although no style is chosen.
        // For 7 it is no string, and for 5 toObject gives an empty object, so in both cases
        // nothing is saved.
        QCOMPARE(state->finder().saved().contains("familyStyles"), named);
    }

    // The same files installed again under other names, as a library gathered from several folders has
    // them: each copy is a card with its family's facets, as the first is.
    void copiesFindAsTheFirst()
    {
        const QHash<QString, QString> installed = m_files;
        // m_files is shared by all tests. The guard puts the original list back on every way out,
        // also when a QVERIFY returns early; otherwise later tests would count six cards too many.
        const auto restore = qScopeGuard([&] { m_files = installed; });
        QStringList copies;
        // Two cards with three copies each, named like "DejaVu Sans copy 1".
        for (const QString& card : {QStringLiteral("DejaVu Sans"), QStringLiteral("DejaVu Sans Bold")}) {
            for (int i = 1; i <= 3; ++i) {
                const QString name = card + QStringLiteral(" copy ") + QString::number(i);
                const QString file = m_dir.filePath(name + QStringLiteral(".ttf"));
                // QFile::copy does not overwrite and would fail on a file that is already there,
                // so an existing copy is accepted.
                QVERIFY(QFile::exists(file) || QFile::copy(installed.value(card), file));
                m_files.insert(name, file);
                copies.append(name);
            }
        }
        auto state = start();
        listAndIndex(*state);
        FontFacets bold;
        bold.minWeight = 700;
        state->finder().setFacets(bold);
        // A regular copy reaches bold through its family's Bold files, copies included.
        for (const QString& copy : std::as_const(copies))
            QVERIFY2(state->displayedFonts().contains(copy), qPrintable(copy));
        QVERIFY(!state->displayedFonts().contains(QStringLiteral("EB Garamond")));
        state->finder().setFacets({});
        state->setCategoriesFromFont(true);
        // Reading the categories from the fonts asked for a new list, so it has to be answered and
        // indexed once more.
        listAndIndex(*state);
        state->finder().setCategory(TypefaceCategory::monospace);
        // The exact list shows that no copy has slipped into the wrong category.
        QCOMPARE(state->displayedFonts(), QStringList{"DejaVu Sans Mono"});
        state->finder().setCategory(TypefaceCategory::sansSerif);
        for (const QString& copy : std::as_const(copies))
            QVERIFY2(state->displayedFonts().contains(copy), qPrintable(copy));
    }

    void oneCardPerFamily()
    {
        auto state = start();
        listAndIndex(*state);
        state->finder().setGroupsFamilies(true);
        QVERIFY(state->displayedFonts().contains(QStringLiteral("DejaVu Sans")));
        QVERIFY(!state->displayedFonts().contains(QStringLiteral("DejaVu Sans Bold")));
        const QList<const FaceFacts*> styles = state->finder().familyStyles(QStringLiteral("DejaVu Sans"));
        // The regular and the bold file, with the lighter one first.
        QCOMPARE(styles.size(), 2);
        QCOMPARE(styles.first()->weight, 400);
        // Of 400 and 700, the nearest to 900 is 700 (200 away against 500), and the nearest to 300
        // is 400 (100 away against 400).
        QCOMPARE(FontFinder::nearestStyle(styles, 900, false)->weight, 700);
        QCOMPARE(FontFinder::nearestStyle(styles, 300, false)->weight, 400);

        // The card's texts: the heavy one from the Bold file, the regular one from the card's own, whose
        // prepared style it keeps.
        state->changeText(0, {.fontWeight = 900});
        state->changeText(1, {.fontWeight = 400});
        state->prioritizeStyles({QStringLiteral("DejaVu Sans")});
        // Styles are prepared in the background. The card's second text is compared with the
        // prepared style below, so it has to be there first.
        QTRY_VERIFY(state->fontStyles().contains(QStringLiteral("DejaVu Sans")));
        std::optional<FontPreviewPageState::FamilyCard> card =
            state->familyCard(QStringLiteral("DejaVu Sans"));
        QVERIFY(card);
        QCOMPARE(card->family, QStringLiteral("DejaVu Sans"));
        QCOMPARE(card->styleCount, 2);
        QCOMPARE(state->familyStyles(QStringLiteral("DejaVu Sans")).size(), 2);
        QCOMPARE(card->texts.size(), state->previewTexts().size());
        // Text 0 asks for 900, and the nearest style of the family is the Bold file. Text 1 asks
        // for 400 and stays with the card's own file.
        QCOMPARE(card->texts.at(0).style.filePath, m_files.value(QStringLiteral("DejaVu Sans Bold")));
        QCOMPARE(card->texts.at(1).style, state->fontStyles().value(QStringLiteral("DejaVu Sans")));
        QVERIFY(!state->familyCard(QStringLiteral("No Such Family")));

        // A style chosen from the menu is drawn on every text; an unknown name goes back to none.
        QSignalSpy options(&state->finder(), &FontFinder::optionsChanged);
        state->chooseFamilyStyle(QStringLiteral("DejaVu Sans"), QStringLiteral("Bold"));
        QCOMPARE(options.count(), 1);
        card = state->familyCard(QStringLiteral("DejaVu Sans"));
        QCOMPARE(card->chosenStyle, QStringLiteral("Bold"));
        QCOMPARE(card->texts.at(1).style.filePath, m_files.value(QStringLiteral("DejaVu Sans Bold")));
        // The chosen style wins over the text's own 400: the weight reported is that of the Bold
        // file.
        QCOMPARE(card->texts.at(1).weight, 700);
        state->chooseFamilyStyle(QStringLiteral("DejaVu Sans"), QStringLiteral("Bold"));
        QCOMPARE(options.count(), 1);
        // The family has no such style, so the choice falls back to none, which is a change and is
        // announced.
        state->chooseFamilyStyle(QStringLiteral("DejaVu Sans"), QStringLiteral("Oblique"));
        QCOMPARE(options.count(), 2);
        QVERIFY(state->familyCard(QStringLiteral("DejaVu Sans"))->chosenStyle.isEmpty());

        // One card per style again: each draws from its own file.
        state->finder().setGroupsFamilies(false);
        // Without grouping the Bold card is listed again, and the family's card and styles are no
        // longer offered.
        QCOMPARE(state->displayedFonts().size(), m_files.size());
        QVERIFY(!state->familyCard(QStringLiteral("DejaVu Sans")));
        QVERIFY(state->familyStyles(QStringLiteral("DejaVu Sans")).isEmpty());
    }
};

GLYPHORA_TEST_MAIN(TestFontFinder)
#include "tst_font_finder.moc"
