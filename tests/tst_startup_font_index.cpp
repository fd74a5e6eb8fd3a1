#include "test_main.h"
#include "text/startup_font_index.h"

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
};

GLYPHORA_TEST_MAIN(TestStartupFontIndex)
#include "tst_startup_font_index.moc"
