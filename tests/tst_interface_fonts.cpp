#include "core/font_manager.h"
#include "my_app.h"
#include "test_fonts.h"
#include "test_main.h"
#include "text/font_configuration.h"
#include "text/font_face.h"
#include "text/font_face_registry.h"

#include <QFontDatabase>
#include <QGlyphRun>
#include <QProcess>
#include <QRawFont>
#include <QRegularExpression>
#include <QTextLayout>

#include <cstdio>
#include <cstring>

#include <sys/stat.h>

#ifdef GLYPHORA_HAVE_FONTCONFIG
#include <fontconfig/fontconfig.h>
#endif

namespace {

// The child's side: makes the current configuration the interface's, then reports what Qt's font database,
// the folder scan and the text engine's fallback see, one "key=value" line each.
int reportInterfaceFonts(int argc, char* argv[])
{
    if (qEnvironmentVariable("GLYPHORA_INTERFACE_TEXT") == QStringLiteral("catalogue"))
        MyApp::useInterfaceFontsOnly();
    else
        FontConfiguration::useInterfaceFontsOnly(qEnvironmentVariable("GLYPHORA_INTERFACE_TEXT"),
                                                 qEnvironmentVariable("GLYPHORA_INTERFACE_MEMO"));
    QApplication app(argc, argv);
    // As MyApp does with the faces read for the interface.
    const QStringList interfaceFamilies = FontConfiguration::addInterfaceFonts();
    if (!interfaceFamilies.isEmpty()) {
        QFont font = QApplication::font();
        font.setFamilies(interfaceFamilies);
        QApplication::setFont(font);
    }
    // The family each text of the interface is drawn in, as Qt lays it out.
    const auto drawnIn = [](const QString& text) {
        QTextLayout layout(text, QApplication::font());
        layout.beginLayout();
        layout.createLine();
        layout.endLayout();
        QStringList families;
        for (const QGlyphRun& run : layout.glyphRuns())
            families.append(run.rawFont().familyName());
        return families.join('+');
    };
    std::printf("latin=%s\n", qPrintable(drawnIn(QStringLiteral("Family"))));
    // Text in other scripts and the bold face too, then every font file the process has mapped: FreeType
    // maps a file Qt opens by path, and a file changed in place under it ends the program.
    QFont bold = QApplication::font();
    bold.setBold(true);
    QTextLayout boldLayout(QStringLiteral("Bold ÅΩЖ กขค مرحبا あ"), bold);
    boldLayout.beginLayout();
    boldLayout.createLine();
    boldLayout.endLayout();
    boldLayout.glyphRuns();
    QStringList mapped;
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (maps.open(QIODevice::ReadOnly)) {
        for (const QByteArray& line : maps.readAll().split('\n')) {
            const QString name = QFileInfo(QFile::decodeName(line.mid(line.indexOf('/')))).fileName();
            if (line.contains('/') && QRegularExpression("\\.(ttf|otf|ttc)$").match(name).hasMatch() &&
                !mapped.contains(name))
                mapped.append(name);
        }
    }
    std::printf("mapped=%s\n", qPrintable(mapped.join(',')));
    std::printf("kana=%s\n", qPrintable(drawnIn(QStringLiteral("フォント"))));
    // The folder scan comes before the installed fonts are indexed, as the window's first cards do.
    const QStringList scanned = FontManager::scanFolders(FontManager::platformFontFolders()).families;
    QStringList qtFamilies = QFontDatabase::families();
    // Qt lists its generic names alongside the installed families.
    qtFamilies.removeIf([](const QString& family) {
        return QStringList{"Monospace", "Sans Serif", "Serif"}.contains(family);
    });
    qtFamilies.sort();
    // Fallback matching sees every installed font once they are indexed (on a thread of their own after an
    // empty cache).
    FontConfiguration::installed();
    FontFaceRegistry registry;
    const FontFaceRegistry::Choice fallback = registry.fallbackFor(U'あ', 400);
    std::printf("qt=%s\n", qPrintable(qtFamilies.join(',')));
    std::printf("japanese=%d\n", int(!QFontDatabase::families(QFontDatabase::Japanese).isEmpty()));
    std::printf("scanned=%s\n", qPrintable(scanned.join(',')));
    std::printf("fallback=%s\n",
                fallback.face ? qPrintable(QFileInfo(fallback.face->filePath()).fileName()) : "");
    return 0;
}

} // namespace

