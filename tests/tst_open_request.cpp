/*
 * Turns lists of command-line arguments into an OpenRequest and checks what it holds, then sends
 * one such request into a page. The table test compares only the parsed fonts and image, so its
 * paths need not exist; the window test uses a real installed font and a picture it saves itself.
 * There the page's own font list is answered first, and the files opened through the request are
 * awaited afterwards.
 */
#include "core/favorites_manager.h"
#include "core/opened_fonts.h"
#include "fake_documents_folder.h"
#include "fake_font_source.h"
#include "open_request.h"
#include "test_fonts.h"
#include "test_main.h"

#include "ui/pages/font_preview_page.h"

#include <QDir>
#include <QImage>
#include <QTemporaryDir>

// Files handed over from outside, as paths or as a file manager's file:// URIs, reach the window as local
// paths: fonts opened as cards, the last image as the background.
class TestOpenRequest : public QObject {
    Q_OBJECT
private slots:
    void argumentsBecomeLocalPaths_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QStringList>("fonts");
        QTest::addColumn<QString>("image");
        const QString here = QDir::currentPath();
        QTest::newRow("absolute path") << QStringList{"/fonts/a.ttf"} << QStringList{"/fonts/a.ttf"} << "";
        // The expected path has "sub/.." folded away and the current folder put in front, so the
        // same file is named by the same text.
        QTest::newRow("relative path") << QStringList{"sub/../a.otf"} << QStringList{here + "/a.otf"} << "";
        QTest::newRow("file URI, escaped") << QStringList{"file:///tmp/My%20Fonts/%E6%9B%B8.ttc"}
                                           << QStringList{"/tmp/My Fonts/書.ttc"} << "";
        QTest::newRow("file URI with a host")
            << QStringList{"file://localhost/tmp/a.woff2"} << QStringList{"/tmp/a.woff2"} << "";
        // An empty host or localhost means this machine; a path on another host is dropped rather
        // than read as a local /a.ttf.
        QTest::newRow("a file URI of another host")
            << QStringList{"file://server/a.ttf"} << QStringList{} << "";
        QTest::newRow("other schemes name nothing here")
            << QStringList{"https://example.org/a.ttf", "sftp://host/b.ttf"} << QStringList{} << "";
        QTest::newRow("options are skipped")
            << QStringList{"--new-window", "-", "/a.ttf"} << QStringList{"/a.ttf"} << "";
        // The upper-case suffix still counts as an image, and taking it out leaves the fonts in
        // the order given.
        QTest::newRow("an image becomes the background")
            << QStringList{"/a.ttf", "file:///pictures/sea.PNG", "/b.otf"} << QStringList{"/a.ttf", "/b.otf"}
            << "/pictures/sea.PNG";
        QTest::newRow("the last image wins")
            << QStringList{"/one.jpg", "/two.jpeg"} << QStringList{} << "/two.jpeg";
        // Read as a URI, the part before the colon would be a scheme; the name has to stay a
        // relative file instead.
        QTest::newRow("a colon inside a name")
            << QStringList{"a:b.ttf"} << QStringList{here + "/a:b.ttf"} << "";
    }
    void argumentsBecomeLocalPaths()
    {
        QFETCH(QStringList, arguments);
        const OpenRequest request = OpenRequest::fromArguments(arguments);
        QTEST(request.fonts, "fonts");
        QTEST(request.image, "image");
    }

    void theWindowOpensTheFontsAndShowsTheImage()
    {
        const QString sans = TestFonts::installedFile(QStringLiteral("DejaVu Sans"));
        if (sans.isEmpty())
            QSKIP("fonts-dejavu-core is not installed");
        QTemporaryDir dir;
        const QString image = dir.filePath(QStringLiteral("sea.png"));
        QImage picture(8, 4, QImage::Format_RGB32);
        picture.fill(Qt::blue);
        QVERIFY(picture.save(image));
        FakeDocumentsFolder folder(dir.filePath(QStringLiteral("documents")));
        FavoritesManager favorites(&folder);
        FakeFontSource fonts;
        FontPreviewPage page(
            FontPreviewPageState::Dependencies{.fontSource = fonts.source(),
                                               .favoritesManager = &favorites,
                                               .defaultImageResource = ":/no-default-image.png"});
        fonts.finishLast({"A"});

        // The font goes in as a file URI and the image as a plain path, so one request covers both
        // forms.
        OpenRequest::fromArguments({QUrl::fromLocalFile(sans).toString(), image}).openIn(page);
        // The fonts are read after openIn returns, hence the retrying comparison; the background
        // is compared once, after that wait.
        QTRY_COMPARE(page.state().openedFonts().files(), QStringList{sans});
        QCOMPARE(page.state().backgroundImage().path(), image);
    }
};

GLYPHORA_TEST_MAIN(TestOpenRequest)
#include "tst_open_request.moc"
