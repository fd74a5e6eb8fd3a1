/*
 * Feeds the background image loader pictures made in memory or written to a temporary folder, good
 * and bad, and checks the sizes, pixels, signals and log lines that result. A typical test sets an
 * image, lets the event loop run until imageReady arrives from the worker, then questions the
 * loader. The log is shared by the whole program and emptied before each test row: a good load
 * must leave it empty, a refused one must leave exactly one line.
 */
#include "core/background_image_loader.h"
#include "test_images.h"
#include "test_main.h"

#include <QBuffer>
#include <QDir>
#include <QImageWriter>
#include <QLoggingCategory>
#include <QPainter>
#include <QSignalSpy>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

namespace {

using TestImages::pngClaiming;
using TestImages::sixteenBitPng;

using TestImages::imageLog;
using TestImages::previousHandler;
using TestImages::recordImageMessages;

// A picture with detail, so that its encoded form has a body worth cutting short.
QByteArray encoded(QSize size, const char* format, bool progressive = false)
{
    // A new QImage holds undefined pixels; the gradient below covers the whole area, so none of
    // them reach the encoded bytes.
    QImage image(size, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, size.width(), size.height());
    gradient.setColorAt(0, Qt::darkBlue);
    gradient.setColorAt(1, Qt::yellow);
    painter.fillRect(image.rect(), gradient);
    // The remainders scatter the ellipses and keep their centres inside the picture: at 640 x 360,
    // i = 20 gives 740 % 640 = 100 and 1060 % 360 = 340.
    for (int i = 0; i < 40; ++i)
        painter.drawEllipse(QPoint(i * 37 % size.width(), i * 53 % size.height()), 20 + i, 10 + i);
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.setProgressiveScanWrite(progressive);
    writer.write(image);
    return bytes;
}

// The JPEG with an Exif block right after its start that holds only the orientation tag.
QByteArray withOrientation(const QByteArray& jpeg, quint16 orientation)
{
    // The length is given because the text contains zero bytes, at which a plain C string would
    // end.
    QByteArray exif("Exif\0\0", 6);
    QDataStream stream(&exif, QIODevice::Append);
    // "MM" declares big-endian numbers, which is what QDataStream writes by default. The 42 marks
    // a TIFF header, the 8 is the offset of the directory counted from "MM", and the 1 is its
    // number of entries.
    stream.writeRawData("MM", 2);
    stream << quint16(42) << quint32(8) << quint16(1);
    // One entry of 12 bytes: the orientation tag, type 3 for a 16-bit number, a count of one, and
    // the value. The value field is four bytes wide, so a 16-bit value is followed by two bytes of
    // padding.
    stream << quint16(0x0112) << quint16(3) << quint32(1) << orientation << quint16(0);
    // An offset of zero ends the chain of directories.
    stream << quint32(0);
    QByteArray segment("\xff\xe1", 2);
    QDataStream length(&segment, QIODevice::Append);
    // A JPEG segment's length counts its own two bytes but not the marker before them: the block
    // is 32 bytes here, so 34 is written.
    length << quint16(exif.size() + 2);
    // The first two bytes are the start-of-image marker; the new segment goes between it and the
    // rest, which stays as it was.
    return jpeg.left(2) + segment + exif + jpeg.mid(2);
}

// The smallest GIF: one white pixel.
const QByteArray
    gif("GIF89a\x01\x00\x01\x00\x80\x00\x00\xff\xff\xff\x00\x00\x00!\xf9\x04\x01\x00\x00\x00\x00,"
        "\x00\x00\x00\x00\x01\x00\x01\x00\x00\x02\x02D\x01\x00;",
        43);
const QByteArray svg(R"(<svg xmlns="http://www.w3.org/2000/svg" width="300" height="200">)"
                     R"(<rect width="300" height="200" fill="teal"/></svg>)");

// Gives back the path, or an empty string if the file can't be opened. An existing file is
// replaced, which eachImageIsDecodedOnce() uses to change a picture in place. The file is closed
// on return, so a reader that opens it afterwards finds the bytes written out.
QString writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return {};
    file.write(bytes);
    return path;
}

} // namespace

