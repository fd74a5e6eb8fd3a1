#include "core/background_image_loader.h"
#include "core/favorites_manager.h"
#include "fake_documents_folder.h"
#include "fake_font_source.h"
#include "test_images.h"
#include "test_main.h"
#include "test_page.h"
#include "text/font_face_loader.h"
#include "tick_gap_meter.h"
#include "ui/dialogs/file_dialogs.h"
#include "ui/dialogs/file_open_dialog.h"
#include "ui/drop/drag_drop_target.h"
#include "ui/grid/font_grid_view.h"
#include "ui/pages/font_preview_page.h"
#include "ui/settings/settings_panel.h"

#include <QAbstractButton>
#include <QBuffer>
#include <QDir>
#include <QImageWriter>
#include <QLoggingCategory>
#include <QMimeData>
#include <QPainter>
#include <QThreadPool>
#include <QTimer>
#include <QUrl>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

// Images the user may pick or drop that cannot be shown, through the whole screen: the file dialog and
// the drop target hand them to the workspace, and the cards must fall back to their white picture area
// without a crash or a frozen window, and take the next good image as if nothing had happened.

namespace {

using TestImages::pngClaiming;

using TestImages::imageLog;
using TestImages::previousHandler;
using TestImages::recordImageMessages;

// Answers with the path it is given, on a later turn of the event loop as a real dialog does.
class FakeImageDialog final : public FileOpenDialog {
public:
    QString path;
    int answered = 0;
    void openFile(QWidget*, const QString&, std::function<void(const Result&)> done) override
    {
        QTimer::singleShot(0, [this, done = std::move(done), path = path] {
            done({Result::Outcome::picked, path, {}});
            ++answered;
        });
    }
};

QByteArray encoded(const QImage& image, const char* format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter(&buffer, format).write(image);
    return bytes;
}

QImage picture(QSize size, QColor color)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(color);
    QPainter painter(&image);
    for (int i = 0; i < 30; ++i)
        painter.drawEllipse(QPoint(i * 37 % size.width(), i * 53 % size.height()), 20 + i, 10 + i);
    return image;
}

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// A JPEG of 48 million pixels, grey so that making it takes a quarter of the memory of a colour one, and
// full of fine detail at high quality, so that reading its compressed data alone takes a while.
QByteArray makeHugeJpeg(QSize size)
{
    QImage image(size, QImage::Format_Grayscale8);
    quint32 noise = 1;
    for (int y = 0; y < size.height(); ++y) {
        uchar* line = image.scanLine(y);
        for (int x = 0; x < size.width(); ++x) {
            noise = noise * 1664525u + 1013904223u;
            line[x] = uchar((x / 64 + y / 64) % 2 ? 64 : 192) + uchar(noise >> 26);
        }
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "JPEG");
    writer.setQuality(95);
    writer.write(image);
    return bytes;
}

constexpr QSize hugeSize(8000, 6000);

// Made once for the whole run: it takes a while.
QByteArray hugeJpeg()
{
    static const QByteArray bytes = makeHugeJpeg(hugeSize);
    return bytes;
}

enum class Route { dialog, drop };

} // namespace

Q_DECLARE_METATYPE(Route)

class TestHostileImages : public QObject {
    Q_OBJECT

    QTemporaryDir m_documents;
    std::unique_ptr<FakeDocumentsFolder> m_folder;
    std::unique_ptr<FavoritesManager> m_favorites;
    FakeFontSource m_fonts;
    FakeImageDialog* m_dialog = nullptr;
    std::unique_ptr<QTemporaryDir> m_images;
    std::unique_ptr<FontPreviewPage> m_page;

    QString path(const QString& name) const { return m_images->filePath(name); }

    QString goodImage(const QString& name, QSize size, QColor color)
    {
        const QString file = path(name);
        return writeFile(file, encoded(picture(size, color), name.endsWith(".png") ? "PNG" : "JPEG"))
                   ? file
                   : QString();
    }

    FontPreviewPage& makePage()
    {
        m_page = TestPage::show(m_fonts, m_favorites.get());
        m_fonts.finishLast({"A", "B", "C"});
        [&] { QTRY_COMPARE(m_page->state().fontStyles().size(), 3); }();
        imageLog.clear(); // the missing default image
        return *m_page;
    }

    // The user chooses a file, through the settings panel's button or by dropping it on the window.
    void choose(Route route, const QString& file)
    {
        if (route == Route::dialog) {
            m_dialog->path = file;
            auto* button =
                m_page->settingsPanel()->findChild<QAbstractButton*>(QStringLiteral("selectImageButton"));
            QVERIFY(button);
            const int answered = m_dialog->answered;
            button->click();
            QTRY_COMPARE(m_dialog->answered, answered + 1);
            QCOMPARE(m_page->state().backgroundImage(), BackgroundImage::fromFile(file));
            return;
        }
        QMimeData mimeData;
        mimeData.setUrls({QUrl::fromLocalFile(file)});
        QWidget* target = m_page->dropTarget();
        QDragEnterEvent enter(QPoint(200, 200), Qt::CopyAction, &mimeData, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &enter);
        QVERIFY(enter.isAccepted());
        QVERIFY(m_page->state().isDragging());
        QDropEvent drop(QPointF(200, 200), Qt::CopyAction, &mimeData, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &drop);
        QVERIFY(drop.isAccepted());
        QCOMPARE(m_page->state().backgroundImage(), BackgroundImage::fromFile(file));
        QVERIFY(!m_page->state().isDragging());
    }

