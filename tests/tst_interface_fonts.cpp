#include "core/font_manager.h"
#include "my_app.h"
#include "test_fonts.h"
#include "test_main.h"
#include "text/font_configuration.h"
#include "text/font_face.h"
#include "text/font_face_registry.h"
#include "text/interface_font_fallback.h"

#include <QFontDatabase>
#include <QGlyphRun>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QProcess>
#include <QRawFont>
#include <QRegularExpression>
#include <QTextLayout>
#include <QTimer>

#include <cstdio>
#include <cstring>

#include <sys/stat.h>

#ifdef GLYPHORA_HAVE_FONTCONFIG
#include <fontconfig/fontconfig.h>
#endif

namespace {

// Every font file the process has mapped: FreeType maps a file Qt opens by path, and a file changed in place
// under it ends the program.
QStringList mappedFontFiles()
{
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
    return mapped;
}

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
    // Texts in other scripts told to the interface's fallback one by one, as a field shows them: their
    // characters drawn as boxes (glyph 0) before and after the faces arrive, and whether a field laid out
    // before draws them as one laid out after does.
    const QStringList shown = qEnvironmentVariable("GLYPHORA_INTERFACE_SHOWN").split('|', Qt::SkipEmptyParts);
    if (!shown.isEmpty()) {
        const QString all = shown.join(' ');
        const auto boxes = [&all] {
            QTextLayout layout(all, QApplication::font());
            layout.beginLayout();
            layout.createLine();
            layout.endLayout();
            int count = 0;
            for (const QGlyphRun& run : layout.glyphRuns())
                count += int(run.glyphIndexes().count(0));
            const QFontMetrics metrics(QApplication::font());
            for (char32_t character : all.toUcs4())
                count += int(character > 0x20 && !metrics.inFontUcs4(character));
            return count;
        };
        QLineEdit typedBefore(all);
        typedBefore.resize(600, 40);
        const QImage before = typedBefore.grab().toImage();
        std::printf("boxesBefore=%d\n", boxes());
        const QStringList named = QApplication::font().families();
        InterfaceFontFallback fallback;
        QObject::connect(&fallback, &InterfaceFontFallback::familiesAdded, &MyApp::addInterfaceFamilies);
        // In the application's own event loop, as in the window: Qt passes a change of the interface's font
        // on to the widgets only while it runs.
        QObject::connect(&fallback, &InterfaceFontFallback::settled, &app, &QCoreApplication::quit);
        QTimer::singleShot(0, &fallback, [&] {
            for (const QString& text : shown)
                fallback.show({text});
            if (fallback.isIdle())
                QCoreApplication::quit();
        });
        QCoreApplication::exec();
        std::printf("boxesAfter=%d\n", boxes());
        std::printf("added=%s\n", qPrintable(QApplication::font().families().mid(named.size()).join(',')));
        QLineEdit typedAfter(all);
        typedAfter.resize(600, 40);
        const QImage after = typedBefore.grab().toImage();
        std::printf("laidOutAgain=%d\n", int(after == typedAfter.grab().toImage() && after != before));
    }
    // Text in other scripts and the bold face too, then every font file the process has mapped: FreeType
    // maps a file Qt opens by path, and a file changed in place under it ends the program.
    QFont bold = QApplication::font();
    bold.setBold(true);
    QTextLayout boldLayout(QStringLiteral("Bold ÅΩЖ กขค مرحبا あ"), bold);
    boldLayout.beginLayout();
    boldLayout.createLine();
    boldLayout.endLayout();
    boldLayout.glyphRuns();
    std::printf("mapped=%s\n", qPrintable(mappedFontFiles().join(',')));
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

// The child's side of a search typed in another script: the window's own screen, as MyApp makes it, with
// the text typed into its search field; reports the families the interface's font names after its own once
// Qt's database holds a face for it, and every font file then mapped.
int reportSearchField(int argc, char* argv[])
{
    MyApp::useInterfaceFontsOnly();
    QApplication app(argc, argv);
    MyApp myApp(app, {QStringLiteral("en")});
    const QStringList named = QApplication::font().families();
    const std::unique_ptr<QWidget> screen = myApp.createHomeScreen();
    screen->show();
    auto* field = screen->findChild<QLineEdit*>(QStringLiteral("searchField"));
    if (!field)
        return 1;
    // As an input method types Thai.
    QInputMethodEvent typed;
    typed.setCommitString(qEnvironmentVariable("GLYPHORA_INTERFACE_SEARCH"));
    QApplication::sendEvent(field, &typed);
    if (!QTest::qWaitFor([&] { return QApplication::font().families().size() > named.size(); }, 60000))
        std::printf("timeout=1\n");
    std::printf("added=%s\n", qPrintable(QApplication::font().families().mid(named.size()).join(',')));
    std::printf("field=%s\n", qPrintable(field->font().families().mid(named.size()).join(',')));
    std::printf("mapped=%s\n", qPrintable(mappedFontFiles().join(',')));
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
        const QString conf = configurationOf(name, files, preferred);
        QVERIFY(!conf.isEmpty());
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

    // Text in scripts the interface's faces lack, shown or typed in the interface, gets faces of its own as
    // data, chosen as the interface's are for its own texts, a face of a few MB over a far larger one: Qt
    // then draws real glyphs, in fields laid out before too, and still maps no font file. The interface's
    // faces are Noto Sans, which writes neither Arabic, Thai, Hebrew, Devanagari nor emoji.
    void textInOtherScripts_data()
    {
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QString>("preferred");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<QStringList>("added");
        QTest::addColumn<bool>("written");

        const QString noto = QStringLiteral("/usr/share/fonts/truetype/noto/");
        const QString dejaVu = QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
        QStringList files;
        for (const char* name : {"NotoSans-Regular.ttf", "NotoSans-Bold.ttf", "NotoSansArabic-Regular.ttf",
                                 "NotoSansThai-Regular.ttf", "NotoSansHebrew-Regular.ttf",
                                 "NotoSansDevanagari-Regular.ttf", "NotoColorEmoji.ttf"})
            files.append(noto + name);
        files.append(dejaVu);
        for (const QString& file : std::as_const(files)) {
            if (!QFile::exists(file))
                QSKIP(qPrintable(file + " is needed"));
        }
        const QString preferred = QStringLiteral("Noto Sans,Noto Color Emoji,DejaVu Sans");

        // DejaVu Sans writes Arabic and Hebrew too: only in the emoji's fixture.
        const QStringList notoOnly = files.mid(0, files.size() - 1);
        QTest::newRow("Arabic and Thai") << notoOnly << preferred << QStringList{"مرحبا", "สวัสดี"}
                                         << QStringList{"Noto Sans Arabic", "Noto Sans Thai"} << true;
        QTest::newRow("Hebrew and Devanagari, in one text")
            << notoOnly << preferred << QStringList{"שלום नमस्ते"}
            << QStringList{"Noto Sans Hebrew", "Noto Sans Devanagari"} << true;
        // Noto Color Emoji comes first in fontconfig's order but is about 10 MB; DejaVu Sans writes the
        // face too in under 1 MB.
        QTest::newRow("emoji from a smaller face")
            << files << preferred << QStringList{"Smile 😀"} << QStringList{"DejaVu Sans"} << true;
        QTest::newRow("written already")
            << files << preferred << QStringList{"Family ÅΩЖ"} << QStringList{} << true;
        // Javanese: no face here writes it; the boxes stay, and nothing is read.
        QTest::newRow("no installed face writes it")
            << files << preferred << QStringList{"ꦲꦏ"} << QStringList{} << false;
    }
    void textInOtherScripts()
    {
        QFETCH(QStringList, files);
        QFETCH(QString, preferred);
        QFETCH(QStringList, shown);
        QFETCH(QStringList, added);
        QFETCH(bool, written);
        const QString name =
            QString::fromUtf8(QTest::currentDataTag()).replace(QRegularExpression("\\W"), "-");
        const QString conf = configurationOf(name, files, preferred);
        QVERIFY(!conf.isEmpty());
        // Before fontconfig has indexed the fonts (the faces wait for it) and after.
        for (const char* start : {"cold", "warm"}) {
            const QHash<QString, QString> report = runChild(conf, QStringLiteral("Aa"), {}, shown.join('|'));
            QVERIFY2(report.contains("mapped"), start);
            QCOMPARE(report.value("mapped"), QString());
            QCOMPARE(report.value("latin"), QStringLiteral("Noto Sans"));
            QCOMPARE(report.value("added"), added.join(','));
            if (added.isEmpty() && written)
                QCOMPARE(report.value("boxesBefore"), QStringLiteral("0"));
            if (!added.isEmpty()) {
                QVERIFY2(report.value("boxesBefore").toInt() > 0, start);
                QCOMPARE(report.value("laidOutAgain"), QStringLiteral("1"));
            }
            QCOMPARE(report.value("boxesAfter") == QStringLiteral("0"), written);
        }
    }

    // The window's own search field: Thai typed into it brings the face that writes it, which the field
    // is then drawn with, and no font file is mapped.
    void searchFieldInOtherScript()
    {
        const QString noto = QStringLiteral("/usr/share/fonts/truetype/noto/");
        const QString fonts = m_dir.filePath(QStringLiteral("search-fonts"));
        QVERIFY(QDir().mkpath(fonts));
        for (const char* name : {"NotoSans-Regular.ttf", "NotoSans-Bold.ttf", "NotoSansThai-Regular.ttf"}) {
            if (!QFile::exists(noto + name))
                QSKIP("Noto Sans and Noto Sans Thai are needed");
            QVERIFY(QFile::copy(noto + name, fonts + '/' + name));
        }
        const QString conf = writeConfiguration(QStringLiteral("search"), fonts, QStringLiteral("Noto Sans"));
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("FONTCONFIG_FILE", conf);
        env.insert("GLYPHORA_INTERFACE_SEARCH", QStringLiteral("สวัสดี"));
        child.setProcessEnvironment(env);
        child.start(QCoreApplication::applicationFilePath(), {});
        QVERIFY(child.waitForFinished(60000));
        QHash<QString, QString> report;
        for (const QString& line : QString::fromUtf8(child.readAllStandardOutput()).split('\n'))
            report.insert(line.section('=', 0, 0), line.section('=', 1));
        QVERIFY2(report.contains("mapped"), "the child reported nothing");
        QCOMPARE(report.value("added"), QStringLiteral("Noto Sans Thai"));
        QCOMPARE(report.value("field"), QStringLiteral("Noto Sans Thai"));
        QCOMPARE(report.value("mapped"), QString());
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
    // A configuration of a folder of its own holding copies of these files; empty when they cannot be copied.
    QString configurationOf(const QString& name, const QStringList& files, const QString& preferred)
    {
        const QString fonts = m_dir.filePath(name + QStringLiteral("-fonts"));
        if (!QDir().mkpath(fonts))
            return {};
        for (const QString& file : files) {
            if (!QFile::copy(file, fonts + '/' + QFileInfo(file).fileName()))
                return {};
        }
        return writeConfiguration(name, fonts, preferred);
    }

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
                                            const QString& memo = {}, const QString& shown = {})
    {
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("FONTCONFIG_FILE", conf);
        env.insert("GLYPHORA_INTERFACE_TEXT", interfaceText);
        env.insert("GLYPHORA_INTERFACE_MEMO", memo);
        env.insert("GLYPHORA_INTERFACE_SHOWN", shown);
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
    if (qEnvironmentVariableIsSet("GLYPHORA_INTERFACE_SEARCH"))
        return reportSearchField(argc, argv);
    if (qEnvironmentVariableIsSet("GLYPHORA_INTERFACE_TEXT"))
        return reportInterfaceFonts(argc, argv);
    TestEnvironment environment;
    QApplication app(argc, argv);
    TestInterfaceFonts tc;
    return QTest::qExec(&tc, argc, argv);
}

#include "tst_interface_fonts.moc"
