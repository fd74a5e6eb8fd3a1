/*
 * Runs the program as a child process and compares its output with what the export code writes in
 * this process. Both sides meet in one workspace file: saveWorkspace writes it, then the page
 * state and the child each read it, so it has to be saved before either starts. Comparing bytes
 * covers size, drawing and encoding alike. Further tests compare runs of the program with one
 * another, and check that a failed run reports on standard error and leaves no output.
 */
#include "core/favorites_manager.h"
#include "core/workspace_store.h"
#include "fake_documents_folder.h"
#include "fake_font_source.h"
#include "test_main.h"

#include "core/background_image_loader.h"
#include "ui/export/card_exporter.h"
#include "workspace/font_preview_page_state.h"

#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>

// glyphora_app --render draws, without a window, the picture Export Image saves for the same card.
class TestCardRender : public QObject {
    Q_OBJECT
private:
    // A fixed file and its family, so that both sides draw with the same font whatever else is
    // installed.
    const QString m_font = QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
    const QString m_family = QStringLiteral("DejaVuSans");
    // Shared by all rows and removed with the test object. File names repeat from row to row, so a
    // test deletes an output before producing it again.
    QTemporaryDir m_dir;

    // Where glyphora_app keeps its workspace under this test's home.
    static QString workspacePath()
    {
        return QDir::home().filePath(QStringLiteral(".config/glyphora_app/workspace.json"));
    }

