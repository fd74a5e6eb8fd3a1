#include "core/disabled_fonts.h"
#include "test_main.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

// The fontconfig file of the fonts switched off: what it names, what a change keeps, and what is never
// written over.
class TestDisabledFonts : public QObject {
    Q_OBJECT
private:
    static QByteArray read(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    static void writeFile(const QString& path, const QByteArray& bytes)
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    }
    static QSet<QString> set(const QStringList& files) { return QSet<QString>(files.begin(), files.end()); }

    // A hand edit of a file this program wrote: a comment, a pattern of the user's, an acceptfont and an
    // entry for a file that stays off.
    static QByteArray handEdited()
    {
        return "<?xml version=\"1.0\"?>\n"
               "<!DOCTYPE fontconfig SYSTEM \"urn:fontconfig:fonts.dtd\">\n"
               "<!-- Written by Glyphora: the fonts switched off there. -->\n"
               "<fontconfig>\n"
               "  <!-- mine -->\n"
               "  <selectfont>\n"
               "    <acceptfont><glob>/keep/*.otf</glob></acceptfont>\n"
               "    <rejectfont>\n"
               "      <glob>/fonts/*.pfb</glob>\n"
               "      <glob>/fonts/off.ttf</glob>\n"
               "      <glob>/fonts/on again.ttf</glob>\n"
               "    </rejectfont>\n"
               "  </selectfont>\n"
               "  <match target=\"pattern\"><edit name=\"dpi\"><double>96</double></edit></match>\n"
               "</fontconfig>\n";
    }

private slots:
    // Every path comes back as it went in, whatever XML or fontconfig's globs make of its characters.
    void pathsComeBackAsWritten_data()
    {
        QTest::addColumn<QString>("file");
        QTest::newRow("plain") << "/home/u/.local/share/fonts/Font.ttf";
        QTest::newRow("XML's characters") << "/fonts/A & B <\"Bold\"> 'x'.otf";
        QTest::newRow("a line feed") << "/fonts/two\nlines.ttf";
        QTest::newRow("glob's characters") << "/fonts/a*b?c[1].ttf";
        QTest::newRow("not Latin") << "/fonts/日本語 ☃.ttc";
        QTest::newRow("like an entity") << "/fonts/&amp;.ttf";
    }
    void pathsComeBackAsWritten()
    {
        QFETCH(QString, file);
        QString error;
        const std::optional<QByteArray> bytes = DisabledFonts::rewrite({}, {file}, {}, &error);
        QVERIFY2(bytes, qPrintable(error));
        QVERIFY(bytes->contains("Written by Glyphora"));
        QCOMPARE(DisabledFonts::entries(*bytes, &error), std::optional(set({file})));
        const std::optional<QByteArray> none = DisabledFonts::rewrite(*bytes, {}, {file}, &error);
        QVERIFY(none);
        QCOMPARE(DisabledFonts::entries(*none, &error), std::optional(QSet<QString>()));
    }

    // Globs of fontconfig have no escape: a path holding `*` or `?` is named by a pattern of that one file.
    void globCharactersNameOneFile()
    {
        QString error;
        const QByteArray bytes = *DisabledFonts::rewrite({}, {"/f/a*.ttf", "/f/plain.ttf"}, {}, &error);
        QVERIFY(bytes.contains("<glob>/f/plain.ttf</glob>"));
        QVERIFY(!bytes.contains("<glob>/f/a*.ttf</glob>"));
        QVERIFY(bytes.contains("<patelt name=\"file\"><string>/f/a*.ttf</string></patelt>"));
    }

