/*
 * Reads installed fonts through FontDetails::read and compares names, format, scripts, axes and
 * named instances with values known for those files. Further tests feed it what is not a proper
 * font: copies with a damaged name table, a missing path, a source file and a named pipe. Each
 * test reads its file afresh and shares nothing with the others but the paths, which initTestCase
 * checks first.
 */
#include "test_main.h"
#include "text/font_details.h"

#include <QFile>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif
#include <QTemporaryDir>
#include <QtTest>

namespace {
// Small fonts from Debian's packages: fonts-dejavu-core, fonts-inter, fonts-inter-variable and
// fonts-ipafont-gothic.
const QString dejaVu = QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
// Between them the fonts cover TrueType and CFF outlines, a variable font and one with Japanese
// names. The expected values below belong to these very files.
const QString interCff = QStringLiteral("/usr/share/fonts/opentype/inter/Inter-Regular.otf");
const QString interVariable = QStringLiteral("/usr/share/fonts/truetype/inter-vf/Inter.var.ttf");
const QString ipaGothic = QStringLiteral("/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf");

using Script = FontDetails::Script;

// A copy of the font whose name table is damaged: the directory entry renamed (the table is gone) or its
// bytes overwritten with noise (counts and offsets pointing anywhere).
QString damagedNameTable(const QString& source, const QString& target, bool remove)
{
    // An empty string is returned when the source cannot be opened, has no name table or the copy
    // cannot be written, so the caller checks for it before reading the copy.
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return {};
    QByteArray bytes = in.readAll();
    // Numbers in a font file are big-endian. The cast to uchar matters where char is signed:
    // without it a byte such as 0xFF would turn negative and spoil the sum.
    const auto u16 = [&](qsizetype at) { return quint16((uchar(bytes[at]) << 8) | uchar(bytes[at + 1])); };
    const auto u32 = [&](qsizetype at) { return (quint32(u16(at)) << 16) | u16(at + 2); };
    // The table count is at byte 4 and the 16-byte directory records start at byte 12. Within a
    // record the tag comes first, the table's offset is at 8 and its length at 12.
    for (int table = 0; table < u16(4); ++table) {
        const qsizetype record = 12 + 16 * table;
        if (bytes.mid(record, 4) != "name")
            continue;
        if (remove) {
            // The tag becomes "xame", so a lookup of "name" finds nothing while the table's bytes
            // stay where they were.
            bytes[record] = 'x';
        } else {
            const qsizetype offset = u32(record + 8);
            // The noise follows from the index alone, 13 for the first byte and 252 for the
            // second, so each run damages the table in the same way. Only the table's own bytes
            // change, and the file keeps its length.
            for (qsizetype i = 0; i < qsizetype(u32(record + 12)); ++i)
                bytes[offset + i] = char((i * 7919 + 13) & 0xFF);
        }
        QFile out(target);
        return out.open(QIODevice::WriteOnly) && out.write(bytes) == bytes.size() ? target : QString();
    }
    return {};
}
} // namespace

