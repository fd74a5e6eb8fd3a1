#include "index/font_index.h"
#include "page_fixture.h"
#include "test_fonts.h"
#include "test_main.h"
#include "test_page.h"
#include "ui/actions/card_menu.h"
#include "ui/actions/font_details_opener.h"
#include "ui/details/font_details_dialog.h"
#include "ui/filter/font_filter_bar.h"
#include "ui/grid/font_grid_view.h"
#include "ui/grid/font_list_model.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPropertyAnimation>
#include <QSignalSpy>
#include <QToolButton>

// "More Like This" on the screen: a card's menu orders every card by likeness to it, the chosen one first
// and serif faces after a serif one; the search and the category still narrow the ordered list; the chip
// in the filter bar or a sort order ends it; the details show the nearest ten, each opening its own.
class TestMoreLikeThis : public QObject, protected PageFixture {
    Q_OBJECT

    // One card per file of a few folders of this machine's fonts, named after the file as the installed
    // list names them, in name order.
    QList<std::pair<QString, QString>> m_cards;
    QHash<QString, TypefaceCategory> m_categories;

    QStringList names() const
    {
        QStringList names;
        for (const auto& [name, file] : m_cards)
            names.append(name);
        return names;
    }

    static QAction* menuEntry(FontPreviewPage& page, const QString& family, const QString& text)
    {
        page.cardMenu()->popup(family, page.grid()->mapToGlobal(QPoint(10, 10)));
        QMenu* menu = page.cardMenu()->openMenu();
        if (!menu)
            return nullptr;
        for (QAction* action : menu->actions()) {
            if (action->text() == text)
                return action;
        }
        return nullptr;
    }

    static QStringList gridFamilies(const FontPreviewPage& page)
    {
        QStringList families;
        for (int row = 0; row < page.fontList()->rowCount(); ++row)
            families.append(page.fontList()->family(row));
        return families;
    }

private slots:
    void initTestCase()
    {
        makeFavorites();
        const QStringList folders{QStringLiteral("/usr/share/fonts/truetype/dejavu"),
                                  QStringLiteral("/usr/share/fonts/opentype/urw-base35"),
                                  QStringLiteral("/usr/share/fonts/opentype/ebgaramond"),
                                  QStringLiteral("/usr/share/fonts/opentype/inter")};
        QStringList files;
        for (const QString& folder : folders) {
            for (const QFileInfo& file : QDir(folder).entryInfoList({"*.ttf", "*.otf"}, QDir::Files))
                files.append(file.absoluteFilePath());
        }
        if (!files.contains(TestFonts::installedFile(QStringLiteral("DejaVu Serif"))))
            QSKIP("fonts-dejavu-core is not installed");
        // The categories the index reads from the fonts: what the order is checked against.
        for (const FaceFacts& face : FontIndex::buildNow(files, {}).faces)
            m_categories.insert(QFileInfo(face.file).completeBaseName(), face.category);
        for (const QString& file : std::as_const(files))
            m_cards.append({QFileInfo(file).completeBaseName(), file});
        std::sort(m_cards.begin(), m_cards.end());
    }