    // Waits until the screen shows the outcome of the current image, good or bad.
    void waitForImage()
    {
        BackgroundImageLoader* loader = m_page->imageLoader();
        QTRY_VERIFY_WITH_TIMEOUT(
            loader->image() == m_page->state().backgroundImage() && !loader->isDecoding(), 20000);
        QApplication::processEvents();
    }

    // A point well inside the first card's picture area, clear of its rounded corner and of the texts.
    QColor pictureCorner()
    {
        FontGridView* grid = m_page->grid();
        const QRect cell = grid->cellRect(0);
        const QPoint corner =
            cell.topLeft() + QPoint(16, FontPreviewCard::headerHeight + FontPreviewCard::pictureGap + 16);
        return grid->viewport()->grab().toImage().pixelColor(corner);
    }

    void verifyShown(QSize size)
    {
        FontPreviewPageState& state = m_page->state();
        const double ratio = FontPreviewPageState::cellAspectRatio(CardSizes::width(state.cardSize()), size);
        QTRY_VERIFY(!m_page->grid()->values().background.isNull());
        QCOMPARE(m_page->imageLoader()->pixelSize(), size);
        QCOMPARE(state.cellAspectRatio(), ratio);
        QCOMPARE(m_page->grid()->values().cellAspectRatio, ratio);
        QVERIFY(pictureCorner() != QColor(Qt::white));
    }

    void verifyBlank(const QString& file)
    {
        QVERIFY(m_page->grid()->values().background.isNull());
        QCOMPARE(m_page->state().cellAspectRatio(), 1.5);
        QCOMPARE(m_page->grid()->values().cellAspectRatio, 1.5);
        QCOMPARE(pictureCorner(), QColor(Qt::white));
        QVERIFY2(imageLog.size() == 1 && imageLog[0].startsWith("Error loading image " + file + ": "),
                 qPrintable(imageLog.join('\n')));
    }

public:
    // A read that blocks the window ends the run within a minute, not at the suite's timeout. Set before
    // the run starts, when QtTest reads it.
    TestHostileImages() { qputenv("QTEST_FUNCTION_TIMEOUT", "60000"); }

private slots:
    void initTestCase()
    {
        previousHandler = qInstallMessageHandler(recordImageMessages);
        QLoggingCategory::setFilterRules(QStringLiteral("glyphora.images.debug=true"));
        auto dialog = std::make_unique<FakeImageDialog>();
        m_dialog = dialog.get();
        FileDialogs::instance().setFileOpenDialog(std::move(dialog));
    }
    void cleanupTestCase() { qInstallMessageHandler(previousHandler); }

    void init()
    {
        m_folder = std::make_unique<FakeDocumentsFolder>(m_documents.path());
        m_favorites = std::make_unique<FavoritesManager>(m_folder.get());
        m_images = std::make_unique<QTemporaryDir>();
        QVERIFY(m_images->isValid());
        imageLog.clear();
    }
    void cleanup()
    {
        m_page.reset();
        m_fonts.requests.clear();
    }

    void unusableImage_data()
    {
        QTest::addColumn<Route>("route");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("fileName");

        const QList<std::tuple<const char*, const char*, const char*>> inputs = {
            {"PNG claiming 100,000 x 100,000", "claims", "huge.png"},
            {"truncated JPEG", "truncated", "cut.jpg"},
            {"one byte named .png", "oneByte", ".png"},
            {"folder named x.png", "folder", "x.png"},
            {"SVG of 22 MB named x.png", "svg", "x.png"},
            {"BMP named x.jpg", "bmp", "x.jpg"},
#ifdef Q_OS_UNIX
            {"pipe named x.png", "fifo", "x.png"},
#endif
        };
        for (const auto& [name, kind, fileName] : inputs) {
            QTest::addRow("%s, by file dialog", name) << Route::dialog << kind << fileName;
            QTest::addRow("%s, by drop", name) << Route::drop << kind << fileName;
        }
    }