class TestFontDetails : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // QSKIP in initTestCase skips the whole class, so one font that is not installed leaves
        // none of these tests run.
        for (const QString& file : {dejaVu, interCff, interVariable, ipaGothic}) {
            if (!QFile::exists(file))
                QSKIP(qPrintable(file + " is not installed"));
        }
    }

    void realFonts_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<bool>("japanese");
        QTest::addColumn<QString>("family");
        QTest::addColumn<QString>("style");
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("licenceUrl");
        QTest::addColumn<QList<Script>>("scripts");

        QTest::newRow("DejaVu Sans") << dejaVu << false << "DejaVu Sans"
                                     << "Book"
                                     << "TrueType"
                                     << "http://dejavu.sourceforge.net/wiki/index.php/License"
                                     << QList<Script>{Script::latin, Script::greek, Script::cyrillic};
        QTest::newRow("Inter, CFF") << interCff << false << "Inter"
                                    << "Regular"
                                    << "CFF"
                                    << "http://scripts.sil.org/OFL" << QList<Script>{Script::latin};
        QTest::newRow("IPAGothic, English interface") << ipaGothic << false << "IPAGothic"
                                                      << "Regular"
                                                      << "TrueType"
                                                      << "http://ipafont.ipa.go.jp/ipa_font_license_v1.html"
                                                      << QList<Script>{Script::kana, Script::kanji};
        // The Japanese flag changes the family name only: style, format and licence link are the
        // same as in the row above.
        QTest::newRow("IPAGothic, Japanese interface") << ipaGothic << true << "IPAゴシック"
                                                       << "Regular"
                                                       << "TrueType"
                                                       << "http://ipafont.ipa.go.jp/ipa_font_license_v1.html"
                                                       << QList<Script>{Script::kana, Script::kanji};
        // With no Japanese names in the font, asking for them falls back to the names it has
        // instead of leaving the family empty.
        QTest::newRow("Inter, Japanese interface, no Japanese names")
            << interCff << true << "Inter"
            << "Regular"
            << "CFF"
            << "http://scripts.sil.org/OFL" << QList<Script>{Script::latin};
    }
    void realFonts()
    {
        QFETCH(QString, file);
        QFETCH(bool, japanese);
        QFETCH(QString, family);
        QFETCH(QString, style);
        QFETCH(QString, format);
        QFETCH(QString, licenceUrl);
        QFETCH(QList<Script>, scripts);

        const FontDetails details = FontDetails::read(file, 0, japanese);
        QVERIFY(details.isReadable);
        QCOMPARE(details.family, family);
        QCOMPARE(details.style, style);
        QCOMPARE(details.format, format);
        QCOMPARE(details.licenceUrl, licenceUrl);
        // These texts only have to be there; their wording is not compared.
        QVERIFY(!details.version.isEmpty() && !details.copyright.isEmpty() && !details.licence.isEmpty());
        QCOMPARE(details.fileSize, QFileInfo(file).size());
        QVERIFY(details.glyphCount > 100 && details.unitsPerEm > 0);
        // This holds for the static fonts listed in the data. A variable font added as a row would
        // fail here and belongs in variableAxesAndInstances.
        QVERIFY(!details.isVariable && details.axes.isEmpty());
        QVERIFY(!details.features.isEmpty());
        QVERIFY(std::is_sorted(details.features.begin(), details.features.end()));
        // The listed scripts must be among those found, each with at least one character. Further
        // scripts in the font do not fail the test, and the message gives the number of the one
        // that was not found.
        for (Script script : scripts) {
            QVERIFY2(std::any_of(details.scripts.begin(), details.scripts.end(),
                                 [&](const FontDetails::ScriptCount& c) {
                                     return c.script == script && c.count > 0;
                                 }),
                     qPrintable(QString::number(int(script))));
        }
    }

    void kanaAndKanjiCounted()
    {
        const FontDetails details = FontDetails::read(ipaGothic, 0, false);
        // A script that is not in the list counts as 0, so the hangul check passes whether the
        // script is left out or listed with nothing. Both returns must have the same type for the
        // lambda to compile, hence qsizetype(0).
        const auto count = [&](Script script) {
            for (const FontDetails::ScriptCount& c : details.scripts) {
                if (c.script == script)
                    return c.count;
            }
            return qsizetype(0);
        };
        QVERIFY(count(Script::kana) > 150);
        QVERIFY(count(Script::kanji) > 6000);
        QCOMPARE(count(Script::hangul), 0);
    }

    void variableAxesAndInstances()
    {
        const FontDetails details = FontDetails::read(interVariable, 0, false);
        QVERIFY(details.isVariable);
        QCOMPARE(details.designer, QStringLiteral("Rasmus Andersson"));
        QVERIFY(!details.designerUrl.isEmpty() && !details.vendorUrl.isEmpty());
        // Checked before first(), which must not be called on an empty list. The weight below is a
        // reference into details, which outlives it.
        QVERIFY(details.axes.size() >= 1);
        const FontDetails::Axis& weight = details.axes.first();
        QCOMPARE(weight.tag, QStringLiteral("wght"));
        QCOMPARE(weight.name, QStringLiteral("Weight"));
        QCOMPARE(weight.minimum, 100.0);
        QCOMPARE(weight.defaultValue, 400.0);
        QCOMPARE(weight.maximum, 900.0);
        QVERIFY(details.instances.size() >= 9);
        const auto bold = std::find_if(details.instances.begin(), details.instances.end(),
                                       [](const FontDetails::Instance& i) { return i.name == "Bold"; });
        QVERIFY(bold != details.instances.end());
        // An instance has one coordinate per axis, in the order of the axes, so the first one is
        // the weight: 700 for Bold.
        QCOMPARE(bold->coordinates.size(), details.axes.size());
        QCOMPARE(bold->coordinates.first(), 700.0);
        QVERIFY(details.features.contains("kern") && details.features.contains("ss01"));
    }

    // Slant runs negative: Inter's italics lean at -10 degrees.
    void namedInstanceCoordinates_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QList<double>>("coordinates");
        // Weight first, then slant, as the axes are ordered. An upright instance has slant 0.
        QTest::newRow("upright thin") << "Thin" << QList<double>{100, 0};
        QTest::newRow("italic") << "Italic" << QList<double>{400, -10};
        QTest::newRow("black italic") << "Black Italic" << QList<double>{900, -10};
    }
    void namedInstanceCoordinates()
    {
        QFETCH(QString, name);
        QFETCH(QList<double>, coordinates);
        const FontDetails details = FontDetails::read(interVariable, 0, false);
        // The order is checked before the coordinates, since {400, -10} means weight 400 and slant
        // -10 only while the slant is the second axis.
        QCOMPARE(details.axes.size(), 2);
        QCOMPARE(details.axes.at(1).tag, QStringLiteral("slnt"));
        QCOMPARE(details.axes.at(1).minimum, -10.0);
        const auto found = std::find_if(details.instances.begin(), details.instances.end(),
                                        [&](const FontDetails::Instance& i) { return i.name == name; });
        QVERIFY(found != details.instances.end());
        QCOMPARE(found->coordinates, coordinates);
    }

    void brokenOrMissingNameTable_data()
    {
        QTest::addColumn<bool>("remove");
        QTest::newRow("missing") << true;
        QTest::newRow("noise") << false;
    }
    void brokenOrMissingNameTable()
    {
        QFETCH(bool, remove);
        QTemporaryDir folder;
        const QString file = damagedNameTable(dejaVu, folder.filePath("damaged.ttf"), remove);
        QVERIFY(!file.isEmpty());
        // Japanese names are asked for, so the search for a preferred language also runs over the
        // damaged table.
        const FontDetails details = FontDetails::read(file, 0, true);
        // Whatever FreeType makes of it, no name comes out of noise and nothing crashes.
        QCOMPARE(details.fileSize, QFileInfo(dejaVu).size());
        QVERIFY(details.licence.isEmpty() && details.licenceUrl.isEmpty() && details.copyright.isEmpty());
        // FreeType may refuse the font or still load it. If it loads, the glyphs must be unharmed,
        // as their count does not depend on the names.
        if (details.isReadable)
            QCOMPARE(details.glyphCount, FontDetails::read(dejaVu, 0, false).glyphCount);
    }

    void unreadableFile()
    {
        const FontDetails missing = FontDetails::read("/no/such/font.ttf", 0, false);
        QVERIFY(!missing.isReadable);
        // A size of -1 means there is no file, which keeps it apart from a file of 0 bytes.
        QCOMPARE(missing.fileSize, -1);
        // This source file serves as one that exists but is no font: its size is reported, its
        // names and characters stay empty.
        const FontDetails notAFont = FontDetails::read(QFINDTESTDATA("tst_font_details.cpp"), 0, false);
        QVERIFY(!notAFont.isReadable);
        QVERIFY(notAFont.fileSize > 0);
        QVERIFY(notAFont.family.isEmpty() && notAFont.characters.isEmpty());

#ifdef Q_OS_UNIX
        // A named pipe under a font's name: nothing is waited for, no map comes out.
        QTemporaryDir folder;
        const QString pipe = folder.filePath("pipe.ttf");
        // Opening a pipe for reading normally blocks until something opens it for writing, and
        // nothing does here. A plain open in either reader would hang the test instead of failing
        // it.
        QCOMPARE(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
        QVERIFY(!FontDetails::read(pipe, 0, false).isReadable);
        QVERIFY(CharacterMap::read(pipe).isEmpty());
#endif
    }
};

GLYPHORA_TEST_MAIN(TestFontDetails)
#include "tst_font_details.moc"
