#include "core/favorites_manager.h"
#include "fake_documents_folder.h"
#include "index/face_facts.h"
#include "index/font_index.h"
#include "l10n/app_localizations.h"
#include "test_fonts.h"
#include "test_main.h"
#include "test_page.h"
#include "ui/actions/card_menu.h"
#include "ui/actions/font_details_opener.h"
#include "ui/details/family_style_list.h"
#include "ui/export/card_exporter.h"
#include "ui/filter/font_filter_bar.h"
#include "ui/grid/font_grid_view.h"
#include "ui/grid/font_list_model.h"
#include "workspace/font_finder.h"

#include <QAccessible>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProcess>
#include <QSignalSpy>
#include <QToolButton>

// The screen's filter bar finding fonts by what they are: the Filters pop-up's facets and a smart filter
// narrow the cards to the matching families, and family mode shows one card for a family of many files.
class TestFindFontsPage : public QObject {
    Q_OBJECT
private:
    QTemporaryDir m_dir;
    std::unique_ptr<FakeDocumentsFolder> m_folder;
    std::unique_ptr<FavoritesManager> m_favorites;
    FakeFontSource m_fonts;

    static QStringList cards(FontPreviewPage& page) { return page.grid()->model()->families(); }

    template <typename T>
    static T* child(QWidget* in, const char* name)
    {
        T* found = in->findChild<T*>(QLatin1String(name));
        if (!found)
            qFatal("no %s", name);
        return found;
    }

    static void waitForIndex(FontPreviewPage& page)
    {
        QTRY_VERIFY(!page.state().isLoading());
        QTRY_VERIFY(!page.state().finder().isIndexing());
    }

    // Every file fontconfig has of a family, by file name.
    static QList<std::pair<QString, QString>> familyFiles(const QString& family)
    {
        QProcess list;
        list.start(QStringLiteral("fc-list"), {family + QStringLiteral(":fontformat=TrueType"),
                                               QStringLiteral("family"), QStringLiteral("file")});
        list.waitForFinished(10000);
        QList<std::pair<QString, QString>> files;
        for (const QString& line : QString::fromUtf8(list.readAllStandardOutput()).split(u'\n')) {
            const QString file = line.section(QLatin1Char(':'), 0, 0);
            const QStringList families = line.section(QLatin1Char(':'), 1).trimmed().split(u',');
            if (!file.isEmpty() && families.contains(family))
                files.append({QFileInfo(file).completeBaseName(), file});
        }
        std::sort(files.begin(), files.end());
        return files;
    }

private slots:
    void init()
    {
        m_folder = std::make_unique<FakeDocumentsFolder>(m_dir.filePath(QStringLiteral("documents")));
        m_favorites = std::make_unique<FavoritesManager>(m_folder.get());
        m_fonts.requests.clear();
    }