    void ordersTheGridByLikeness()
    {
        const auto page = TestPage::showFiles(m_fonts, m_favorites.get(), m_cards);
        FontPreviewPageState& state = page->state();
        QTRY_VERIFY(!state.isLoading());
        QCOMPARE(state.displayedFonts(), names());
        auto* chip = page->filterBar()->findChild<QToolButton*>(QStringLiteral("likeChip"));
        QVERIFY(chip && chip->isHidden());

        const SavedWorkspace before = state.savedWorkspace();
        QAction* like = menuEntry(*page, QStringLiteral("DejaVuSerif"), QStringLiteral("More Like This"));
        QVERIFY(like && like->isEnabled());
        like->trigger();
        QCOMPARE(state.likeFamily(), QStringLiteral("DejaVuSerif"));
        QVERIFY(chip->isVisible());
        QCOMPARE(chip->text(), QStringLiteral("Like: DejaVuSerif"));
        // The chosen card is first at once, before the index is read; the workspace does not keep it.
        QCOMPARE(state.displayedFonts().first(), QStringLiteral("DejaVuSerif"));
        QCOMPARE(state.savedWorkspace(), before);
        QTRY_VERIFY(state.isFontIndexReady());

        // The nearest ten are mostly serif faces by the index's reading of the fonts.
        const QStringList ordered = state.displayedFonts();
        QCOMPARE(ordered.size(), m_cards.size());
        QCOMPARE(ordered.first(), QStringLiteral("DejaVuSerif"));
        QCOMPARE(gridFamilies(*page), ordered);
        const QStringList nearest = ordered.mid(1, 10);
        QCOMPARE(state.nearestFamilies(QStringLiteral("DejaVuSerif"), 10), nearest);
        const auto serifs = std::count_if(nearest.begin(), nearest.end(), [this](const QString& card) {
            return m_categories.value(card) == TypefaceCategory::serif ||
                   m_categories.value(card) == TypefaceCategory::slabSerif;
        });
        QVERIFY2(serifs > nearest.size() / 2, qPrintable(nearest.join(QStringLiteral(", "))));
        // With GLYPHORA_SCREENSHOT_DIR set, the ordered screen is kept there as more-like-this.png for the
        // documentation.
        if (const QString folder = qEnvironmentVariable("GLYPHORA_SCREENSHOT_DIR"); !folder.isEmpty()) {
            // The panel closed, for more cards.
            if (state.isSettingsPanelOpen())
                state.toggleSettingsPanel();
            QTRY_COMPARE(page->settingsPanelAnimation()->state(), QAbstractAnimation::Stopped);
            QTRY_VERIFY(page->isFirstScreenReady());
            QVERIFY(page->grab().save(folder + QStringLiteral("/more-like-this.png")));
        }

        // The search narrows the ordered list and keeps its order.
        auto* search = page->filterBar()->findChild<QLineEdit*>(QStringLiteral("searchField"));
        search->setText(QStringLiteral("Sans"));
        QStringList searched = ordered;
        searched.removeIf([](const QString& card) { return !card.contains(QLatin1String("Sans")); });
        QVERIFY(!searched.isEmpty());
        QTRY_COMPARE(state.displayedFonts(), searched);
        QCOMPARE(gridFamilies(*page), searched);
        search->clear();
        QTRY_COMPARE(state.displayedFonts(), ordered);

        // The category is read anew and ordered the same way.
        state.setCategory(FontCategory::serif);
        QStringList serifCards;
        QList<std::pair<QString, QString>> serifFiles;
        for (const auto& [name, file] : m_cards) {
            if (name.contains(QLatin1String("Serif")) || name.startsWith(QLatin1String("Nimbus"))) {
                serifCards.append(name);
                serifFiles.append({name, file});
            }
        }
        FontList list;
        for (const auto& [name, file] : serifFiles) {
            list.families.append(name);
            list.files.insert(name, file);
        }
        m_fonts.requests.back().promise->addResult(list);
        m_fonts.requests.back().promise->finish();
        QStringList serifOrdered = ordered;
        serifOrdered.removeIf([&](const QString& card) { return !serifCards.contains(card); });
        QTRY_COMPARE(state.displayedFonts(), serifOrdered);
        QCOMPARE(state.likeFamily(), QStringLiteral("DejaVuSerif"));

        // The chip ends it: the list's own order comes back.
        chip->click();
        QCOMPARE(state.likeFamily(), QString());
        QVERIFY(chip->isHidden());
        QCOMPARE(state.displayedFonts(), serifCards);
        QCOMPARE(gridFamilies(*page), serifCards);

        // So does a sort order.
        state.showMoreLikeThis(QStringLiteral("DejaVuSerif"));
        QVERIFY(chip->isVisible());
        state.setSortType(FontSortType::favorites);
        QCOMPARE(state.likeFamily(), QString());
        QVERIFY(chip->isHidden());

        // And bringing back the first start's settings.
        state.showMoreLikeThis(QStringLiteral("DejaVuSerif"));
        state.restoreDefaults();
        QCOMPARE(state.likeFamily(), QString());
    }

    void detailsListTheNearestTen()
    {
        const auto page = TestPage::showFiles(m_fonts, m_favorites.get(), m_cards);
        FontPreviewPageState& state = page->state();
        QTRY_VERIFY(!state.isLoading());
        state.showMoreLikeThis(QStringLiteral("DejaVuSerif"));
        QTRY_VERIFY(state.isFontIndexReady());
        const QStringList nearest = state.nearestFamilies(QStringLiteral("DejaVuSerif"), 10);
        QCOMPARE(nearest.size(), 10);

        QSignalSpy opened(page->detailsOpener(), &FontDetailsOpener::opened);
        QSignalSpy requested(page->detailsOpener(), &FontDetailsOpener::cardRequested);
        page->detailsOpener()->open(QStringLiteral("DejaVuSerif"));
        QTRY_COMPARE(opened.size(), 1);
        FontDetailsDialog* dialog = page->detailsOpener()->dialog();
        QCOMPARE(dialog->values().similar, nearest);
        QVERIFY(dialog->similarStrip()->isVisible());
        for (const QString& name : nearest)
            QVERIFY2(dialog->similarStrip()->text().contains(name), qPrintable(name));

        // A name opens that card's details and brings its card into view.
        emit dialog->similarStrip()->linkActivated(QStringLiteral("9"));
        QTRY_COMPARE(opened.size(), 2);
        QCOMPARE(opened.last().first().toString(), nearest[9]);
        QCOMPARE(requested.size(), 1);
        QCOMPARE(requested.last().first().toString(), nearest[9]);
        QCOMPARE(dialog->values().family, nearest[9]);
        const int row = page->fontList()->rowOf(nearest[9]);
        QVERIFY(page->grid()->viewport()->rect().intersects(page->grid()->cellRect(row)));
    }
};

GLYPHORA_TEST_MAIN(TestMoreLikeThis)
#include "tst_more_like_this.moc"
