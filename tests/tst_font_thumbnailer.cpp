/*
 * Runs the thumbnailer as a separate process and judges it by exit status, error output and the
 * files it leaves; the signature check alone is called directly in the test's own process. Inputs
 * made by the tests lie at the top of one temporary folder and the output goes to its "out"
 * subfolder, so a listing of "out" shows exactly what the program wrote. That subfolder is made
 * once before the first test and emptied after each data row.
 */
#include "font_thumbnail.h"
#include "test_main.h"

#include <QDir>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QUrl>

// glyphora-thumbnailer as a file manager runs it: a PNG for every font it can draw, and for anything else
// a non-zero status and no file, within its own time limit.
class TestFontThumbnailer : public QObject {
    Q_OBJECT
private:
    QTemporaryDir m_dir;

    // The status stays -1 when the program did not start or did not finish in time, is 128 when it
    // crashed, and is its own exit code otherwise.
    struct Run {
        int status = -1;
        QByteArray err;
    };
    static Run thumbnail(const QStringList& arguments)
    {
        QProcess process;
        process.start(QStringLiteral(GLYPHORA_THUMBNAILER_PATH), arguments);
        // The program stops itself after 2 s; this only catches a program that does not.
        if (!process.waitForFinished(60000)) {
            process.kill();
            // Waits for the killed process to end, so that the QProcess is not destroyed while it
            // still runs.
            process.waitForFinished();
            return {};
        }
        return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : 128,
                process.readAllStandardError()};
    }

    // Writes at most the first given number of bytes of the source under a new name. An unreadable
    // or empty source gives an empty path, which the caller has to check. Both files close on
    // return, so the copy is complete before another process reads it.
    QString copyPart(const QString& source, const QString& name, qint64 bytes)
    {
        QFile in(source);
        if (!in.open(QIODevice::ReadOnly))
            return {};
        const QString path = m_dir.filePath(name);
        QFile out(path);
        if (!out.open(QIODevice::WriteOnly) || out.write(in.read(bytes)) <= 0)
            return {};
        return path;
    }

    // A WOFF copy of a TrueType file, made by fontTools (WOFF2 needs the Brotli module, not installed here).
    QString makeWoff(const QString& source)
    {
        const QString path = m_dir.filePath(QStringLiteral("web.woff"));
        QProcess python;
        python.start(QStringLiteral("/usr/bin/python3"),
                     {"-c",
                      "import sys\nfrom fontTools.ttLib import TTFont\nf = TTFont(sys.argv[1])\n"
                      "f.flavor = 'woff'\nf.save(sys.argv[2])",
                      source, path});
        // Python ends with a non-zero code when fontTools cannot be imported; the empty path then
        // makes the row skip instead of fail.
        if (!python.waitForFinished(60000) || python.exitCode() != 0)
            return {};
        return path;
    }

    // Everything the output's folder holds besides the inputs: no half-written file is ever left.
    QStringList leftovers() const
    {
        // Hidden files count too, since a temporary file may have a name that starts with a dot.
        // The names come without their folder, so cleanup() puts "out/" in front again.
        return QDir(m_dir.filePath(QStringLiteral("out"))).entryList(QDir::Files | QDir::Hidden);
    }