    void smallCapitalsAndASmartFilter()
    {
        QList<std::pair<QString, QString>> files;
        for (const char* family : {"DejaVu Sans", "DejaVu Serif", "EB Garamond", "URW Bookman"}) {
            const QString file = TestFonts::installedFile(QString::fromLatin1(family));
            if (file.isEmpty())
                QSKIP("DejaVu, EB Garamond and URW Bookman must be installed");
            files.append({QString::fromLatin1(family), file});
        }
        auto page = TestPage::showFiles(m_fonts, m_favorites.get(), files);
        waitForIndex(*page);
        QTRY_COMPARE(cards(*page).size(), files.size());
        auto* bar = page->findChild<FontFilterBar*>();
        QVERIFY(bar);
        child<QToolButton>(bar, "filtersButton")->click();
        QWidget* popup = child<QWidget>(bar, "facetsPopup");
        QTRY_VERIFY(popup->isVisible());

        child<QCheckBox>(popup, "facet_smcp")->click();
        QTRY_COMPARE(cards(*page), QStringList{"EB Garamond"});
        QCOMPARE(child<QLabel>(bar, "matchCount")->text(), QStringLiteral("1 families"));
        QCOMPARE(child<QToolButton>(bar, "filtersButton")->text(), QStringLiteral("Filters (1)"));

        child<QLineEdit>(popup, "smartFilterName")->setText(QStringLiteral("Small caps"));
        child<QToolButton>(popup, "saveSmartFilter")->click();
        popup->hide();
        auto* smartFilters = child<QComboBox>(bar, "smartFilterBox");
        QTRY_VERIFY(smartFilters->isVisible());
        QCOMPARE(smartFilters->currentText(), QStringLiteral("Small caps"));

        // One click clears every facet.
        auto* clear = child<QToolButton>(bar, "clearFacetsButton");
        QVERIFY(clear->isVisible());
        clear->click();
        QTRY_COMPARE(cards(*page).size(), files.size());
        QVERIFY(!clear->isVisible());
        QCOMPARE(smartFilters->currentIndex(), -1);

        // The smart filter brings the facets back.
        smartFilters->setCurrentIndex(0);
        emit smartFilters->activated(0);
        QTRY_COMPARE(cards(*page), QStringList{"EB Garamond"});
        QCOMPARE(page->state().finder().currentSmartFilter(), QStringLiteral("Small caps"));

        // The categories read from the fonts: the box offers them and narrows by them, with the facets.
        child<QToolButton>(bar, "filtersButton")->click();
        child<QCheckBox>(popup, "categoriesFromFont")->click();
        popup->hide();
        auto* categories = child<QComboBox>(bar, "categoryBox");
        QTRY_COMPARE(categories->count(), 9);
        QCOMPARE(categories->itemText(3), QStringLiteral("Slab Serif"));
        clear->click();
        waitForIndex(*page);
        const int serif = categories->findText(QStringLiteral("Serif"));
        categories->setCurrentIndex(serif);
        emit categories->activated(serif);
        QTRY_COMPARE(cards(*page), (QStringList{"DejaVu Serif", "EB Garamond", "URW Bookman"}));

        // A smart filter that is no longer wanted goes in one click; the facets stay as they are.
        smartFilters->setCurrentIndex(0);
        emit smartFilters->activated(0);
        auto* remove = child<QToolButton>(bar, "removeSmartFilterButton");
        QTRY_VERIFY(remove->isVisible());
        remove->click();
        QTRY_VERIFY(!smartFilters->isVisible());
        QVERIFY(page->state().finder().smartFilters().isEmpty());
        QCOMPARE(cards(*page), QStringList{"EB Garamond"});
    }

