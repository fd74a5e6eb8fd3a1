#include "test_main.h"
#include "text/fontconfig/startup_font_index.h"

#ifdef GLYPHORA_HAVE_FONTCONFIG
#include <fontconfig/fontconfig.h>

#include <sys/stat.h>
#endif

// Before the installed fonts are indexed, the interface reads a few files chosen by name: those of the
// family the configuration prefers for sans-serif (regular and bold), then, for Japanese texts, files that
// look Japanese, then the rest.
class TestStartupFontIndex : public QObject {
    Q_OBJECT
private slots:
    void readingOrder_data()
    {
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QStringList>("families");
        QTest::addColumn<bool>("japanese");
        QTest::addColumn<QStringList>("firstRead");

        const QStringList dejaVu{"/f/DejaVuSerif.ttf",          "/f/DejaVuSans-BoldOblique.ttf",
                                 "/f/DejaVuSans-Bold.ttf",      "/f/DejaVuSans.ttf",
                                 "/f/DejaVuSansMono.ttf",       "/f/DejaVuSans-Oblique.ttf",
                                 "/f/DejaVuSans-ExtraLight.ttf"};
        QTest::newRow("preferred family's shortest names, four at most")
            << dejaVu << QStringList{"DejaVu Sans"} << false
            << QStringList{"/f/DejaVuSans.ttf", "/f/DejaVuSans-Bold.ttf", "/f/DejaVuSansMono.ttf",
                           "/f/DejaVuSans-Oblique.ttf"};
        QTest::newRow("earlier preference first, whatever the names")
            << QStringList{"/f/a/LiberationSans-Regular.ttf", "/f/b/DejaVuSans.ttf"}
            << QStringList{"Sans Serif", "DejaVu Sans", "Liberation Sans"} << false
            << QStringList{"/f/b/DejaVuSans.ttf", "/f/a/LiberationSans-Regular.ttf"};
        // "Noto Sans CJK JP" names its files more closely than "Noto Sans" does.
        QTest::newRow("most specific family")
            << QStringList{"/f/NotoSansCJKjp-Regular.otf", "/f/NotoSansArabic-Bold.ttf",
                           "/f/NotoSans-Bold.ttf", "/f/NotoSans-Regular.ttf"}
            << QStringList{"Noto Sans", "Noto Sans CJK JP"} << false
            << QStringList{"/f/NotoSans-Bold.ttf", "/f/NotoSans-Regular.ttf", "/f/NotoSansArabic-Bold.ttf",
                           "/f/NotoSansCJKjp-Regular.otf"};
        QTest::newRow("Japanese after the preferred family")
            << QStringList{"/f/Zapf.ttf", "/f/ipag.ttf", "/f/DejaVuSans.ttf", "/f/A-Gothic.otf"}
            << QStringList{"DejaVu Sans"} << true
            << QStringList{"/f/DejaVuSans.ttf", "/f/ipag.ttf", "/f/A-Gothic.otf", "/f/Zapf.ttf"};
        QTest::newRow("Japanese names not preferred for Latin texts")
            << QStringList{"/f/ipagothic.ttf", "/f/Arial.ttf"} << QStringList{"DejaVu Sans"} << false
            << QStringList{"/f/Arial.ttf", "/f/ipagothic.ttf"};
        // Families shorter than three letters would match nearly every name.
        QTest::newRow("no preferred family installed")
            << QStringList{"/f/LongerName.ttf", "/f/Short.ttf"} << QStringList{"sans-serif", "Ab"} << false
            << QStringList{"/f/Short.ttf", "/f/LongerName.ttf"};
        QTest::newRow("no files") << QStringList{} << QStringList{"DejaVu Sans"} << true << QStringList{};
    }
    void readingOrder()
    {
        QFETCH(QStringList, files);
        QFETCH(QStringList, families);
        QFETCH(bool, japanese);
        QFETCH(QStringList, firstRead);
        const QStringList order = StartupFontIndex::readingOrder(files, families, japanese);
        QCOMPARE(order.mid(0, firstRead.size()), firstRead);
        // Every file is read in the end if time allows, each once.
        QCOMPARE(QSet<QString>(order.begin(), order.end()), QSet<QString>(files.begin(), files.end()));
        QCOMPARE(order.size(), files.size());
    }

#ifdef GLYPHORA_HAVE_FONTCONFIG
    // With an empty cache, the files read are listed, never opened first: a FIFO named like a font would
    // block its reader, and a loop of folder links would never end.
    void readsRealFontsInHostileFolder()
    {
        const QString sans = QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
        if (!QFile::exists(sans))
            QSKIP("DejaVu Sans is needed");
        QTemporaryDir dir;
        const QString fonts = dir.filePath(QStringLiteral("fonts"));
        QVERIFY(QDir().mkpath(fonts + "/sub"));
        QVERIFY(QFile::copy(sans, fonts + "/sub/DejaVuSans.ttf"));
        QCOMPARE(::mkfifo(QFile::encodeName(fonts + "/Pipe.ttf").constData(), 0600), 0);
        QVERIFY(QFile::link(fonts, fonts + "/sub/loop"));
        QFile conf(dir.filePath(QStringLiteral("fonts.conf")));
        QVERIFY(conf.open(QIODevice::WriteOnly));
        conf.write(QStringLiteral("<?xml version=\"1.0\"?><!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">"
                                  "<fontconfig><dir>%1</dir><cachedir>%2</cachedir></fontconfig>")
                       .arg(fonts, dir.filePath(QStringLiteral("cache")))
                       .toUtf8());
        conf.close();
        qputenv("FONTCONFIG_FILE", QFile::encodeName(conf.fileName()));

        FcConfig* config = StartupFontIndex::load(QStringLiteral("Aa"));
        QVERIFY(config);
        const FcFontSet* set = FcConfigGetFonts(config, FcSetApplication);
        QStringList read;
        FcChar8* file = nullptr;
        for (int i = 0; set && i < set->nfont; ++i) {
            if (FcPatternGetString(set->fonts[i], FC_FILE, 0, &file) == FcResultMatch)
                read.append(QFile::decodeName(reinterpret_cast<const char*>(file)));
        }
        FcConfigDestroy(config);
        qunsetenv("FONTCONFIG_FILE");
        QCOMPARE(read, QStringList{fonts + "/sub/DejaVuSans.ttf"});
    }
#endif
};

GLYPHORA_TEST_MAIN(TestStartupFontIndex)
#include "tst_startup_font_index.moc"