// Qt's font database holds the interface's fonts (and the few that write what they lack), while the folder
// scan and fallback matching still see every installed font. Each case runs in a child process pointed at a
// fixture font folder, since the configuration is chosen once, before the application is made.
class TestInterfaceFonts : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        const QString dejaVu = QStringLiteral("/usr/share/fonts/truetype/dejavu/");
        m_gothic = TestFonts::installedFile(QStringLiteral("IPAGothic"));
        if (m_gothic.isEmpty() || !QFile::exists(dejaVu + "DejaVuSans.ttf"))
            QSKIP("DejaVu Sans and IPAGothic are needed");
        const QString fonts = m_dir.filePath(QStringLiteral("fonts"));
        QVERIFY(QDir().mkpath(fonts + "/more"));
        for (const char* name :
             {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf", "DejaVuSerif.ttf", "DejaVuSansMono.ttf"})
            QVERIFY(QFile::copy(dejaVu + name, fonts + '/' + name));
        QVERIFY(QFile::copy(m_gothic, fonts + "/more/Gothic.ttf"));
    }

    void interfaceFontsOnly_data()
    {
        QTest::addColumn<QString>("interfaceText");
        QTest::addColumn<bool>("cacheBuilt");
        QTest::addColumn<QStringList>("interfaceFamilies");
        // "1" or "0", or empty where either is right.
        QTest::addColumn<QString>("japanese");

        // The catalogue has Japanese texts: the Japanese interface needs a face for kana and kanji, also
        // before the installed fonts are indexed.
        QTest::newRow("catalogue") << "catalogue" << true << QStringList{"DejaVu Sans", "IPAGothic"} << "1";
        QTest::newRow("catalogue, empty cache")
            << "catalogue" << false << QStringList{"DejaVu Sans", "IPAGothic"} << "1";
        // Latin texts only: only the faces the interface's own texts need are read into memory, so no
        // Japanese face.
        QTest::newRow("latin") << "Aa" << true << QStringList{"DejaVu Sans"} << "0";
        QTest::newRow("latin, empty cache") << "Aa" << false << QStringList{"DejaVu Sans"} << "";
    }
    void interfaceFontsOnly()
    {
        QFETCH(QString, interfaceText);
        QFETCH(bool, cacheBuilt);
        QFETCH(QStringList, interfaceFamilies);
        QFETCH(QString, japanese);
        // fontconfig takes a configuration file's name with a comma apart.
        const QString conf = writeConfiguration(
            QString::fromUtf8(QTest::currentDataTag()).replace(QRegularExpression("\\W"), "-"));
        QHash<QString, QString> report = runChild(conf, interfaceText);
        if (cacheBuilt)
            report = runChild(conf, interfaceText);
        const QStringList qtFamilies = report.value("qt").split(',');
        for (const QString& family : interfaceFamilies)
            QVERIFY2(qtFamilies.contains(family), qPrintable(report.value("qt")));
        if (!japanese.isEmpty())
            QCOMPARE(report.value("japanese"), japanese);
        QVERIFY2(report.contains("mapped"), "the child reported nothing");
        QCOMPARE(report.value("mapped"), QString());
        QCOMPARE(report.value("scanned"),
                 QStringLiteral("DejaVuSans,DejaVuSans-Bold,DejaVuSansMono,DejaVuSerif,Gothic"));
        QCOMPARE(report.value("fallback"), QStringLiteral("Gothic.ttf"));
    }

    // The interface's text is set in faces chosen for text, the same on a start before fontconfig has
    // indexed the fonts, after, and from the faces kept for the next start: never a dingbats face, nor a
    // condensed, extra-light or monospaced one where a regular proportional face is installed; Japanese
    // from a proportional Japanese face, Latin beside it from the Latin face. fontconfig's own order is made
    // the worst it can be by preferring the faces to pass over.
    void facesChosenForText_data()
    {
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QString>("preferred");
        QTest::addColumn<QString>("interfaceText");
        QTest::addColumn<QString>("latin");
        QTest::addColumn<QString>("kana");

        const QString dingbats = TestFonts::installedFile(QStringLiteral("D050000L"));
        QString condensed =
            TestFonts::installedFile(QStringLiteral("Noto Sans"), QStringLiteral("Condensed ExtraLight"));
        if (condensed.isEmpty())
            condensed = TestFonts::installedFile(QStringLiteral("Noto Sans"),
                                                 QStringLiteral("ExtraCondensed ExtraLight"));
        const QString sans = TestFonts::installedFile(QStringLiteral("Noto Sans"), QStringLiteral("Regular"));
        const QString gothic = TestFonts::installedFile(QStringLiteral("IPAGothic"));
        const QString proportionalGothic = TestFonts::installedFile(QStringLiteral("IPAPGothic"));
        const QString dejaVu = QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
        if (dingbats.isEmpty() || condensed.isEmpty() || sans.isEmpty() || gothic.isEmpty() ||
            proportionalGothic.isEmpty() || !QFile::exists(dejaVu))
            QSKIP(
                "D050000L, Noto Sans (Regular and a condensed ExtraLight), IPAGothic, IPAPGothic and DejaVu "
                "Sans are needed");

        QTest::newRow("dingbats, condensed extra-light, sans")
            << QStringList{dingbats, condensed, sans}
            << "D050000L,Noto Sans ExtraCondensed ExtraLight,Noto Sans Condensed ExtraLight"
            << "Family"
            << "Noto Sans"
            << "";
        QTest::newRow("monospaced and proportional Japanese faces")
            << QStringList{gothic, proportionalGothic} << "IPAGothic"
            << "Family"
            << "IPAPGothic"
            << "";
        QTest::newRow("Japanese interface")
            << QStringList{gothic, proportionalGothic, dejaVu} << "DejaVu Sans,IPAGothic"
            << QStringLiteral("Family フォントを再読み込み") << "DejaVu Sans"
            << "IPAPGothic";
    }
    void facesChosenForText()
    {
        QFETCH(QStringList, files);
        QFETCH(QString, preferred);
        QFETCH(QString, interfaceText);
        QFETCH(QString, latin);
        QFETCH(QString, kana);
        const QString name =
            QString::fromUtf8(QTest::currentDataTag()).replace(QRegularExpression("\\W"), "-");
        const QString fonts = m_dir.filePath(name + QStringLiteral("-fonts"));
        QVERIFY(QDir().mkpath(fonts));
        for (const QString& file : files)
            QVERIFY(QFile::copy(file, fonts + '/' + QFileInfo(file).fileName()));
        const QString conf = writeConfiguration(name, fonts, preferred);
        const QString memo = m_dir.filePath(name + QStringLiteral("-memo/interface-fonts"));
        // Before the index is built, after (when the faces are kept), and from the kept faces.
        for (const char* start : {"cold", "warm", "kept"}) {
            const QHash<QString, QString> report = runChild(conf, interfaceText, memo);
            QVERIFY2(report.value("latin") == latin, qPrintable(start + (": " + report.value("latin"))));
            if (!kana.isEmpty())
                QVERIFY2(report.value("kana") == kana, qPrintable(start + (": " + report.value("kana"))));
            QVERIFY2(QFile::exists(memo) == (strcmp(start, "cold") != 0), start);
        }
    }

    // The faces chosen among every installed font are kept for the next start, and taken from there only
    // while they are still what would be chosen: same font folders, same texts, every face still there.
    void keptFacesFollowTheInstalledFonts()
    {
        const QString fonts = m_dir.filePath(QStringLiteral("memo-fonts"));
        QVERIFY(QDir().mkpath(fonts));
        for (const char* name : {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf", "DejaVuSansMono.ttf"})
            QVERIFY(
                QFile::copy(QStringLiteral("/usr/share/fonts/truetype/dejavu/") + name, fonts + '/' + name));
        const QString conf = writeConfiguration(QStringLiteral("memo"), fonts);
        const QString memo = m_dir.filePath(QStringLiteral("memo/interface-fonts"));
        const auto interfaceFamilies = [&](const QString& memoPath) {
            return runChild(conf, QStringLiteral("Aa"), memoPath).value("qt").split(',');
        };
        // Before fontconfig has indexed the folder nothing is kept: the faces are a stopgap.
        QVERIFY(interfaceFamilies(memo).contains("DejaVu Sans"));
        QVERIFY(!QFile::exists(memo));
        QVERIFY(interfaceFamilies(memo).contains("DejaVu Sans"));
        QVERIFY(QFile::exists(memo));

        // Kept faces are used as they are: a memo holding the monospaced face alone (in the regular face's
        // place) gives Qt that face alone, even while fontconfig indexes the folder anew after its cache was
        // removed.
        const auto keepOnly = [&](const QByteArray& file, const QByteArray& as) {
            QFile kept(memo);
            QVERIFY(kept.open(QIODevice::ReadOnly));
            QList<QByteArray> lines = kept.readAll().split('\n');
            kept.close();
            lines.removeIf(
                [&](const QByteArray& line) { return line.startsWith("face") && !line.contains(file); });
            QVERIFY(lines.size() > 3);
            QVERIFY(kept.open(QIODevice::WriteOnly | QIODevice::Truncate));
            kept.write(lines.join('\n').replace(file, as));
        };
        keepOnly("DejaVuSans.ttf", "DejaVuSansMono.ttf");
        QCOMPARE(interfaceFamilies(memo), QStringList{"DejaVu Sans Mono"});
        QVERIFY(QDir(m_dir.filePath(QStringLiteral("memo-cache"))).removeRecursively());
        QCOMPARE(interfaceFamilies(memo), QStringList{"DejaVu Sans Mono"});

        // A kept face whose file is gone has them chosen anew, and kept again.
        keepOnly("DejaVuSansMono.ttf", "Removed.ttf");
        QVERIFY(interfaceFamilies(memo).contains("DejaVu Sans"));
        QFile rewritten(memo);
        QVERIFY(rewritten.open(QIODevice::ReadOnly));
        QVERIFY(!rewritten.readAll().contains("Removed.ttf"));

        // Another installed font changes what the faces are chosen from: the kept ones still serve the start
        // after it (while fontconfig indexes the changed folder), and are chosen anew for the next one.
        keepOnly("DejaVuSans.ttf", "DejaVuSansMono.ttf");
        QVERIFY(QFile::copy(QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf"),
                            fonts + "/DejaVuSerif.ttf"));
        QCOMPARE(interfaceFamilies(memo), QStringList{"DejaVu Sans Mono"});
        QVERIFY(interfaceFamilies(memo).contains("DejaVu Sans"));
        QFile chosenAnew(memo);
        QVERIFY(chosenAnew.open(QIODevice::ReadOnly));
        QVERIFY(chosenAnew.readAll().contains("DejaVuSans.ttf"));

        // A kept face's file replaced by a FIFO (whose reading would never end) or cut short: chosen anew.
        // Outside the font folder, where fontconfig itself would wait on the FIFO.
        const QString kept = m_dir.filePath(QStringLiteral("memo-kept.ttf"));
        keepOnly("memo-fonts/DejaVuSans.ttf", "memo-kept.ttf");
        QVERIFY(mkfifo(QFile::encodeName(kept).constData(), 0600) == 0);
        QVERIFY(interfaceFamilies(memo).contains("DejaVu Sans"));
        QVERIFY(QFile::remove(kept));
        keepOnly("memo-fonts/DejaVuSans.ttf", "memo-kept.ttf");
        QVERIFY(QFile::copy(QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"), kept));
        QVERIFY(QFile::resize(kept, 100));
        QVERIFY(interfaceFamilies(memo).contains("DejaVu Sans"));

        // Nowhere to keep them: the faces are chosen as before.
        QVERIFY(interfaceFamilies(QStringLiteral("/dev/null/interface-fonts")).contains("DejaVu Sans"));
    }

    // After the interface's own faces come the faces that together write every character the installed
    // fonts have: those fontconfig's trimmed sort for sans-serif keeps, in its order. Checked against
    // fontconfig itself over this machine's fonts, whose styles share character maps.
    void coveringFacesAreTheTrimmedSort()
    {
#ifdef GLYPHORA_HAVE_FONTCONFIG
        FcConfig* config = FontConfiguration::installed();
        if (!config)
            QSKIP("fontconfig loads no configuration");
        const auto sansSerif = [](int weight) {
            FcPattern* pattern = FcPatternCreate();
            FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>("sans-serif"));
            FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
            FcPatternAddInteger(pattern, FC_WEIGHT, weight);
            return pattern;
        };
        const auto name = [](FcPattern* pattern) {
            FcChar8* file = nullptr;
            int index = 0;
            FcPatternGetString(pattern, FC_FILE, 0, &file);
            FcPatternGetInteger(pattern, FC_INDEX, 0, &index);
            return QStringLiteral("%1#%2")
                .arg(QFile::decodeName(reinterpret_cast<const char*>(file)))
                .arg(index);
        };
        // "Aa" needs the sans-serif faces alone, regular and bold.
        QStringList expected;
        FcResult result = FcResultNoMatch;
        for (int weight : {FC_WEIGHT_REGULAR, FC_WEIGHT_BOLD}) {
            FcPattern* pattern = sansSerif(weight);
            FcConfigSubstitute(config, pattern, FcMatchPattern);
            FcDefaultSubstitute(pattern);
            if (FcPattern* match = FcFontMatch(config, pattern, &result)) {
                if (!expected.contains(name(match)))
                    expected.append(name(match));
                FcPatternDestroy(match);
            }
            FcPatternDestroy(pattern);
        }
        FcPattern* pattern = sansSerif(FC_WEIGHT_REGULAR);
        FcConfigSubstitute(config, pattern, FcMatchPattern);
        FcDefaultSubstitute(pattern);
        FcFontSet* trimmed = FcFontSort(config, pattern, FcTrue, nullptr, &result);
        FcPatternDestroy(pattern);
        for (int i = 0; trimmed && i < trimmed->nfont; ++i) {
            if (!expected.contains(name(trimmed->fonts[i])))
                expected.append(name(trimmed->fonts[i]));
        }
        if (trimmed)
            FcFontSetDestroy(trimmed);

        QStringList faces;
        for (const FontConfiguration::Face& face : FontConfiguration::interfaceFaces(QStringLiteral("Aa")))
            faces.append(QStringLiteral("%1#%2").arg(face.file).arg(face.index));
        QVERIFY(faces.size() > 2);
        QCOMPARE(faces, expected);
#else
        QSKIP("fontconfig only");
#endif
    }

private:
    // The fixture's fonts, with sans-serif meaning the families preferred (DejaVu Sans, as on a Debian
    // system), and a cache folder of its own, empty until a child indexes the fonts.
    QString writeConfiguration(const QString& name, QString fonts = {},
                               const QString& preferred = QStringLiteral("DejaVu Sans"))
    {
        if (fonts.isEmpty())
            fonts = m_dir.filePath(QStringLiteral("fonts"));
        QFile conf(m_dir.filePath(name + QStringLiteral(".conf")));
        if (!conf.open(QIODevice::WriteOnly))
            return {};
        conf.write(QStringLiteral("<?xml version=\"1.0\"?><!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">"
                                  "<fontconfig><alias><family>sans-serif</family><prefer>%3</prefer></alias>"
                                  "<dir>%1</dir><cachedir>%2</cachedir></fontconfig>")
                       .arg(fonts, m_dir.filePath(name + QStringLiteral("-cache")),
                            "<family>" + preferred.split(',').join("</family><family>") + "</family>")
                       .toUtf8());
        return conf.fileName();
    }

    static QHash<QString, QString> runChild(const QString& conf, const QString& interfaceText,
                                            const QString& memo = {})
    {
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("FONTCONFIG_FILE", conf);
        env.insert("GLYPHORA_INTERFACE_TEXT", interfaceText);
        env.insert("GLYPHORA_INTERFACE_MEMO", memo);
        child.setProcessEnvironment(env);
        child.start(QCoreApplication::applicationFilePath(), {});
        QHash<QString, QString> report;
        if (!child.waitForFinished(60000))
            return report;
        for (const QString& line : QString::fromUtf8(child.readAllStandardOutput()).split('\n'))
            report.insert(line.section('=', 0, 0), line.section('=', 1));
        return report;
    }

    QTemporaryDir m_dir;
    QString m_gothic;
};

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsSet("GLYPHORA_INTERFACE_TEXT"))
        return reportInterfaceFonts(argc, argv);
    TestEnvironment environment;
    QApplication app(argc, argv);
    TestInterfaceFonts tc;
    return QTest::qExec(&tc, argc, argv);
}

#include "tst_interface_fonts.moc"