    void familyModeShowsOneCardForNotoSans()
    {
        const QList<std::pair<QString, QString>> noto = familyFiles(QStringLiteral("Noto Sans"));
        if (noto.size() < 2)
            QSKIP("Noto Sans is not installed");
        QList<std::pair<QString, QString>> files = noto;
        const QString dejaVu = TestFonts::installedFile(QStringLiteral("DejaVu Sans"));
        if (!dejaVu.isEmpty())
            files.append({QStringLiteral("DejaVu Sans"), dejaVu});
        auto page = TestPage::showFiles(m_fonts, m_favorites.get(), files);
        waitForIndex(*page);
        QTRY_COMPARE(cards(*page).size(), files.size());
        auto* bar = page->findChild<FontFilterBar*>();
        child<QToolButton>(bar, "filtersButton")->click();
        QWidget* popup = child<QWidget>(bar, "facetsPopup");
        child<QCheckBox>(popup, "groupFamilies")->click();
        popup->hide();
        QStringList expected{QStringLiteral("NotoSans-Regular")};
        if (!dejaVu.isEmpty())
            expected.append(QStringLiteral("DejaVu Sans"));
        QTRY_COMPARE(cards(*page), expected);
        const QList<const FaceFacts*> styles = page->state().finder().familyStyles("NotoSans-Regular");
        QCOMPARE(styles.size(), noto.size());
        QCOMPARE(styles.first()->style, QStringLiteral("Regular"));
        // A heavy text is drawn from the family's Black file, not a thickened Regular.
        const FaceFacts* black = FontFinder::nearestStyle(styles, 900, false);
        QCOMPARE(black->weight, 900);
        QVERIFY(!black->italic);

        // The card names the family with its number of styles, and draws each text from the file of its
        // weight; the exported picture is drawn the same way.
        const QString card = QStringLiteral("NotoSans-Regular");
        page->state().changeText(0, {.fontWeight = 900});
        page->state().changeText(1, {.fontWeight = 400});
        const auto drawn = [&](const FontPreviewCard& shown) {
            QStringList files;
            for (int i = 0; i < shown.props().previewTexts.size(); ++i) {
                const OutlinedText::Params params = shown.textParams(i, QSizeF(400, 300));
                files.append(QStringLiteral("%1@%2")
                                 .arg(QFileInfo(params.style.filePath).completeBaseName())
                                 .arg(params.weight));
            }
            return files;
        };
        FontGridView* grid = page->grid();
        QCOMPARE(grid->card(0).headerName(), QStringLiteral("Noto Sans · %1 styles").arg(noto.size()));
        // A screen reader hears what the header says.
        QCOMPARE(QAccessible::queryAccessibleInterface(grid)->child(0)->text(QAccessible::Name),
                 grid->card(0).headerName());
        QCOMPARE(drawn(grid->card(0)), (QStringList{"NotoSans-Black@900", "NotoSans-Regular@400"}));
        QCOMPARE(drawn(page->cardExporter()->card(card)), drawn(grid->card(0)));
        QCOMPARE(page->cardExporter()->card(card).headerName(), grid->card(0).headerName());

        // The card's menu shows one of the styles on every text, and goes back to each text's weight.
        const auto chooseInMenu = [&](const QString& entry) {
            page->cardMenu()->popup(card, QPoint(10, 10));
            auto* styleMenu = page->cardMenu()->openMenu()->findChild<QMenu*>(QStringLiteral("familyStyles"));
            QVERIFY(styleMenu);
            // Every style, plus the way back and a separator.
            QCOMPARE(styleMenu->actions().size(), noto.size() + 2);
            for (QAction* action : styleMenu->actions()) {
                if (action->text() == entry)
                    action->trigger();
            }
            page->cardMenu()->openMenu()->close();
        };
        chooseInMenu(QStringLiteral("Bold Italic"));
        QCOMPARE(page->state().finder().chosenStyle(card), QStringLiteral("Bold Italic"));
        QCOMPARE(drawn(grid->card(0)), (QStringList{"NotoSans-BoldItalic@700", "NotoSans-BoldItalic@700"}));
        QCOMPARE(drawn(page->cardExporter()->card(card)), drawn(grid->card(0)));
        // The grid draws what the card asks for.
        QTRY_VERIFY(grid->layersShown());

        // Hearts and ticks reach the family's card as they reach any card.
        page->state().toggleFavorite(card).waitForFinished();
        page->state().setSelected(card, true);
        QTRY_VERIFY(grid->card(0).props().isFavorite);
        QVERIFY(grid->card(0).props().isSelected);

        // The details' similar families are family cards too, not the family's other styles.
        QCOMPARE(page->state().nearestFamilies(card, 10), expected.mid(1));

        // The details list the family's styles, the chosen one current; clicking one shows it on the card.
        QSignalSpy opened(page->detailsOpener(), &FontDetailsOpener::opened);
        page->detailsOpener()->open(card);
        QTRY_COMPARE(opened.size(), 1);
        FamilyStyleList* list = page->detailsOpener()->dialog()->familyStyles();
        QVERIFY(list);
        QCOMPARE(list->topLevelItemCount(), noto.size());
        QCOMPARE(list->currentItem()->text(0), QStringLiteral("Bold Italic"));
        const QList<QTreeWidgetItem*> blacks = list->findItems(QStringLiteral("Black"), Qt::MatchExactly);
        QCOMPARE(blacks.size(), 1);
        QCOMPARE(blacks.first()->text(1), QStringLiteral("900"));
        QCOMPARE(blacks.first()->text(3), QStringLiteral("NotoSans-Black.ttf"));
        list->scrollToItem(blacks.first());
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualItemRect(blacks.first()).center());
        QCOMPARE(page->state().finder().chosenStyle(card), QStringLiteral("Black"));
        QCOMPARE(drawn(grid->card(0)), (QStringList{"NotoSans-Black@900", "NotoSans-Black@900"}));
        page->detailsOpener()->dialog()->close();

        chooseInMenu(AppLocalizations::current().styleByTextWeights());
        QVERIFY(page->state().finder().chosenStyle(card).isEmpty());
        QCOMPARE(drawn(grid->card(0)), (QStringList{"NotoSans-Black@900", "NotoSans-Regular@400"}));
    }
};

GLYPHORA_TEST_MAIN(TestFindFontsPage)
#include "tst_find_fonts_page.moc"