    void unusableImage()
    {
        QFETCH(Route, route);
        QFETCH(QString, kind);
        QFETCH(QString, fileName);
        const QString file = path(fileName);
        if (kind == "claims") {
            QVERIFY(writeFile(file, pngClaiming(100000, 100000)));
        } else if (kind == "truncated") {
            const QByteArray jpeg = encoded(picture(QSize(800, 600), Qt::darkGreen), "JPEG");
            QVERIFY(writeFile(file, jpeg.left(jpeg.size() * 6 / 10)));
        } else if (kind == "oneByte") {
            QVERIFY(writeFile(file, QByteArray("\x89", 1)));
        } else if (kind == "folder") {
            QVERIFY(QDir().mkpath(file));
        } else if (kind == "svg") {
            // Qt's SVG reader takes well over a second to learn the size of a drawing this large.
            const QByteArray shape = R"(<rect x="10" y="20" width="30" height="40" fill="#336699"/>)";
            QVERIFY(writeFile(file, R"(<svg xmlns="http://www.w3.org/2000/svg" width="800" height="600">)" +
                                        shape.repeated(22'000'000 / shape.size()) + "</svg>"));
        } else if (kind == "bmp") {
            QVERIFY(writeFile(file, encoded(picture(QSize(800, 600), Qt::darkGreen), "BMP")));
#ifdef Q_OS_UNIX
        } else if (kind == "fifo") {
            // Nobody ever writes to it: opening it for reading would wait forever.
            QCOMPARE(::mkfifo(QFile::encodeName(file).constData(), 0600), 0);
#endif
        }
        const QString before = goodImage("before.png", QSize(640, 360), Qt::darkBlue);
        const QString after = goodImage("after.jpg", QSize(600, 400), Qt::darkRed);
        makePage();

        choose(route, before);
        waitForImage();
        verifyShown(QSize(640, 360));

        imageLog.clear();
        TickGapMeter meter;
        choose(route, file);
        waitForImage();
        verifyBlank(file);
        QVERIFY2(meter.longestGapMs() < 1000, qPrintable(QString::number(meter.longestGapMs())));

        choose(route, after);
        waitForImage();
        verifyShown(QSize(600, 400));

        // The same unusable file again: it is refused at once from what was learnt the first time.
        imageLog.clear();
        choose(route, file);
        waitForImage();
        verifyBlank(file);
    }

    void sameImageChosenAgainKeepsItsShape_data()
    {
        QTest::addColumn<Route>("first");
        QTest::addColumn<Route>("again");
        QTest::newRow("picked, then picked again") << Route::dialog << Route::dialog;
        QTest::newRow("picked, then dropped") << Route::dialog << Route::drop;
        QTest::newRow("dropped, then dropped again") << Route::drop << Route::drop;
    }

    void sameImageChosenAgainKeepsItsShape()
    {
        QFETCH(Route, first);
        QFETCH(Route, again);
        const QString file = goodImage("wide.png", QSize(900, 300), Qt::darkCyan);
        makePage();
        choose(first, file);
        waitForImage();
        verifyShown(QSize(900, 300));
        choose(again, file);
        waitForImage();
        verifyShown(QSize(900, 300));
        QCOMPARE(imageLog, QStringList());
    }

    void fileChangedOnDiskIsReadAgain_data()
    {
        QTest::addColumn<Route>("route");
        QTest::newRow("by file dialog") << Route::dialog;
        QTest::newRow("by drop") << Route::drop;
    }

    void fileChangedOnDiskIsReadAgain()
    {
        QFETCH(Route, route);
        const QString file = goodImage("photo.jpg", QSize(900, 300), Qt::darkCyan);
        makePage();
        choose(route, file);
        waitForImage();
        verifyShown(QSize(900, 300));

        // Overwritten by a copy that was cut short, then chosen again.
        const QByteArray jpeg = encoded(picture(QSize(800, 600), Qt::darkGreen), "JPEG");
        QVERIFY(writeFile(file, jpeg.left(jpeg.size() / 2)));
        choose(route, file);
        waitForImage();
        verifyBlank(file);

        QVERIFY(writeFile(file, jpeg));
        choose(route, file);
        waitForImage();
        verifyShown(QSize(800, 600));
    }

    void hugeImageDecodesOffTheWindowThread_data()
    {
        QTest::addColumn<Route>("route");
        QTest::newRow("by file dialog") << Route::dialog;
        QTest::newRow("by drop") << Route::drop;
    }

    void hugeImageDecodesOffTheWindowThread()
    {
        QFETCH(Route, route);
        const QSize size = hugeSize;
        const QString file = path("huge.jpg");
        QVERIFY(writeFile(file, hugeJpeg()));
        makePage();

        TickGapMeter meter;
        choose(route, file);
        waitForImage();
        verifyShown(size);
        // Generous: on a busy machine the timer waits up to 200 ms anyway, while decoding on the window's
        // thread holds it for the best part of a second.
        QVERIFY2(meter.longestGapMs() < 400, qPrintable(QStringLiteral("%1 ms").arg(meter.longestGapMs())));
        qInfo("Longest wait of the event loop while decoding: %lld ms", meter.longestGapMs());
        QCOMPARE(imageLog, QStringList());
    }

    // The window closed while a large picture is still being decoded: the result has nowhere to go.
    void windowClosedWhileDecoding()
    {
        const QString file = path("huge.jpg");
        QVERIFY(writeFile(file, hugeJpeg()));
        makePage();
        choose(Route::drop, file);
        QVERIFY(m_page->imageLoader()->isDecoding());
        m_page.reset();
        QThreadPool::globalInstance()->waitForDone();
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};

GLYPHORA_TEST_MAIN(TestHostileImages)
#include "tst_hostile_images.moc"