class TestBackgroundImageLoader : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // The handler in use until now is kept for two purposes: recordImageMessages passes other
        // messages on to it, and cleanupTestCase() puts it back.
        previousHandler = qInstallMessageHandler(recordImageMessages);
        // Debug lines of a category can be switched off by default; without this rule the tests
        // that expect a log line could find none.
        QLoggingCategory::setFilterRules(QStringLiteral("glyphora.images.debug=true"));
    }
    void cleanupTestCase() { qInstallMessageHandler(previousHandler); }
    // Runs before every row of a table as well, so the single line expected by unreadableInput()
    // can't be one left by the row before.
    void init() { imageLog.clear(); }

    void sizeAndImageArriveFromTheWorker_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("fileName");
        // The size a viewer sees, after any turn the file asks for, which can differ from the
        // stored one.
        QTest::addColumn<QSize>("shown");
        const QSize size(640, 360);
        QTest::newRow("PNG bytes") << "bytes" << encoded(size, "PNG") << "" << size;
        QTest::newRow("PNG file") << "file" << encoded(size, "PNG") << "a.png" << size;
        QTest::newRow("JPEG file, upper-case name")
            << "file" << encoded(size, "JPEG") << "Holiday Photo.JPG" << size;
        // The content has to decide the format here, since the name's ending points to the wrong
        // one.
        QTest::newRow("JPEG in a file named png")
            << "file" << encoded(size, "JPEG") << "mislabelled.png" << size;
        QTest::newRow("progressive JPEG")
            << "file" << encoded(size, "JPEG", true) << "progressive.jpg" << size;
        // Some phones append data after the end of the picture.
        QTest::newRow("JPEG with a trailer")
            << "file" << encoded(size, "JPEG") + QByteArray(300, '\xff') + "TRAILER"
            << "trailer.jpg" << size;
        // A phone held upright stores its pixels sideways and records that they are to be turned.
        QTest::newRow("JPEG to be turned a quarter")
            << "file" << withOrientation(encoded(size, "JPEG"), 6) << "upright.jpg" << QSize(360, 640);
        // For bytes the turn must already show in headerSize(), before decoding: 640 x 360 stored
        // with orientation 6 is reported as 360 x 640.
        QTest::newRow("JPEG bytes to be turned a quarter")
            << "bytes" << withOrientation(encoded(size, "JPEG"), 6) << "" << QSize(360, 640);
    }

    // Nothing of the file is read on the calling thread, not even the header.
    void sizeAndImageArriveFromTheWorker()
    {
        QFETCH(QString, kind);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, fileName);
        QFETCH(QSize, shown);
        const BackgroundImage image = kind == "bytes"
                                          ? BackgroundImage::fromBytes(bytes)
                                          : BackgroundImage::fromFile(writeFile(path(fileName), bytes));

        BackgroundImageLoader loader;
        QSignalSpy ready(&loader, &BackgroundImageLoader::imageReady);
        loader.setImage(image);
        // No event loop runs between setImage() and the wait below, so however quick the worker
        // is, the loader must still count as decoding, with no picture and no signal.
        QVERIFY(!loader.pixelSize().isValid());
        // Bytes in memory tell their size from the header at once; a file's header is read on the worker.
        QCOMPARE(loader.headerSize(), kind == "bytes" ? shown : QSize());
        QVERIFY(loader.isDecoding());
        QVERIFY(loader.decodedImage().isNull());
        QCOMPARE(ready.count(), 0);

        // Waiting runs the event loop, which lets the worker's result come in; it gives false if
        // no signal arrives within five seconds.
        QVERIFY(ready.wait(5000));
        QCOMPARE(ready.count(), 1);
        QVERIFY(!loader.isDecoding());
        QCOMPARE(loader.decodedImage().size(), shown);
        QCOMPARE(loader.pixelSize(), shown);
        QCOMPARE(imageLog, QStringList());
    }

    void unreadableInput_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("fileName");

        const QByteArray jpeg = encoded(QSize(800, 600), "JPEG");
        QTest::newRow("missing file") << "missing" << QByteArray() << "gone.png";
        QTest::newRow("folder named like an image") << "folder" << QByteArray() << "folder.png";
