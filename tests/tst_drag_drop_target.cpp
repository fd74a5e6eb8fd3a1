/*
 * Plays drags over a small widget tree by sending Qt's drag events directly, and checks what the
 * drop target accepts, shows and signals. Each case builds a fresh Fixture, wraps paths or other
 * content in mime data, and sends enter, leave or drop through the helpers, either to the target
 * itself or to the text field's viewport. Signal spies are attached before the first event,
 * because entering already emits a change. The mime data has to outlive the events, which hold
 * only a pointer to it.
 */
#include "l10n/app_localizations.h"
#include "models/card_drag_format.h"
#include "test_main.h"
#include "ui/drop/drag_drop_target.h"

#include <QLabel>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// Paths, or file addresses as a file manager may write them ("file://...").
std::unique_ptr<QMimeData> files(const QStringList& paths)
{
    auto mimeData = std::make_unique<QMimeData>();
    QList<QUrl> urls;
    // Strings that start with "file:" are parsed as they stand, so that a host such as "server"
    // survives. Passed to fromLocalFile they would be taken for a path. Plain paths do go through
    // fromLocalFile, which copes with spaces and non-Latin letters.
    for (const QString& path : paths)
        urls.append(path.startsWith("file:") ? QUrl(path) : QUrl::fromLocalFile(path));
    mimeData->setUrls(urls);
    return mimeData;
}

// Sends an enter and then, if that was accepted, a move, as a real drag does. The result is that
// of the move, so true means both were accepted. Drop events start out ignored, so some handler
// must have accepted them. QApplication passes later moves, leaves and drops to the widget that
// took the enter, which is why a drop is sent after this call.
bool dragEnter(QWidget* widget, const QMimeData* mimeData)
{
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, mimeData, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &enter);
    if (!enter.isAccepted())
        return false;
    QDragMoveEvent move(QPoint(12, 12), Qt::CopyAction, mimeData, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &move);
    return move.isAccepted();
}

void dragLeave(QWidget* widget)
{
    QDragLeaveEvent leave;
    QApplication::sendEvent(widget, &leave);
}

bool sendDrop(QWidget* widget, const QMimeData* mimeData)
{
    QDropEvent dropEvent(QPointF(12, 12), Qt::CopyAction, mimeData, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &dropEvent);
    return dropEvent.isAccepted();
}

// A body like the workspace's: plain content and a text field that takes dropped text.
struct Fixture {
    // Members are initialised in the order of their declaration, so body must stay declared before
    // target, which receives it. The text field is added to body afterwards, inside the
    // constructor.
    Fixture() : body(new QWidget), target(body)
    {
        auto* layout = new QVBoxLayout(body);
        layout->addWidget(new QLabel(QStringLiteral("cards"), body));
        textField = new QPlainTextEdit(QStringLiteral("Hello"), body);
        layout->addWidget(textField);
        target.resize(640, 480);
    }
    // Found by object name, so the result is null if no child of the target is called
    // "dropOverlay".
    QWidget* overlay() const { return target.findChild<QWidget*>(QStringLiteral("dropOverlay")); }

    QWidget* body;
    DragDropTarget target;
    QPlainTextEdit* textField = nullptr;
};

} // namespace

class TestDragDropTarget : public QObject {
    Q_OBJECT
private slots:
    // The cases compare visible texts with English literals, so the language must not depend on
    // the machine.
    void initTestCase() { AppLocalizations::install(QLocale::English); }

    void dropFirstFile_data()
    {
        QTest::addColumn<QStringList>("paths");
        // Empty when no image is expected. The test derives from this which overlay text to expect
        // and whether imageDropped fires.
        QTest::addColumn<QString>("accepted");
        // What is handed on as fonts to open when the first file is no image.
        QTest::addColumn<QStringList>("fonts");

        QTest::newRow("upper-case JPG keeps its letters")
            << QStringList{"/home/u/Pictures/Holiday.JPG"} << "/home/u/Pictures/Holiday.JPG" << QStringList();
        QTest::newRow("jpeg") << QStringList{"/tmp/a.jpeg"} << "/tmp/a.jpeg" << QStringList();
        // The first file decides: with an image in front the font behind it is not handed on, so
        // no fontsDropped is expected.
        QTest::newRow("png, then a font")
            << QStringList{"/tmp/a.png", "/tmp/b.ttf"} << "/tmp/a.png" << QStringList();
        QTest::newRow("Japanese folder with spaces")
            << QStringList{"/tmp/写真 フォルダ/空.Png"} << "/tmp/写真 フォルダ/空.Png" << QStringList();
        // GIF and WebP do not count as images here. They take the same way as every other local
        // file and are handed on as fonts to open.
        QTest::newRow("gif") << QStringList{"/tmp/a.gif"} << "" << QStringList{"/tmp/a.gif"};
        QTest::newRow("webp") << QStringList{"/tmp/a.webp"} << "" << QStringList{"/tmp/a.webp"};
        // With a font in front the whole list is handed on in its order, the image included.
        QTest::newRow("font, then a png")
            << QStringList{"/tmp/b.otf", "/tmp/a.png"} << "" << QStringList{"/tmp/b.otf", "/tmp/a.png"};
        QTest::newRow("fonts and a folder") << QStringList{"/tmp/a.TTF", "/tmp/Pack", "/tmp/c.woff2"} << ""
                                            << QStringList{"/tmp/a.TTF", "/tmp/Pack", "/tmp/c.woff2"};
        QTest::newRow("png with a further extension")
            << QStringList{"/tmp/x.png.txt"} << "" << QStringList{"/tmp/x.png.txt"};
        QTest::newRow("file address naming this machine")
            << QStringList{"file://localhost/tmp/a.png"} << "/tmp/a.png" << QStringList();
        QTest::newRow("file address with no host")
            << QStringList{"file:///tmp/a.png"} << "/tmp/a.png" << QStringList();
        // The file on the other machine is left out before the choice is made, so the local font
        // counts as the first file and is the only one in the list.
        QTest::newRow("font on another machine, then a local font")
            << QStringList{"file://server/share/a.ttf", "/tmp/b.ttf"} << "" << QStringList{"/tmp/b.ttf"};
    }