    // Switching on removes only the entries named, and a hand edit keeps everything else where it stood.
    void handEditKeptWhole()
    {
        QString error;
        const std::optional<QByteArray> bytes = DisabledFonts::rewrite(
            handEdited(), {"/fonts/new.ttf"}, {"/fonts/on again.ttf", "/keep/*.otf"}, &error);
        QVERIFY2(bytes, qPrintable(error));
        QByteArray expected = handEdited();
        expected.replace("      <glob>/fonts/on again.ttf</glob>\n", "      <glob>/fonts/new.ttf</glob>\n");
        // Qt writes the declaration with its encoding; the rest is the file's own.
        expected.replace("<?xml version=\"1.0\"?>", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>");
        QCOMPARE(*bytes, expected);
        QCOMPARE(DisabledFonts::entries(*bytes, &error),
                 std::optional(set({"/fonts/off.ttf", "/fonts/new.ttf"})));
    }

    // A file without the marker, or one that is no configuration, is never rewritten.
    void refused_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("the user's own")
            << QByteArray("<?xml version=\"1.0\"?>\n<fontconfig><selectfont><rejectfont>"
                          "<glob>/a.ttf</glob></rejectfont></selectfont></fontconfig>\n");
        QTest::newRow("broken by hand") << QByteArray("<!-- Written by Glyphora --><fontconfig><selectfont>");
        QTest::newRow("not fontconfig's") << QByteArray("<!-- Written by Glyphora --><html></html>");
        QTest::newRow("not text") << QByteArray("\xff\xfe\x00<\x00", 5);
    }
    void refused()
    {
        QFETCH(QByteArray, bytes);
        QString error;
        QVERIFY(!DisabledFonts::rewrite(bytes, {"/b.ttf"}, {"/a.ttf"}, &error));
        QVERIFY(!error.isEmpty());

        QTemporaryDir dir;
        const QString path = dir.filePath("conf.d/90-glyphora-disabled.conf");
        QDir(dir.path()).mkpath("conf.d");
        writeFile(path, bytes);
        DisabledFonts disabled(path);
        QVERIFY(!disabled.disable({"/b.ttf"}).isEmpty());
        QVERIFY(!disabled.enable({"/a.ttf"}).isEmpty());
        QCOMPARE(read(path), bytes);
        QCOMPARE(QDir(dir.filePath("conf.d")).entryList(QDir::Files | QDir::Hidden),
                 QStringList{"90-glyphora-disabled.conf"});
    }

    // Paths XML cannot carry are refused before anything is written.
    void unwritablePaths_data()
    {
        QTest::addColumn<QString>("file");
        QTest::newRow("control character") << QString("/fonts/a\x01.ttf");
        QTest::newRow("carriage return") << QString("/fonts/a\r.ttf");
        QTest::newRow("lone surrogate") << (QString("/fonts/") + QChar(0xD800) + ".ttf");
        QTest::newRow("empty") << QString();
    }
    void unwritablePaths()
    {
        QFETCH(QString, file);
        QTemporaryDir dir;
        const QString path = dir.filePath("90-glyphora-disabled.conf");
        DisabledFonts disabled(path);
        QVERIFY(!disabled.disable({"/ok.ttf", file}).isEmpty());
        QVERIFY(!QFile::exists(path));
    }

    // Two writers on one file, each with a change of its own: both changes stay; switching on what was never
    // off writes nothing.
    void changesOnOneFileAllKept()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("fontconfig/conf.d/90-glyphora-disabled.conf");
        DisabledFonts first(path);
        DisabledFonts second(path);
        QCOMPARE(first.enable({"/never.ttf"}), QString());
        QVERIFY(!QFile::exists(path));
        QCOMPARE(first.disable({"/a.ttf", "/b.ttf"}), QString());
        QCOMPARE(second.disable({"/c.ttf"}), QString());
        QCOMPARE(first.enable({"/a.ttf"}), QString());
        QCOMPARE(second.files(), set({"/b.ttf", "/c.ttf"}));
        QCOMPARE(first.files(), second.files());
        QVERIFY(!QFile::exists(path + ".lock"));
    }

    // A folder in the way, or the file's place taken by a folder: a message, and nothing of the user's lost.
    void folderInTheWay()
    {
        QTemporaryDir dir;
        writeFile(dir.filePath("fontconfig"), "not a folder");
        DisabledFonts blocked(dir.filePath("fontconfig/conf.d/90-glyphora-disabled.conf"));
        QVERIFY(blocked.disable({"/a.ttf"}).contains("folder"));
        QCOMPARE(read(dir.filePath("fontconfig")), QByteArray("not a folder"));

        QDir(dir.path()).mkpath("conf.d/90-glyphora-disabled.conf");
        DisabledFonts folder(dir.filePath("conf.d/90-glyphora-disabled.conf"));
        QVERIFY(!folder.disable({"/a.ttf"}).isEmpty());
        QString error;
        QVERIFY(folder.files(&error).isEmpty());
        QVERIFY(!error.isEmpty());
        QVERIFY(QFileInfo(dir.filePath("conf.d/90-glyphora-disabled.conf")).isDir());
    }

    // A file kept elsewhere and linked into conf.d (as dotfiles often are) is changed where it is.
    void linkedFileWrittenThrough()
    {
        QTemporaryDir dir;
        QDir(dir.path()).mkpath("dotfiles");
        QDir(dir.path()).mkpath("conf.d");
        const QString target = dir.filePath("dotfiles/disabled.conf");
        const QString link = dir.filePath("conf.d/90-glyphora-disabled.conf");
        QVERIFY(QFile::link(target, link));
        DisabledFonts disabled(link);
        QCOMPARE(disabled.disable({"/a.ttf"}), QString());
        QVERIFY(QFileInfo(link).isSymLink());
        QCOMPARE(DisabledFonts(target).files(), set({"/a.ttf"}));
    }
};

GLYPHORA_TEST_MAIN(TestDisabledFonts)
#include "tst_disabled_fonts.moc"