#ifdef Q_OS_UNIX
        // Opening a pipe for reading normally blocks until someone writes to it, and nobody does
        // here. A loader that simply opened it would hang and miss the time limit of the test.
        QTest::newRow("pipe named like an image") << "fifo" << QByteArray() << "pipe.png";
#endif
        // This is the first byte of the PNG signature and nothing more, so it must be refused as
        // not being a PNG or JPEG.
        QTest::newRow("one-byte file") << "file" << QByteArray("\x89") << "one.png";
        QTest::newRow("empty file") << "file" << QByteArray() << "empty.jpg";
        QTest::newRow("text named like an image") << "file" << QByteArray("hello, world\n") << "note.png";
        // This row and the next two keep the start of the file, so they pass as JPEG or PNG by
        // their first bytes and have to fail later. A picture that is partly there must not be
        // shown.
        QTest::newRow("truncated JPEG") << "file" << jpeg.left(jpeg.size() * 6 / 10) << "cut.jpg";
        QTest::newRow("JPEG cut after its header") << "file" << jpeg.left(700) << "header.jpg";
        QTest::newRow("truncated PNG") << "file" << encoded(QSize(800, 600), "PNG").left(3000) << "cut.png";
        QTest::newRow("PNG claiming 100,000 x 100,000")
            << "file" << pngClaiming(100000, 100000) << "huge.png";
        // Checksums and structure are right, so the claimed size is what has to stop it: at 4
        // bytes a pixel, 30,000 x 30,000 would need 3.6 GB, and the row above 40 GB.
        QTest::newRow("PNG bytes claiming 30,000 x 30,000") << "bytes" << pngClaiming(30000, 30000) << "";
        QTest::newRow("random bytes") << "bytes" << QByteArray(512, '\x5a') << "";
        // Only PNG and JPEG are read, whatever Qt could read besides.
        QTest::newRow("SVG named like a PNG") << "file" << svg << "drawing.png";
        QTest::newRow("GIF named like a PNG") << "file" << gif << "pixel.png";
        QTest::newRow("BMP named like a JPEG") << "file" << encoded(QSize(64, 48), "BMP") << "bitmap.jpg";
        QTest::newRow("SVG bytes") << "bytes" << svg << "";
    }

    void unreadableInput()
    {
        QFETCH(QString, kind);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, fileName);
        BackgroundImage image;
        if (kind == "bytes") {
            image = BackgroundImage::fromBytes(bytes);
        } else {
            const QString filePath = path(fileName);
            if (kind == "folder")
                QVERIFY(QDir().mkpath(filePath));
#ifdef Q_OS_UNIX
            if (kind == "fifo")
                QCOMPARE(::mkfifo(QFile::encodeName(filePath).constData(), 0600), 0);
#endif
            if (kind == "file")
                QVERIFY(!writeFile(filePath, bytes).isEmpty());
            // For the missing file none of the branches above applies, so the path leads to
            // nothing.
            image = BackgroundImage::fromFile(filePath);
        }

        BackgroundImageLoader loader;
        QSignalSpy ready(&loader, &BackgroundImageLoader::imageReady);
        loader.setImage(image);
        // Unlike ready.wait(), this also passes if the signal was already sent during setImage(),
        // so a refusal may come at once or from the worker.
        QTRY_COMPARE_WITH_TIMEOUT(ready.count(), 1, 5000);
        QVERIFY(!loader.pixelSize().isValid());
        // A size that could be read from the header, as in the oversized PNGs, must not remain
        // after the load has failed.
        QVERIFY(!loader.headerSize().isValid());
        QVERIFY(loader.decodedImage().isNull());
        QCOMPARE(imageLog.size(), 1);
        QVERIFY2(imageLog[0].startsWith("Error loading image "), qPrintable(imageLog[0]));
        // Content that is neither PNG nor JPEG is refused by its first bytes, before any reader sees it.
        const bool pngOrJpeg = bytes.startsWith("\x89PNG") || bytes.startsWith("\xff\xd8");
        // A folder, a pipe and a missing file offer no content to judge, and damaged PNG or JPEG
        // data may fail for another reason; for those the start of the line is enough.
        if ((kind == "file" || kind == "bytes") && !pngOrJpeg)
            QVERIFY2(imageLog[0].endsWith(": not a PNG or JPEG image"), qPrintable(imageLog[0]));
        // Once all background work has ended no further signal can be on its way, so the count
        // after this proves that a failure is announced once.
        QTRY_VERIFY(!loader.hasWorkPending());
        QCOMPARE(ready.count(), 1);
    }

    void resultOfAReplacedImageIsDropped()
    {
        const auto large =
            BackgroundImage::fromFile(writeFile(path("large.png"), encoded({2400, 1600}, "PNG")));
        const auto small =
            BackgroundImage::fromFile(writeFile(path("small.png"), encoded({300, 200}, "PNG")));
        BackgroundImageLoader loader;
        QSignalSpy ready(&loader, &BackgroundImageLoader::imageReady);

        // The second call follows with no event loop in between, so the large picture is replaced
        // before its result can be taken in. The first signal must therefore belong to the small
        // one.
        loader.setImage(large);
        loader.setImage(small);
        QVERIFY(ready.wait(5000));
        QCOMPARE(loader.pixelSize(), QSize(300, 200));
        QCOMPARE(loader.decodedImage().size(), QSize(300, 200));

        // The large one comes back while its first decoding may still run; either way it arrives once.
        loader.setImage(large);
        // One signal for the small picture and one for the large make two; announcing the
        // abandoned first decoding too would make three.
        QTRY_COMPARE_WITH_TIMEOUT(ready.count(), 2, 10000);
        QCOMPARE(loader.decodedImage().size(), QSize(2400, 1600));
        // A leftover decoding could still finish after the second signal, so the count is taken
        // again when nothing is pending.
        QTRY_VERIFY(!loader.hasWorkPending());
        QCOMPARE(ready.count(), 2);
    }

    void eachImageIsDecodedOnce()
    {
        const QString firstPath = writeFile(path("first.png"), encoded({400, 300}, "PNG"));
        const auto first = BackgroundImage::fromFile(firstPath);
        const auto second = BackgroundImage::fromBytes(encoded({200, 200}, "PNG"));
        BackgroundImageLoader loader;
        QSignalSpy ready(&loader, &BackgroundImageLoader::imageReady);

        loader.setImage(first);
        QVERIFY(ready.wait(5000));
        // The cache key identifies the pixel data, not what it looks like: equal keys mean a
        // shared picture, while decoding the same file again would give a new key.
        const qint64 firstPixels = loader.decodedImage().cacheKey();
        // Setting the image that is already current must change nothing and send no second signal.
        loader.setImage(first);
        QCOMPARE(ready.count(), 1);

        loader.setImage(second);
        QVERIFY(ready.wait(5000));
        loader.setImage(first);
        // Known already: ready before setImage returns, with the very pixels decoded the first time.
        QCOMPARE(ready.count(), 3);
        QVERIFY(!loader.isDecoding());
        QCOMPARE(loader.decodedImage().cacheKey(), firstPixels);

        // The same path with new contents is a new image.
        QVERIFY(!writeFile(firstPath, encoded({120, 90}, "PNG")).isEmpty());
        QFile file(firstPath);
        QVERIFY(file.open(QIODevice::ReadWrite));
        // Two writes in quick succession could carry the same modification time. Moving it a
        // minute ahead makes the rewritten file differ from the first one in time as well as in
        // content.
        QVERIFY(
            file.setFileTime(QDateTime::currentDateTime().addSecs(60), QFileDevice::FileModificationTime));
        file.close();
        // Another image in between makes the first one a change again, the same situation in which
        // its stored pixels were handed back above; this time they must not be.
        loader.setImage(second);
        loader.setImage(first);
        QTRY_COMPARE(loader.decodedImage().size(), QSize(120, 90));
        QCOMPARE(loader.pixelSize(), QSize(120, 90));
    }

    void largeImagesAreDecodedSmaller_data()
    {
        QTest::addColumn<QString>("format");
        QTest::newRow("JPEG") << "JPEG";
        QTest::newRow("PNG") << "PNG";
    }

    void largeImagesAreDecodedSmaller()
    {
        QFETCH(QString, format);
        BackgroundImageLoader loader;
        QSignalSpy ready(&loader, &BackgroundImageLoader::imageReady);
        // The temporary behind qPrintable() lives until the end of the whole statement, so the
        // format name stays valid while the picture is encoded.
        loader.setImage(BackgroundImage::fromBytes(encoded({8192, 1024}, qPrintable(format))));
        QVERIFY(ready.wait(20000));
        // The loader reports the full size even though it holds a smaller picture. The longer side
        // is brought to 2400 and the other follows: 1024 x 2400 / 8192 = 300.
        QCOMPARE(loader.pixelSize(), QSize(8192, 1024));
        QCOMPARE(loader.decodedImage().size(), QSize(2400, 300));
    }

    // Qt reads a PNG of 16 bits a channel whole before scaling it, at 8 bytes a pixel; 8-bit ones of
    // twice the pixels load, and so must these.
    void largeSixteenBitPngIsDecodedSmaller()
    {
        // 36 million pixels at 8 bytes each take 288 MB, as much as twice the pixels would at 4
        // bytes.
        const QSize size(7200, 5000);
        BackgroundImageLoader loader;
        QSignalSpy ready(&loader, &BackgroundImageLoader::imageReady);
        loader.setImage(BackgroundImage::fromBytes(
            sixteenBitPng(size, QRgba64::fromRgba64(0x2020, 0x8080, 0xC0C0, 0xFFFF))));
        QVERIFY(ready.wait(60000));
        QCOMPARE(imageLog, QStringList());
        QCOMPARE(loader.pixelSize(), size);
        const QImage decoded = loader.decodedImage();
        // The width shrinks to a third, and the height of 5000 becomes 1666, as QSize drops the
        // fraction.
        QCOMPARE(decoded.size(), size.scaled(2400, 2400, Qt::KeepAspectRatio));
        // A point near the middle. Both bytes of each channel are equal, so 0x2020 at 16 bits is
        // exactly 0x20 at 8, and scaling a single colour leaves it unchanged.
        QCOMPARE(decoded.pixelColor(1200, 800), QColor(0x20, 0x80, 0xC0));
    }

    void clearingTheImageLeavesNothing()
    {
        BackgroundImageLoader loader;
        QSignalSpy ready(&loader, &BackgroundImageLoader::imageReady);
        loader.setImage(BackgroundImage::fromBytes(encoded({1200, 600}, "PNG")));
        QVERIFY(loader.decodedImage().isNull());
        QVERIFY(ready.wait(5000));
        QCOMPARE(loader.decodedImage().size(), QSize(1200, 600));

        loader.setImage({});
        // Checked without waiting: with nothing to decode, the signal must have been sent before
        // setImage() returned.
        QCOMPARE(ready.count(), 2);
        QVERIFY(!loader.pixelSize().isValid());
        QVERIFY(loader.decodedImage().isNull());
    }

    void defaultImage()
    {
        const BackgroundImage image = BackgroundImageLoader::defaultImage();
        // The default picture comes as encoded bytes, not as a path, and the next line keeps those
        // bytes under 1 MiB.
        QCOMPARE(image.kind(), BackgroundImage::Kind::bytes);
        QVERIFY(image.bytes().size() < 1024 * 1024);
        BackgroundImageLoader loader;
        QSignalSpy ready(&loader, &BackgroundImageLoader::imageReady);
        loader.setImage(image);
        QVERIFY(ready.wait(5000));
        QCOMPARE(loader.pixelSize(), QSize(1600, 900));
        // Both sides are below 2400, so the picture is decoded at its full size.
        QCOMPARE(loader.decodedImage().size(), QSize(1600, 900));
    }

private:
    // Joins the name to the temporary folder without creating anything. The tests share that
    // folder, so a name used twice means the same file.
    QString path(const QString& name) const
    {
        return m_dir.filePath(name);
    }

    // Deletes the folder and its contents when the test object is destroyed.
    QTemporaryDir m_dir;
};

GLYPHORA_TEST_MAIN(TestBackgroundImageLoader)
#include "tst_background_image_loader.moc"