    void dropFirstFile()
    {
        QFETCH(QStringList, paths);
        QFETCH(QString, accepted);
        QFETCH(QStringList, fonts);
        Fixture fixture;
        QSignalSpy dragging(&fixture.target, &DragDropTarget::draggingChanged);
        QSignalSpy dropped(&fixture.target, &DragDropTarget::imageDropped);
        QSignalSpy fontsDropped(&fixture.target, &DragDropTarget::fontsDropped);
        const auto mimeData = files(paths);

        QVERIFY(dragEnter(&fixture.target, mimeData.get()));
        QVERIFY(fixture.target.isDragging());
        QVERIFY(fixture.overlay()->isVisibleTo(&fixture.target));
        // The overlay invites what the first file is.
        QCOMPARE(fixture.target.findChild<QLabel*>(QStringLiteral("dropText"))->text(),
                 accepted.isEmpty() ? QStringLiteral("Drop fonts to preview them")
                                    : QStringLiteral("Drop an image to upload"));

        // The drop must be accepted exactly when one of the two signals is expected.
        QCOMPARE(sendDrop(&fixture.target, mimeData.get()), !accepted.isEmpty() || !fonts.isEmpty());
        QCOMPARE(dropped.count(), accepted.isEmpty() ? 0 : 1);
        // Indexing a spy that recorded nothing would be out of range, so the argument is read only
        // where a signal was expected.
        if (!accepted.isEmpty())
            QCOMPARE(dropped[0][0].toString(), accepted);
        QCOMPARE(fontsDropped.count(), fonts.isEmpty() ? 0 : 1);
        if (!fonts.isEmpty())
            QCOMPARE(fontsDropped[0][0].toStringList(), fonts);
        // Accepted or not, the drag is over.
        QVERIFY(!fixture.overlay()->isVisibleTo(&fixture.target));
        // Exactly one start and one end: the move and the drop must not repeat the start, and the
        // end must come once.
        QCOMPARE(dragging.count(), 2);
        QCOMPARE(dragging[0][0].toBool(), true);
        QCOMPARE(dragging[1][0].toBool(), false);
    }

