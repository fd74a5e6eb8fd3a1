#include "core/background_image_loader.h"
#include "core/workspace_store.h"
#include "page_fixture.h"
#include "test_main.h"
#include "test_page.h"
#include "ui/export/card_exporter.h"
#include "ui/grid/font_grid_view.h"
#include "ui/grid/font_preview_card.h"
#include "ui/pages/font_preview_page.h"
#include "ui/settings/card_size_bar.h"
#include "ui/settings/settings_panel.h"
#include "ui/settings/text_settings_item.h"
#include "workspace/legibility_state.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QSignalSpy>

// Legibility where the picture will be seen: each text's contrast over the image in its editor, and the
// cards drawn at the size a viewer gets them. Neither changes a first start.
class TestLegibility : public QObject, protected PageFixture {
    Q_OBJECT

    QTemporaryDir m_config;
    std::unique_ptr<FontPreviewPage> m_page;

    // The screen with the default picture, over a store in the test's folder when kept is set.
    FontPreviewPage& start(bool kept = false)
    {
        m_page = std::make_unique<FontPreviewPage>(FontPreviewPageState::Dependencies{
            .fontSource = m_fonts.source(),
            .favoritesManager = m_favorites.get(),
            .stylePreparer = TestPage::anyStyle,
            .workspaceStore =
                kept ? std::make_shared<WorkspaceStore>(m_config.filePath(QStringLiteral("workspace.json")))
                     : nullptr});
        m_page->resize(1280, 720);
        m_page->show();
        m_fonts.finishLast({"A", "B", "C", "D"});
        [&] { QTRY_VERIFY(!m_page->state().isLoading()); }();
        return *m_page;
    }

    QLabel* contrastLine(int text) const
    {
        const auto items = m_page->settingsPanel()->findChildren<TextSettingsItem*>();
        for (TextSettingsItem* item : items) {
            if (item->index() == text && item->isVisible())
                return item->findChild<QLabel*>(QStringLiteral("contrast"));
        }
        return nullptr;
    }

private slots:
    void init() { makeFavorites(); }
    void cleanup()
    {
        m_page.reset();
        m_fonts.requests.clear();
        QFile::remove(m_config.filePath(QStringLiteral("workspace.json")));
    }

    void firstStartIsAsItWas()
    {
        FontPreviewPage& page = start();
        QCOMPARE(page.state().legibility().viewSize(), ViewSize::fit);
        QVERIFY(!page.state().legibility().checksContrast());
        QVERIFY(page.grid()->values().exactPicture.isEmpty());
        QCOMPARE(page.grid()->values().cardWidth, 400.0);
        QVERIFY(contrastLine(0) && !contrastLine(0)->isVisible());
        QVERIFY(!page.settingsPanel()->findChild<QCheckBox*>(QStringLiteral("checkContrast"))->isChecked());
        QCOMPARE(page.settingsPanel()->findChild<QComboBox*>(QStringLiteral("viewSizes"))->currentIndex(), 0);
    }

    // White without an outline over the bright sky and the sun of the default picture is hard to read; a
    // black outline makes it plain.
    void lowContrastIsShownUntilAnOutlineSeparatesTheText()
    {
        FontPreviewPage& page = start();
        QTRY_VERIFY(!page.imageLoader()->decodedImage().isNull());
        page.state().changeText(0, {.position = QPointF(0.64, 0.57),
                                    .fontSizeRatio = 0.06,
                                    .fontColor = 0xFFFFFFFF,
                                    .outlineWidth = 0.0});
        page.settingsPanel()->findChild<QCheckBox*>(QStringLiteral("checkContrast"))->click();
        QVERIFY(page.state().legibility().checksContrast());

        QTRY_VERIFY(contrastLine(0)->isVisible());
        QTRY_VERIFY(contrastLine(0)->property("lowContrast").toBool());
        QVERIFY2(contrastLine(0)->text().startsWith(QStringLiteral("Low contrast over the image: ")),
                 qPrintable(contrastLine(0)->text()));
        QVERIFY(contrastLine(0)->text().endsWith(QStringLiteral(":1")));
        QVERIFY(*page.state().legibility().contrasts().value(0) < 3.0);

        page.state().changeText(0, {.outlineColor = 0xFF000000, .outlineWidth = 2.0});
        QTRY_VERIFY(!contrastLine(0)->property("lowContrast").toBool());
        QVERIFY2(contrastLine(0)->text().startsWith(QStringLiteral("Contrast over the image: ")),
                 qPrintable(contrastLine(0)->text()));
        QVERIFY(*page.state().legibility().contrasts().value(0) >= 3.0);

        // Switched off, the editors show no figure.
        page.settingsPanel()->findChild<QCheckBox*>(QStringLiteral("checkContrast"))->click();
        QVERIFY(!contrastLine(0)->isVisible());
    }

    // Measurements overtaken by a newer one are dropped: only the last text's figure is shown.
    void anOvertakenMeasurementIsDropped()
    {
        FontPreviewPage& page = start();
        QTRY_VERIFY(!page.imageLoader()->decodedImage().isNull());
        LegibilityState& legibility = page.state().legibility();
        legibility.setChecksContrast(true);
        QSignalSpy shown(&legibility, &LegibilityState::contrastsChanged);
        const quint64 before = legibility.finishedCount();
        page.state().changeText(
            0, {.position = QPointF(0.64, 0.57), .fontColor = 0xFFFFFFFF, .outlineWidth = 0.0});
        page.state().changeText(0, {.fontColor = 0xFF000000});
        page.state().changeText(0,
                                {.fontColor = 0xFFFFFFFF, .outlineColor = 0xFF000000, .outlineWidth = 3.0});
        QTRY_VERIFY(!legibility.isMeasuring());
        QVERIFY(legibility.finishedCount() >= before + 3);
        QVERIFY(*legibility.contrasts().value(0) >= 3.0);
        QVERIFY(shown.size() >= 1);
    }

