#include "test_fonts.h"
#include "test_main.h"
#include "text/font_face_loader.h"
#include "ui/grid/card_render_cache.h"
#include "ui/grid/font_grid_view.h"
#include "ui/grid/font_list_model.h"

#include <QScrollBar>

namespace {

PreviewTextConfig blackText(const QString& text)
{
    return PreviewTextConfig(text, {0.5, 0.5}, 0.12, 400, 0xFF000000, 0xFF000000, 0);
}

// Pixels of the black sample text: neutral and dark, which neither the white picture nor its border is.
int inkPixels(const QImage& image, const QRect& area)
{
    int ink = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            ink += qRed(pixel) == qGreen(pixel) && qGreen(pixel) == qBlue(pixel) && qRed(pixel) < 128;
        }
    }
    return ink;
}

// Collects the regions a widget is asked to paint.
class PaintRecorder : public QObject {
public:
    explicit PaintRecorder(QRegion* painted) : m_painted(painted) {}
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            *m_painted += static_cast<QPaintEvent*>(event)->region();
        return false;
    }

private:
    QRegion* m_painted;
};

} // namespace

// The grid draws its cards' texts on worker threads; what a user sees while they are on their way.
class TestFontGridLayers : public QObject {
    Q_OBJECT
private:
    TextStyle m_style;
    std::unique_ptr<FontListModel> m_model;
    std::unique_ptr<FontGridView> m_view;

    // A full paint of the view now.
    QImage grab() const { return m_view->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32); }
    // What the window shows, once the paints asked for are done.
    QImage onScreen() const
    {
        QCoreApplication::processEvents();
        return m_view->screen()
            ->grabWindow(m_view->winId())
            .toImage()
            .copy(m_view->viewport()->geometry())
            .convertToFormat(QImage::Format_RGB32);
    }

    // Many families, "No face" among them without a prepared style; the view is on screen before it gets
    // them, so nothing has run the event loop since.
    void showCards(const QString& text)
    {
        m_view->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_view.get()));
        QStringList families{QStringLiteral("No face")};
        QHash<QString, TextStyle> styles;
        for (int i = 0; i < 60; ++i) {
            families.append(QStringLiteral("Family %1").arg(i));
            styles.insert(families.last(), m_style);
        }
        m_model->setList(families, {}, false);
        m_model->setStyles(styles);
        FontGridView::Values values;
        values.previewTexts = {blackText(text)};
        values.cardWidth = 300;
        m_view->setValues(values);
    }