private slots:
    void initTestCase() { QVERIFY(QDir(m_dir.path()).mkpath(QStringLiteral("out"))); }
    // Runs after every data row, failed ones included. A thumbnail left by one row would otherwise
    // break the exact listing the next row expects.
    void cleanup()
    {
        for (const QString& name : leftovers())
            QFile::remove(m_dir.filePath(QStringLiteral("out/") + name));
    }

    void fontsGiveThumbnails_data()
    {
        QTest::addColumn<QString>("font");
        QTest::addColumn<int>("size");
        QTest::addColumn<bool>("asUri");
        const QString dejavu = QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
        QTest::newRow("TrueType") << dejavu << 128 << false;
        QTest::newRow("TrueType, file:// URI") << dejavu << 256 << true;
        QTest::newRow("OpenType (CFF)")
            << QStringLiteral("/usr/share/fonts/opentype/inter/Inter-Regular.otf") << 256 << false;
        QTest::newRow("collection, first face")
            << QStringLiteral("/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc") << 512 << true;
        // Not a path but a marker: the test function replaces it with a file it converts itself.
        QTest::newRow("WOFF") << QStringLiteral("woff") << 128 << false;
        QTest::newRow("tiny") << dejavu << 16 << false;
    }
    void fontsGiveThumbnails()
    {
        QFETCH(QString, font);
        QFETCH(int, size);
        QFETCH(bool, asUri);
        if (font == QLatin1String("woff"))
            font = makeWoff(QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"));
        if (font.isEmpty() || !QFile::exists(font))
            QSKIP("the font file is not installed here (or fontTools is missing)");
        const QString output = m_dir.filePath(QStringLiteral("out/thumbnail.png"));
        const Run run = thumbnail(
            {"-s", QString::number(size), asUri ? QUrl::fromLocalFile(font).toString() : font, output});
        QVERIFY2(run.status == 0, run.err.constData());
        const QImage image(output);
        QVERIFY(!image.isNull());
        // The size is an upper limit for both sides, not an exact measure, so an image that is
        // narrower or lower passes.
        QVERIFY(image.width() <= size && image.height() <= size);
        // Ink: darker pixels on the white ground.
        int dark = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                dark += qGray(image.pixel(x, y)) < 128;
        QVERIFY(dark > 0);
        QCOMPARE(leftovers(), QStringList{"thumbnail.png"});
    }

    // The inputs "truncated", "png" and "sparse" are markers for files the test builds; the others
    // go to the program as they stand. The last two rows name a real font, so there it is the size
    // that has to be refused.
    void anythingElseIsRefused_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("size");
        QTest::newRow("truncated font") << "truncated"
                                        << "128";
        QTest::newRow("a PNG named .ttf") << "png"
                                          << "128";
        QTest::newRow("1 GB sparse file") << "sparse"
                                          << "128";
        QTest::newRow("missing file") << "/no/such/font.ttf"
                                      << "128";
        QTest::newRow("remote URI") << "https://example.org/a.ttf"
                                    << "128";
        QTest::newRow("no size") << "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"
                                 << "0";
        QTest::newRow("huge size") << "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"
                                   << "100000";
    }
    void anythingElseIsRefused()
    {
        QFETCH(QString, input);
        QFETCH(QString, size);
        if (input == QLatin1String("truncated")) {
            // The first 3000 bytes keep the start of the font, so looking at the signature is not
            // enough to refuse this file.
            input = copyPart(QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"),
                             QStringLiteral("truncated.ttf"), 3000);
        } else if (input == QLatin1String("png")) {
            input = m_dir.filePath(QStringLiteral("picture.ttf"));
            QImage picture(64, 64, QImage::Format_RGB32);
            picture.fill(Qt::red);
            // The format is named because save() would otherwise pick it from the suffix, and .ttf
            // is no image format.
            QVERIFY(picture.save(input, "PNG"));
        } else if (input == QLatin1String("sparse")) {
            input = m_dir.filePath(QStringLiteral("sparse.ttf"));
            QFile file(input);
            QVERIFY(file.open(QIODevice::WriteOnly));
            // The TrueType signature, then a hole to 1 GB.
            file.write(QByteArray("\x00\x01\x00\x00", 4));
            // 1LL << 30 is 1,073,741,824 bytes. Resizing writes no data, so the file takes almost
            // no disk space where the file system supports holes. It is closed at the end of this
            // block, before the program starts.
            QVERIFY(file.resize(1LL << 30));
        }
        QVERIFY(!input.isEmpty());
        const QString output = m_dir.filePath(QStringLiteral("out/thumbnail.png"));
        const Run run = thumbnail({"-s", size, input, output});
        // Must be above zero, not just different from it: the -1 of a run that never finished is
        // not a refusal.
        QVERIFY2(run.status > 0, run.err.constData());
        QVERIFY(!run.err.isEmpty());
        QCOMPARE(leftovers(), QStringList());
    }

    void fontSignatures_data()
    {
        QTest::addColumn<QByteArray>("head");
        QTest::addColumn<bool>("font");
        // The length is given because the first byte is zero; without it the array would end there
        // and be empty.
        QTest::newRow("TrueType") << QByteArray("\x00\x01\x00\x00", 4) << true;
        QTest::newRow("OpenType") << QByteArray("OTTO") << true;
        QTest::newRow("collection") << QByteArray("ttcf") << true;
        QTest::newRow("WOFF") << QByteArray("wOFF") << true;
        QTest::newRow("WOFF2") << QByteArray("wOF2") << true;
        QTest::newRow("PNG") << QByteArray("\x89PNG") << false;
        QTest::newRow("ZIP") << QByteArray("PK\x03\x04") << false;
        // Two bytes that begin like "OTTO": a head shorter than a signature must give false.
        QTest::newRow("short") << QByteArray("OT") << false;
    }
    void fontSignatures()
    {
        QFETCH(QByteArray, head);
        QTEST(FontThumbnail::hasFontSignature(head), "font");
    }
};

GLYPHORA_TEST_MAIN(TestFontThumbnailer)
#include "tst_font_thumbnailer.moc"