    void dragsWithoutFilesAreNotOurs_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("text") << "text";
        QTest::newRow("web address") << "web";
        QTest::newRow("empty file list") << "empty";
        // Reading them would open a network connection from the window's thread.
        QTest::newRow("file on another machine") << "file://server/share/a.png";
        // Four slashes leave the host empty and put the server into the path,
        // "//server/share/a.png". A check of the host alone would take this for a local file.
        QTest::newRow("file on another machine, no host") << "file:////server/share/a.png";
        // Dropped back on the window, a card's picture would become the background by accident.
        QTest::newRow("a card dragged out of this window") << "card";
    }

    void dragsWithoutFilesAreNotOurs()
    {
        QFETCH(QString, kind);
        Fixture fixture;
        QSignalSpy dragging(&fixture.target, &DragDropTarget::draggingChanged);
        QSignalSpy dropped(&fixture.target, &DragDropTarget::imageDropped);
        QMimeData mimeData;
        if (kind == "text")
            mimeData.setText(QStringLiteral("/tmp/a.png"));
        else if (kind == "web")
            mimeData.setUrls({QUrl(QStringLiteral("https://example.org/a.png"))});
        else if (kind.startsWith("file:"))
            mimeData.setUrls({QUrl(kind)});
        else if (kind == "card") {
            // A local PNG like this one is accepted in the other cases. The added card format is
            // the only thing that makes the target refuse it.
            mimeData.setUrls({QUrl::fromLocalFile(QDir::temp().filePath(QStringLiteral("A.png")))});
            mimeData.setData(cardDragFormat(), "A");
        } else
            mimeData.setUrls({});

        QVERIFY(!dragEnter(&fixture.target, &mimeData));
        QVERIFY(!sendDrop(&fixture.target, &mimeData));
        QVERIFY(!fixture.overlay()->isVisibleTo(&fixture.target));
        QCOMPARE(dragging.count(), 0);
        QCOMPARE(dropped.count(), 0);
    }

    void leavingHidesTheOverlay()
    {
        Fixture fixture;
        QSignalSpy dragging(&fixture.target, &DragDropTarget::draggingChanged);
        const auto mimeData = files({"/tmp/a.png"});
        QVERIFY(dragEnter(&fixture.target, mimeData.get()));
        dragLeave(&fixture.target);
        // Waits instead of checking at once, because a leave may also be the first half of a
        // crossing into a child, and the target can tell the two apart only by what follows.
        QTRY_VERIFY(!fixture.target.isDragging());
        QVERIFY(!fixture.overlay()->isVisibleTo(&fixture.target));
        QCOMPARE(dragging.count(), 2);
        QCOMPARE(dragging[1][0].toBool(), false);
    }

    void crossingIntoAChildIsNotLeaving()
    {
        Fixture fixture;
        QSignalSpy dragging(&fixture.target, &DragDropTarget::draggingChanged);
        const auto mimeData = files({"/tmp/a.png"});
        QVERIFY(dragEnter(&fixture.target, mimeData.get()));
        // What Qt sends when the pointer moves from the plain content onto the text field.
        dragLeave(&fixture.target);
        QVERIFY(dragEnter(fixture.textField->viewport(), mimeData.get()));
        // Lets the event loop run, so that an end of the drag put off by the leave would have the
        // time to show itself.
        QTest::qWait(20);
        QVERIFY(fixture.target.isDragging());
        // Still only the start from the first enter. An end and a new start in between would make
        // the count 3 and the overlay flicker.
        QCOMPARE(dragging.count(), 1);
    }

    void fileDroppedOnATextFieldIsAnImageNotText()
    {
        Fixture fixture;
        QSignalSpy dropped(&fixture.target, &DragDropTarget::imageDropped);
        const auto image = files({"/tmp/a.png"});
        // Qt delivers drags over a text field to its viewport.
        QWidget* field = fixture.textField->viewport();
        // QMimeData reports a list of addresses as text too, so the field would insert the path by
        // itself if the target did not step in first. The unchanged "Hello" below proves that it
        // did.
        QVERIFY(dragEnter(field, image.get()));
        QVERIFY(fixture.target.isDragging());
        QVERIFY(sendDrop(field, image.get()));
        QCOMPARE(dropped.count(), 1);
        QCOMPARE(fixture.textField->toPlainText(), QStringLiteral("Hello"));

        // Plain text still goes to the field.
        QMimeData text;
        text.setText(QStringLiteral(" there"));
        // Accepted here by the field and not by the target, which is why the target must not
        // report a drag.
        QVERIFY(dragEnter(field, &text));
        QVERIFY(!fixture.target.isDragging());
        QVERIFY(sendDrop(field, &text));
        QVERIFY(fixture.textField->toPlainText().contains(QStringLiteral(" there")));
    }

    void overlayLooks()
    {
        Fixture fixture;
        const auto mimeData = files({"/tmp/a.png"});
        // Taken before the enter, as the colours of the plain content depend on the platform's
        // style and can only be compared, not written down.
        const QImage before = fixture.target.grab().toImage();
        QVERIFY(dragEnter(&fixture.target, mimeData.get()));
        const QImage during = fixture.target.grab().toImage();

        // The corner keeps the content visible under a light primary tint.
        const QColor plain = before.pixelColor(2, 2);
        const QColor tinted = during.pixelColor(2, 2);
        QVERIFY(tinted != plain);
        QVERIFY(tinted.blue() > tinted.red());
        // Bounds the strength of the tint: with a plain red of 240, for example, the tinted red
        // may fall no lower than 201.
        QVERIFY(qAbs(tinted.red() - plain.red()) < 40);

        auto* text = fixture.target.findChild<QLabel*>(QStringLiteral("dropText"));
        QCOMPARE(text->text(), QStringLiteral("Drop an image to upload"));
        QCOMPARE(text->font().pixelSize(), 22);
        auto* icon = fixture.target.findChild<QLabel*>(QStringLiteral("dropIcon"));
        // The size is independent of the device's pixel ratio, so the check holds on a scaled
        // screen, where the pixmap has more pixels.
        QCOMPARE(icon->pixmap().deviceIndependentSize(), QSizeF(48, 48));
        auto* box = fixture.target.findChild<QWidget*>(QStringLiteral("dropBox"));
        // The box's centre is mapped into the target's coordinates first. At 640 by 480 both sides
        // must give (319, 239), as QRect rounds its centre down.
        QCOMPARE(box->mapTo(&fixture.target, box->rect().center()), fixture.target.rect().center());
    }
};

GLYPHORA_TEST_MAIN(TestDragDropTarget)
#include "tst_drag_drop_target.moc"
