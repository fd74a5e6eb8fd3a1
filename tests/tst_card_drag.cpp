#include "core/favorites_manager.h"
#include "fake_documents_folder.h"
#include "test_main.h"
#include "test_page.h"

#include "models/card_drag_format.h"
#include "ui/export/card_drag.h"
#include "ui/grid/font_grid_view.h"

#include <QMimeData>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QUrl>

// A card dragged out of the window by its header: a PNG file named after the family, the same picture as
// image data, or with Ctrl the font file; the texts on the picture keep their own drags.
class TestCardDrag : public QObject {
    Q_OBJECT
private:
    QTemporaryDir m_dir;

    static void sendMove(QWidget* widget, QPoint point, Qt::KeyboardModifiers modifiers)
    {
        QMouseEvent move(QEvent::MouseMove, point, widget->mapToGlobal(point), Qt::NoButton, Qt::LeftButton,
                         modifiers);
        QApplication::sendEvent(widget, &move);
    }

private slots:
    void whatTheDragCarries_data()
    {
        QTest::addColumn<QString>("family");
        QTest::addColumn<bool>("fontItself");
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QStringList>("ticked");
        QTest::newRow("the picture") << "Noto Sans" << false << "Noto Sans.png" << QStringList();
        QTest::newRow("a family name no file may have")
            << "A/B: C?" << false << "A_B_ C_.png" << QStringList();
        QTest::newRow("the font file, with Ctrl")
            << "Noto Sans" << true << "NotoSans-Regular.ttf" << QStringList();
        QTest::newRow("the ticked cards")
            << "Noto Sans" << false << "Noto Sans.png" << QStringList{"Noto Serif", "Noto Sans", "A\nB"};
    }
    void whatTheDragCarries()
    {
        QFETCH(QString, family);
        QFETCH(bool, fontItself);
        QFETCH(QString, fileName);
        QFETCH(QStringList, ticked);
        QImage picture(120, 60, QImage::Format_RGB32);
        picture.fill(QColor(10, 120, 200));
        const QString fontFile = m_dir.filePath(QStringLiteral("fonts/NotoSans-Regular.ttf"));
        const QString folder = m_dir.filePath(QStringLiteral("dragged"));
        QString error;
        std::unique_ptr<QMimeData> data(
            CardDrag::mimeData(picture, family, fontFile, fontItself, folder, &error, ticked));
        QVERIFY2(data, qPrintable(error));
        // The window's collections take the families, the dragged one alone or every ticked card.
        QCOMPARE(decodeCardFamilies(data->data(cardFamiliesFormat())),
                 ticked.isEmpty() ? QStringList{family} : ticked);
        QCOMPARE(data->urls().size(), 1);
        const QString dropped = data->urls().first().toLocalFile();
        QCOMPARE(QFileInfo(dropped).fileName(), fileName);
        QCOMPARE(data->formats().contains(QStringLiteral("text/uri-list")), true);
        // The window does not take its own cards back.
        QCOMPARE(data->data(cardDragFormat()), family.toUtf8());
        if (fontItself) {
            QCOMPARE(dropped, fontFile);
            QVERIFY(!data->hasImage());
            return;
        }
        // The file a file manager copies is the picture, as is the image data an image editor takes.
        QCOMPARE(QImage(dropped).convertToFormat(QImage::Format_RGB32), picture);
        QVERIFY(data->hasImage());
        QCOMPARE(qvariant_cast<QImage>(data->imageData()).convertToFormat(QImage::Format_RGB32), picture);
        QCOMPARE(
            QImage::fromData(data->data(QStringLiteral("image/png"))).convertToFormat(QImage::Format_RGB32),
            picture);
    }