    // At 168 x 94 every card's picture is exactly that size, however wide the row, and stays so after a
    // restart.
    void viewAtDrawsPicturesAtThatSizeAndIsKept()
    {
        FontPreviewPage& page = start(true);
        auto* sizes = page.settingsPanel()->findChild<QComboBox*>(QStringLiteral("viewSizes"));
        const int index = int(ViewSizes::all().indexOf(ViewSize::thumbnail168));
        sizes->setCurrentIndex(index);
        emit sizes->activated(index);
        QCOMPARE(page.state().legibility().viewSize(), ViewSize::thumbnail168);
        const auto checkPictures = [this] {
            FontGridView* grid = m_page->grid();
            QCOMPARE(grid->values().exactPicture, QSize(168, 94));
            QTRY_VERIFY(!grid->visibleIndexes().isEmpty());
            for (int index : grid->visibleIndexes()) {
                const QRect cell = grid->cellRect(index);
                QCOMPARE(cell.width(), 168);
                QCOMPARE(grid->card(index).pictureRect(cell).size(), QSize(168, 94));
            }
            // The texts are set for that picture, not for the card size.
            QCOMPARE(grid->card(0).textParams(0, QSizeF(168, 94)).pixelSize,
                     168 * m_page->state().previewTexts().at(0).fontSizeRatio());
        };
        checkPictures();
        page.state().saveNow();

        start(true);
        QCOMPARE(m_page->state().legibility().viewSize(), ViewSize::thumbnail168);
        sizes = m_page->settingsPanel()->findChild<QComboBox*>(QStringLiteral("viewSizes"));
        QCOMPARE(sizes->currentIndex(), index);
        checkPictures();
        // The bar beside the card sizes, shown while the panel is closed, says the same and changes it too.
        QComboBox* barSizes = m_page->cardSizeBar()->viewSizes();
        QCOMPARE(barSizes->currentIndex(), index);
        const int larger = int(ViewSizes::all().indexOf(ViewSize::thumbnail360));
        emit barSizes->activated(larger);
        QCOMPARE(m_page->state().legibility().viewSize(), ViewSize::thumbnail360);
        QCOMPARE(m_page->grid()->cellRect(0).width(), 360);
        QCOMPARE(sizes->currentIndex(), larger);

        m_page->state().restoreDefaults();
        QCOMPARE(m_page->state().legibility().viewSize(), ViewSize::fit);
        QVERIFY(m_page->grid()->values().exactPicture.isEmpty());
    }

    // At a card size every picture is that card's, exactly its width and the height the image gives it,
    // whatever room the row has and whichever card size is chosen, with the texts as that card shows them;
    // an export still composes the card at its own width. The choice is kept.
    void viewAtACardSizeDrawsThatCardsPicture_data()
    {
        QTest::addColumn<int>("size");
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("label");
        QTest::newRow("small") << int(ViewSize::card300) << 300 << "Small card, 300 pixels wide";
        QTest::newRow("medium") << int(ViewSize::card400) << 400 << "Medium card, 400 pixels wide";
        QTest::newRow("large, wider than the row beside the panel")
            << int(ViewSize::card600) << 600 << "Large card, 600 pixels wide";
    }

    void viewAtACardSizeDrawsThatCardsPicture()
    {
        QFETCH(int, size);
        QFETCH(int, width);
        QFETCH(QString, label);
        const auto viewSize = ViewSize(size);
        FontPreviewPage& page = start(true);
        QTRY_VERIFY(page.state().backgroundImageSize().has_value());
        const QSize image = *page.state().backgroundImageSize();
        auto* sizes = page.settingsPanel()->findChild<QComboBox*>(QStringLiteral("viewSizes"));
        const int index = int(ViewSizes::all().indexOf(viewSize));
        QCOMPARE(sizes->itemText(index), label);
        QCOMPARE(page.cardSizeBar()->viewSizes()->itemText(index), label);
        sizes->setCurrentIndex(index);
        emit sizes->activated(index);
        page.state().saveNow();

        start(true);
        QCOMPARE(m_page->state().legibility().viewSize(), viewSize);
        const QSize picture(width, qRound(double(width) * image.height() / image.width()));
        FontGridView* grid = m_page->grid();
        QCOMPARE(grid->values().exactPicture, picture);
        QTRY_VERIFY(!grid->visibleIndexes().isEmpty());
        for (int card : grid->visibleIndexes()) {
            const QRect cell = grid->cellRect(card);
            QCOMPARE(cell.width(), width);
            QCOMPARE(grid->card(card).pictureRect(cell).size(), picture);
        }
        const PreviewTextConfig& title = m_page->state().previewTexts().at(0);
        QCOMPARE(grid->card(0).textParams(0, QSizeF(picture)).pixelSize, width * title.fontSizeRatio());
        QCOMPARE(grid->card(0).props().previewTexts.at(0).outlineWidth(), title.outlineWidth() * width / 400);
        QCOMPARE(m_page->cardExporter()->card(QStringLiteral("A")).props().shownWidth, 400.0);
    }
};

GLYPHORA_TEST_MAIN(TestLegibility)
#include "tst_legibility.moc"