    struct Run {
        // Stays -1 when the program does not start, crashes or runs out of time, which fails a
        // check for 0 as well as one for a positive status.
        int status = -1;
        QByteArray out;
        QByteArray err;
    };
    // As a terminal starts it: no display, no platform asked for; the home is this test's own.
    static Run render(const QStringList& arguments)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Without XDG_CONFIG_HOME the settings folder is .config under the home, which is where
        // workspacePath points. The other three would hand the program a display or platform.
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XDG_CONFIG_HOME"})
            env.remove(name);
        QProcess app;
        app.setProcessEnvironment(env);
        app.start(QStringLiteral(GLYPHORA_APP_PATH), QStringList{"--render"} + arguments);
        // Waits up to two minutes; the result is also false when the program could not be started.
        if (!app.waitForFinished(120000) || app.exitStatus() != QProcess::NormalExit)
            return {};
        return {app.exitCode(), app.readAllStandardOutput(), app.readAllStandardError()};
    }

    static QByteArray bytesOf(const QString& path)
    {
        // An unreadable file gives the same empty result as an empty one, so check for emptiness
        // before comparing two results.
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QString makeBackground()
    {
        QImage image(640, 400, QImage::Format_RGB32);
        QPainter painter(&image);
        // Running from corner to corner, the gradient makes a shifted or wrongly scaled background
        // change the pixels, which a flat colour would hide.
        QLinearGradient gradient(0, 0, 640, 400);
        gradient.setColorAt(0, Qt::darkBlue);
        gradient.setColorAt(1, QColor(250, 200, 120));
        painter.fillRect(image.rect(), gradient);
        // Painting has to be finished before the image is saved.
        painter.end();
        const QString path = m_dir.filePath(QStringLiteral("backdrop.png"));
        image.save(path);
        return path;
    }

    // A workspace with texts and typography of its own over a picture, in the file both programs read.
    SavedWorkspace saveWorkspace(const QString& imagePath)
    {
        SavedWorkspace saved;
        TextTypography spaced;
        spaced.letterSpacing = 120;
        spaced.lineHeight = 1.4;
        // The two texts differ in what they exercise: the first is opaque, outlined and spaced,
        // the second has two lines, no outline and a fill with alpha 0xC0, 192 of 255, that lets
        // the background through.
        saved.texts = {PreviewTextConfig(QStringLiteral("Quartz glyphs"), QPointF(0.3, 0.4), 0.12, 700,
                                         0xFFFFEEDD, 0xFF202040, 2.0, spaced),
                       PreviewTextConfig(QStringLiteral("two\nlines"), QPointF(0.7, 0.8), 0.06, 400,
                                         0xC0FFFFFF, 0xFF000000, 0.0)};
        saved.image = imagePath.isEmpty() ? SavedWorkspace::Image::none : SavedWorkspace::Image::file;
        saved.imagePath = imagePath;
        saved.cardSize = CardSize::medium;
        WorkspaceStore store(workspacePath());
        QString error;
        // QVERIFY2 returns without a value on failure, which a function returning SavedWorkspace
        // cannot do. The lambda takes that return; the failure is recorded and the caller goes on.
        [&] { QVERIFY2(store.save(saved, &error), qPrintable(error)); }();
        return saved;
    }

private slots:
    void initTestCase()
    {
        // A skip in initTestCase skips every test of the class.
        if (!QFile::exists(m_font))
            QSKIP("fonts-dejavu-core is not installed");
    }

    void equalsExportImage_data()
    {
        QTest::addColumn<bool>("background");
        // The enum travels as an int, which needs no meta type of its own, and is cast back for
        // writeImage.
        QTest::addColumn<int>("size");
        QTest::addColumn<bool>("toStandardOutput");
        QTest::newRow("the image's own size") << true << int(ExportOptions::Size::image) << false;
        QTest::newRow("the card's size, asked for") << true << int(ExportOptions::Size::card) << false;
        QTest::newRow("to standard output") << true << int(ExportOptions::Size::image) << true;
        QTest::newRow("no background") << false << int(ExportOptions::Size::image) << false;
    }
    void equalsExportImage()
    {
        QFETCH(bool, background);
        QFETCH(int, size);
        QFETCH(bool, toStandardOutput);
        saveWorkspace(background ? makeBackground() : QString());

        // The window's way: the workspace read by the screen's state, the card saved by Export Image.
        FakeDocumentsFolder folder(m_dir.filePath(QStringLiteral("documents")));
        FavoritesManager favorites(&folder);
        FakeFontSource fonts;
        FontPreviewPageState state({.fontSource = fonts.source(),
                                    .favoritesManager = &favorites,
                                    .workspaceStore = std::make_shared<WorkspaceStore>(workspacePath())});
        state.setUp();
        FontList list;
        list.families = {m_family};
        list.files.insert(m_family, m_font);
        // The fake source's request stays open until it is answered here, with a list of this one
        // family.
        fonts.requests.back().promise->addResult(list);
        fonts.requests.back().promise->finish();
        state.prioritizeStyles({m_family});
        // Styles and the decoded background arrive while QTRY_VERIFY runs the event loop. The
        // export must wait for both, or it would save a card without them.
        QTRY_VERIFY(state.fontStyles().contains(m_family));
        if (background)
            QTRY_VERIFY(!state.imageLoader()->decodedImage().isNull() && state.backgroundImageSize());
        CardExporter exporter(state);
        const QString exported = m_dir.filePath(QStringLiteral("exported.png"));
        QFile::remove(exported);
        QVERIFY(exporter.writeImage(m_family, exported, ExportOptions::Size(size)));
        const QByteArray expected = bytesOf(exported);
        // Read back from the exported picture. The card-size row hands these pixels to --size; the
        // other rows pass no size and so test the program's default.
        const QSize pixels = QImage::fromData(expected).size();

        const QString rendered = m_dir.filePath(QStringLiteral("rendered.png"));
        QFile::remove(rendered);
        QStringList arguments{m_family, "-o", toStandardOutput ? QStringLiteral("-") : rendered};
        if (size == int(ExportOptions::Size::card))
            arguments << "--size" << QStringLiteral("%1x%2").arg(pixels.width()).arg(pixels.height());
        const Run run = render(arguments);
        QVERIFY2(run.status == 0, run.err.constData());
        const QByteArray actual = toStandardOutput ? run.out : bytesOf(rendered);
        // Two failed reads would both be empty and compare equal.
        QVERIFY(!expected.isEmpty());
        QVERIFY2(actual == expected,
                 qPrintable(QStringLiteral("%1 bytes against %2").arg(actual.size()).arg(expected.size())));
    }

    // A font file given by its path draws as its family does; the texts given replace the saved ones.
    void aFileAndTextsOfItsOwn()
    {
        saveWorkspace(QString());
        const Run byName = render({m_family, "-o", "-", "--text", "Given"});
        const Run byFile = render({m_font, "-o", "-", "--text", "Given"});
        const Run saved = render({m_family, "-o", "-"});
        QCOMPARE(byName.status, 0);
        QCOMPARE(byFile.status, 0);
        QVERIFY(!byName.out.isEmpty());
        QCOMPARE(byFile.out, byName.out);
        // Had --text been ignored, the two runs above would still agree with each other; this
        // shows that it took effect.
        QVERIFY(saved.out != byName.out);
        QCOMPARE(QImage::fromData(render({m_family, "-o", "-", "--size", "320x90"}).out).size(),
                 QSize(320, 90));
    }

    // OUT stands for a path inside the temporary folder, filled in by the test. The says column is
    // text the error message must contain.
    void errorsGoToStandardError_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("brokenImage");
        QTest::addColumn<QString>("says");
        QTest::newRow("unknown family")
            << QStringList{"No Such Family", "-o", "OUT"} << false << "No Such Family";
        QTest::newRow("unreadable background")
            << QStringList{"DejaVuSans", "-o", "OUT"} << true << "background";
        // No folder can be created under /proc, even by root, so this fails whoever runs the test.
        QTest::newRow("unwritable output")
            << QStringList{"DejaVuSans", "-o", "/proc/no/such/folder/x.png"} << false << "cannot write";
        QTest::newRow("no output named") << QStringList{"DejaVuSans"} << false << "-o";
        // The form is right, but a width of 0 leaves nothing to draw.
        QTest::newRow("a size that is none")
            << QStringList{"DejaVuSans", "-o", "OUT", "--size", "0x5"} << false << "--size";
    }
    void errorsGoToStandardError()
    {
        QFETCH(QStringList, arguments);
        QFETCH(bool, brokenImage);
        QFETCH(QString, says);
        const QString broken = m_dir.filePath(QStringLiteral("broken.png"));
        QFile file(broken);
        // The bytes begin with the PNG signature, so the file passes for a PNG by its start and
        // fails only when decoded.
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write("\x89PNG\r\n\x1a\n not really") > 0);
        // Closing flushes the bytes to disk before the child process reads them.
        file.close();
        saveWorkspace(brokenImage ? broken : QString());
        const QString output = m_dir.filePath(QStringLiteral("error-output.png"));
        QFile::remove(output);
        arguments.replaceInStrings(QStringLiteral("OUT"), output);
        const Run run = render(arguments);
        // Greater than 0, not merely different from it: a crash or timeout gives -1 and must not
        // count as a reported error.
        QVERIFY(run.status > 0);
        QVERIFY2(run.err.contains(says.toUtf8()), run.err.constData());
        // Whoever pipes the picture from standard output must not receive error text in its place.
        QVERIFY(run.out.isEmpty());
        QVERIFY(!QFileInfo::exists(output));
    }
};

GLYPHORA_TEST_MAIN(TestCardRender)
#include "tst_card_render.moc"