    // What a drop reads back as families: only non-empty names, each once; anything else carries none.
    void familiesCarried_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("families");
        QTest::newRow("written") << encodeCardFamilies({"Noto Sans", "ノト", "A\"B"})
                                 << QStringList{"Noto Sans", "ノト", "A\"B"};
        QTest::newRow("not JSON") << QByteArray("Noto Sans") << QStringList();
        QTest::newRow("an object") << QByteArray(R"({"a": "Noto Sans"})") << QStringList();
        QTest::newRow("other values, empty and repeated names")
            << QByteArray(R"(["A", 3, null, "", "A", ["B"], "C"])") << QStringList{"A", "C"};
        QTest::newRow("nothing") << QByteArray() << QStringList();
    }
    void familiesCarried()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, families);
        QCOMPARE(decodeCardFamilies(bytes), families);
    }

    void nothingToCarry()
    {
        QString error;
        QVERIFY(!CardDrag::mimeData(QImage(), "A", "/a.ttf", false, m_dir.path(), &error));
        QVERIFY(!error.isEmpty());
        QVERIFY(!CardDrag::mimeData(QImage(4, 4, QImage::Format_RGB32), "A", QString(), true, m_dir.path(),
                                    &error));
        QVERIFY(!CardDrag::mimeData(QImage(4, 4, QImage::Format_RGB32), "A", "/a.ttf", false,
                                    "/proc/no/such/folder", &error));
    }

    // Pressed on the header and moved past the drag distance: the card's drag starts, with the keys held.
    // Pressed on a text: the text moves, as before, and no card leaves.
    void theHeaderDragsTheCardOut_data()
    {
        QTest::addColumn<bool>("onHeader");
        QTest::addColumn<int>("modifiers");
        QTest::newRow("header") << true << int(Qt::NoModifier);
        QTest::newRow("header with Ctrl") << true << int(Qt::ControlModifier);
        QTest::newRow("a text") << false << int(Qt::NoModifier);
    }
    void theHeaderDragsTheCardOut()
    {
        QFETCH(bool, onHeader);
        QFETCH(int, modifiers);
        FakeDocumentsFolder documents(m_dir.filePath(QStringLiteral("documents")));
        FavoritesManager favorites(&documents);
        FakeFontSource fonts;
        auto page = TestPage::show(fonts, &favorites);
        fonts.finishLast({"A", "B"});
        QTRY_VERIFY(!page->state().isLoading());
        FontGridView* grid = page->grid();
        QTRY_COMPARE(page->state().fontStyles().size(), 2);
        QTRY_COMPARE(page->settingsPanelFactor(), 1.0);
        // The page would run the drag itself, which waits for a drop: this test watches the request only.
        QObject::disconnect(grid, &FontGridView::cardDragRequested, page.get(), nullptr);
        QSignalSpy requested(grid, &FontGridView::cardDragRequested);
        const QRect first = grid->cellRect(0);
        const QPoint press =
            onHeader ? FontPreviewCard::headerRect(first).center() - QPoint(20, 0)
                     : QPoint(first.center().x(), first.top() + 30 + int(first.width() / 2.0 * 0.8));
        const QPointF before = page->state().previewTexts()[0].position();
        QTest::mousePress(grid->viewport(), Qt::LeftButton, {}, press);
        sendMove(grid->viewport(), press + QPoint(1, 1), Qt::KeyboardModifiers(modifiers));
        QCOMPARE(requested.size(), 0);
        sendMove(grid->viewport(), press + QPoint(0, 40), Qt::KeyboardModifiers(modifiers));
        QTest::mouseRelease(grid->viewport(), Qt::LeftButton, {}, press + QPoint(0, 40));
        if (onHeader) {
            QCOMPARE(requested.size(), 1);
            QCOMPARE(requested.first().at(0).toString(), QStringLiteral("A"));
            QCOMPARE(requested.first().at(1).value<Qt::KeyboardModifiers>(),
                     Qt::KeyboardModifiers(modifiers));
            QCOMPARE(page->state().previewTexts()[0].position(), before);
        } else {
            QCOMPARE(requested.size(), 0);
            QVERIFY(page->state().previewTexts()[0].position() != before);
        }
    }
};

GLYPHORA_TEST_MAIN(TestCardDrag)
#include "tst_card_drag.moc"