private slots:
    void initTestCase()
    {
        const auto loaded = FontFaceLoader::load(TestFonts::installedFile("DejaVu Sans"));
        if (!loaded.style)
            QSKIP("fonts-dejavu-core is not installed");
        m_style = *loaded.style;
    }
    void init()
    {
        m_model = std::make_unique<FontListModel>();
        m_view = std::make_unique<FontGridView>();
        m_view->resize(1000, 600);
        // Cells keep their width when the list grows past the window.
        m_view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        m_view->setModel(m_model.get());
    }
    void cleanup()
    {
        m_view.reset();
        m_model.reset();
    }

    // A card seen for the first time shows its header and picture at once and its text once drawn, with
    // the pixels a card drawn on the spot (as exports draw it) has.
    void cardFillsInOnceItsTextIsDrawn()
    {
        showCards(QStringLiteral("Hello"));
        const QRect cell = m_view->cellRect(1);
        const QRect picture = m_view->card(1).pictureRect(cell);
        const QRect header(cell.topLeft(), QSize(cell.width(), picture.top() - cell.top()));
        const QImage early = grab();
        QCOMPARE(inkPixels(early, picture), 0);
        QVERIFY(!m_view->layersReady());

        QTRY_VERIFY(m_view->layersReady());
        const QImage done = grab();
        QVERIFY(inkPixels(done, picture) > 100);
        QCOMPARE(done.copy(header), early.copy(header));

        QImage onTheSpot(m_view->viewport()->size(), QImage::Format_RGB32);
        onTheSpot.fill(m_view->palette().color(QPalette::Window));
        {
            QPainter painter(&onTheSpot);
            painter.setClipRect(cell);
            CardRenderCache cache;
            m_view->card(1).paint(painter, cell, cache);
        }
        QCOMPARE(done.copy(cell), onTheSpot.copy(cell));
        // A family without a face has nothing to wait for and shows no text.
        QCOMPARE(inkPixels(done, m_view->card(0).pictureRect(m_view->cellRect(0))), 0);
    }

    // While an edited text is drawn again the card keeps showing the text as it was, never an empty
    // picture; then the new text replaces it.
    void editedTextKeepsItsPictureUntilTheNewOneIsDrawn()
    {
        showCards(QStringLiteral("Hello"));
        QTRY_VERIFY(m_view->layersReady());
        const QRect cell = m_view->cellRect(1);
        const QImage before = grab();

        FontGridView::Values values = m_view->values();
        values.previewTexts = {blackText(QStringLiteral("Hello, World"))};
        m_view->setValues(values);
        QVERIFY(!m_view->layersReady());
        QCOMPARE(grab().copy(cell), before.copy(cell));

        QTRY_VERIFY(m_view->layersShown());
        const QImage after = grab();
        QVERIFY(after.copy(cell) != before.copy(cell));
        QVERIFY(inkPixels(after, cell) > inkPixels(before, cell));
        QCOMPARE(onScreen(), after);

        // Back to a wording drawn before: shown at once.
        values.previewTexts = {blackText(QStringLiteral("Hello"))};
        m_view->setValues(values);
        QVERIFY(m_view->layersReady());
        QCOMPARE(onScreen(), before);
    }

    // Once the screen is drawn, the screen below it is drawn ahead, ready before it is scrolled to.
    void screenBelowIsDrawnAhead()
    {
        showCards(QStringLiteral("Ahead"));
        QScrollBar* bar = m_view->verticalScrollBar();
        QVERIFY(bar->maximum() >= m_view->viewport()->height());
        QTRY_VERIFY([&] {
            bar->setValue(m_view->viewport()->height());
            const bool ready = m_view->layersReady();
            bar->setValue(0);
            return ready;
        }());
    }

    // Scrolling moves the cards already drawn and paints those that come into view: once their texts are
    // in, the screen shows exactly what a full paint at that position shows. Every family here is drawn from
    // one file, so each text is drawn once and shown on every card.
    void scrollingShowsWhatAFullPaintShows_data()
    {
        QTest::addColumn<QList<int>>("steps");
        QTest::newRow("none") << QList<int>{};
        QTest::newRow("a few pixels") << QList<int>{3, 3, 3};
        QTest::newRow("a third of the view") << QList<int>{190, 190, 190};
        QTest::newRow("past a screen") << QList<int>{900};
        QTest::newRow("back up") << QList<int>{700, -250, -13};
        QTest::newRow("to the end") << QList<int>{1 << 24};
    }
    void scrollingShowsWhatAFullPaintShows()
    {
        QFETCH(QList<int>, steps);
        showCards(QStringLiteral("Scroll"));
        QTRY_VERIFY(m_view->layersReady());
        QScrollBar* bar = m_view->verticalScrollBar();
        for (int step : steps) {
            bar->setValue(qBound(0, bar->value() + step, bar->maximum()));
            QCoreApplication::processEvents();
        }
        // The cells that got their texts are painted with the next frame.
        QTRY_VERIFY(m_view->layersShown());
        const QImage painted = grab();
        QVERIFY(inkPixels(painted, painted.rect()) > 1000);
        QCOMPARE(onScreen(), painted);
    }

    // A dragged text paints again only where it was and where it is now: the screen then shows exactly what
    // a full paint shows, with nothing of the text left behind, its outline included.
    void movedTextLeavesNothingBehind_data()
    {
        QTest::addColumn<double>("outline");
        QTest::addColumn<QList<QPointF>>("places");
        QTest::newRow("a few pixels") << 0.0 << QList<QPointF>{{0.52, 0.5}, {0.54, 0.51}};
        QTest::newRow("outlined, across the picture") << 5.0 << QList<QPointF>{{0.1, 0.2}, {0.9, 0.8}};
        QTest::newRow("into a corner and out") << 3.0 << QList<QPointF>{{1.0, 1.0}, {0.3, 0.4}};
    }
    void movedTextLeavesNothingBehind()
    {
        QFETCH(double, outline);
        QFETCH(QList<QPointF>, places);
        showCards(QStringLiteral("Drag"));
        FontGridView::Values values = m_view->values();
        values.previewTexts = {
            values.previewTexts.first().copyWith({.outlineColor = 0xFFE02020, .outlineWidth = outline}),
            blackText(QStringLiteral("Still"))};
        m_view->setValues(values);
        QTRY_VERIFY(m_view->layersShown());
        for (const QPointF place : places) {
            values.previewTexts[0] = values.previewTexts[0].copyWith({.position = place});
            m_view->setValues(values);
            QCoreApplication::processEvents();
        }
        QCOMPARE(onScreen(), grab());
    }

    // Texts reaching into a picture's corners show up to its rounded edge and not past it, in a full paint
    // as in the paints a drag leaves.
    void textsAreCutToTheRoundedCorners()
    {
        showCards(QStringLiteral("Corners"));
        FontGridView::Values values = m_view->values();
        const QString blocks = QString(6, QChar(0x2588)) + QLatin1Char('\n') + QString(6, QChar(0x2588));
        const auto corner = [&](QPointF place) {
            return PreviewTextConfig(blocks, place, 0.15, 400, 0xFF000000, 0xFF000000, 8);
        };
        values.previewTexts = {corner({0, 0}), corner({1, 1})};
        m_view->setValues(values);
        QTRY_VERIFY(m_view->layersShown());
        // Moved away and back, so the corners are painted again on their own.
        for (const QPointF place : {QPointF(0.5, 0.5), QPointF(1, 1)}) {
            values.previewTexts[1] = corner(place);
            m_view->setValues(values);
            QTRY_VERIFY(m_view->layersShown());
        }
        const QImage shown = onScreen();
        QCOMPARE(shown, grab());
        const QRect picture = m_view->card(1).pictureRect(m_view->cellRect(1));
        const auto ink = [&](QPoint at) { return inkPixels(shown, QRect(at, QSize(1, 1))) == 1; };
        for (const auto& [outside, inward] :
             {std::pair(picture.topLeft(), QPoint(6, 6)), std::pair(picture.bottomRight(), QPoint(-6, -6))}) {
            QVERIFY(!ink(outside));
            QVERIFY(!ink(outside + inward / 3));
            QVERIFY(ink(outside + inward));
            QVERIFY(ink(outside + inward * 3));
        }
    }

    // Moving the current card paints its focus ring where it goes and where it was, scrolled or not; the
    // screen then shows what a full paint shows, and a move within the screen leaves the cards' middles be.
    void focusRingMovesWithoutLeavingAnythingBehind()
    {
        showCards(QStringLiteral("Focus"));
        m_view->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_view.get()));
        m_view->setFocus();
        QTRY_VERIFY(m_view->layersShown());
        for (const int key : {Qt::Key_Right, Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Up,
                              Qt::Key_End, Qt::Key_Home}) {
            QTest::keyClick(m_view.get(), Qt::Key(key));
            QTRY_VERIFY(m_view->layersShown());
            QCOMPARE(onScreen(), grab());
        }
        const int from = m_view->currentIndex();
        QRegion painted;
        PaintRecorder recorder(&painted);
        m_view->viewport()->installEventFilter(&recorder);
        QTest::keyClick(m_view.get(), Qt::Key_Right);
        QCoreApplication::processEvents();
        m_view->viewport()->removeEventFilter(&recorder);
        QCOMPARE(m_view->currentIndex(), from + 1);
        for (const int index : {from, from + 1, from + 2})
            QVERIFY(!painted.contains(m_view->cellRect(index).center()));
        QVERIFY(painted.contains(m_view->cellRect(from).topLeft() - QPoint(2, 0)));
        QVERIFY(painted.contains(m_view->cellRect(from + 1).topLeft() - QPoint(2, 0)));
        m_view->clearFocus();
        QCOMPARE(onScreen(), grab());
    }

    // A new character in the texts changes only the cards' marks for characters from another font: the
    // headers are painted again, the pictures are not, and the screen shows what a full paint shows.
    void markForOtherCharactersPaintsOnlyHeaders()
    {
        showCards(QStringLiteral("Mark"));
        QTRY_VERIFY(m_view->layersShown());
        const QImage before = onScreen();
        QRegion painted;
        PaintRecorder recorder(&painted);
        m_view->viewport()->installEventFilter(&recorder);
        m_model->setForeignCharacters([](const QString& family) {
            return family.endsWith(QLatin1Char('1')) ? QStringLiteral("\u5B57") : QString();
        });
        const QImage shown = onScreen();
        m_view->viewport()->removeEventFilter(&recorder);
        QCOMPARE(shown, grab());
        // "Family 1" shows the mark, "Family 2" is as it was.
        QVERIFY(shown.copy(m_view->cellRect(2)) != before.copy(m_view->cellRect(2)));
        QCOMPARE(shown.copy(m_view->cellRect(3)), before.copy(m_view->cellRect(3)));
        QVERIFY(!painted.isEmpty());
        for (const int index : m_view->visibleIndexes())
            QVERIFY(!painted.intersects(m_view->card(index).pictureRect(m_view->cellRect(index))));
    }

    // Faces prepared for the screens around the view, below and above it, paint none of the cards on screen
    // between them; a face for a card on screen paints that card. The faces come as a whole new set, or as
    // a batch added to those known.
    void stylesArrivingAroundTheScreenLeaveItAlone_data()
    {
        QTest::addColumn<bool>("batch");
        QTest::newRow("whole set") << false;
        QTest::newRow("batch") << true;
    }
    void stylesArrivingAroundTheScreenLeaveItAlone()
    {
        QFETCH(bool, batch);
        showCards(QStringLiteral("Around"));
        QHash<QString, TextStyle> styles;
        for (int i = 1; i < 59; ++i)
            styles.insert(QStringLiteral("Family %1").arg(i), m_style);
        m_model->setStyles(styles);
        QTRY_VERIFY(m_view->layersShown());
        QCoreApplication::processEvents();
        const QList<int> visible = m_view->visibleIndexes();
        QVERIFY(visible.contains(1) && !visible.contains(m_model->rowCount() - 1));

        QRegion painted;
        PaintRecorder recorder(&painted);
        m_view->viewport()->installEventFilter(&recorder);
        const QHash<QString, TextStyle> arrived{{QStringLiteral("Family 0"), m_style},
                                                {QStringLiteral("Family 59"), m_style}};
        if (batch) {
            m_model->addStyles(arrived);
        } else {
            styles.insert(arrived);
            m_model->setStyles(styles);
        }
        // Every paint the new faces bring, their texts' included, is done.
        QTRY_VERIFY(m_view->layersShown());
        QCoreApplication::processEvents();
        m_view->viewport()->removeEventFilter(&recorder);
        QVERIFY(painted.intersects(m_view->cellRect(1)));
        for (const int index : visible) {
            if (index > 1)
                QVERIFY(!painted.intersects(m_view->cellRect(index)));
        }
    }

    // While the view is still narrowing (the settings panel sliding open) its texts are drawn for the width
    // it ends at: the cards meanwhile show those, and once the width is reached there is nothing to draw.
    void textsAreDrawnForTheWidthToCome()
    {
        showCards(QStringLiteral("Slide"));
        const int width = m_view->viewport()->width();
        m_view->setWidthToCome(600);
        QTRY_VERIFY(m_view->layersReady());
        QVERIFY(inkPixels(grab(), m_view->card(1).pictureRect(m_view->cellRect(1))) > 100);
        // Ready for the width to come, not for the present one.
        m_view->setWidthToCome(0);
        QVERIFY(!m_view->layersReady());

        m_view->setWidthToCome(600);
        m_view->resize(m_view->width() - (width - 600), m_view->height());
        QTRY_COMPARE(m_view->viewport()->width(), 600);
        m_view->setWidthToCome(0);
        QVERIFY(m_view->layersReady());
    }

    // Pictures of the sizes passed through are drawn quickly; the size the view stops at gets the exact
    // picture, the one a full paint draws. Fine stripes in the background tell the two scalings apart.
    void pictureIsExactOnceTheWidthIsReached()
    {
        showCards(QStringLiteral("Slide"));
        QImage stripes(1600, 900, QImage::Format_RGB32);
        for (int x = 0; x < stripes.width(); ++x) {
            for (int y = 0; y < stripes.height(); ++y)
                stripes.setPixel(x, y, x % 3 == 0 ? 0xFF202080 : 0xFFF0F0C0);
        }
        FontGridView::Values values = m_view->values();
        values.background = stripes;
        values.imageSize = stripes.size();
        m_view->setValues(values);
        QTRY_VERIFY(m_view->layersShown());
        const QImage exact = onScreen();
        QCOMPARE(exact, grab());

        // Half way to a width 60 pixels narrower.
        const int width = m_view->viewport()->width();
        m_view->setWidthToCome(width - 60);
        m_view->resize(m_view->width() - 30, m_view->height());
        QTRY_COMPARE(m_view->viewport()->width(), width - 30);
        const QImage passing = onScreen();
        const QRect picture = m_view->card(1).pictureRect(m_view->cellRect(1));
        QVERIFY(passing.copy(picture) != exact.copy(picture));

        m_view->setWidthToCome(0);
        QTRY_VERIFY(m_view->layersShown());
        QCOMPARE(onScreen(), grab());
    }
};

GLYPHORA_TEST_MAIN(TestFontGridLayers)
#include "tst_font_grid_layers.moc"
