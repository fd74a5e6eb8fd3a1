/*
 * Reads faces of fonts installed on the machine and compares their weight, slant, category,
 * licence, scripts, languages and axes with values written by hand. Where a font is not installed
 * its test or row is skipped, not failed, so a passing run may have checked less than the whole
 * table. Licence recognition and language tags work on plain strings, and failed reads on small
 * files in a temporary folder, so these need no installed font. The tests share no state, and each
 * table slot feeds the test it is named after, one row at a time.
 */
#include "index/face_facts.h"
#include "index/face_languages.h"
#include "test_fonts.h"
#include "test_main.h"

#include <QTemporaryDir>

// What the font index reads from a face, checked against what the machine's fonts are known to be.
class TestFaceFacts : public QObject {
    Q_OBJECT
private slots:
    // DejaVu calls its regular style Book, so the style to look for is spelled out in each row and
    // not assumed to be Regular.
    void installedFaces_data()
    {
        QTest::addColumn<QString>("family");
        QTest::addColumn<QString>("style");
        QTest::addColumn<int>("weight");
        QTest::addColumn<bool>("italic");
        QTest::addColumn<bool>("monospace");
        QTest::addColumn<QString>("category");
        QTest::addColumn<QString>("licence");
        QTest::newRow("sans") << "DejaVu Sans"
                              << "Book" << 400 << false << false << "sans-serif"
                              << "other";
        QTest::newRow("bold") << "DejaVu Sans"
                              << "Bold" << 700 << false << false << "sans-serif"
                              << "other";
        // An oblique face counts as italic, and its weight stays 400.
        QTest::newRow("oblique") << "DejaVu Sans"
                                 << "Oblique" << 400 << true << false << "sans-serif"
                                 << "other";
        QTest::newRow("serif") << "DejaVu Serif"
                               << "Book" << 400 << false << false << "serif"
                               << "other";
        // Fixed width decides the category here: the face is drawn without serifs, yet monospace
        // is expected and not sans-serif.
        QTest::newRow("monospaced") << "DejaVu Sans Mono"
                                    << "Book" << 400 << false << true << "monospace"
                                    << "other";
        // An old style face is expected under plain serif. This is also the one row whose licence
        // is recognised by kind.
        QTest::newRow("oldstyle serif") << "EB Garamond"
                                        << "Regular" << 400 << false << false << "serif"
                                        << "OFL-1.1";
    }
    void installedFaces()
    {
        QFETCH(QString, family);
        QFETCH(QString, style);
        const QString file = TestFonts::installedFile(family, style);
        if (file.isEmpty())
            QSKIP(qPrintable(family + QStringLiteral(" is not installed")));
        // Index 0 is the first face of the file; a font collection can hold more.
        const FaceFacts facts = FaceFacts::read(file, 0);
        // Checked before the values, so a failed read reports its own error and not a row of
        // mismatches.
        QVERIFY2(facts.isReadable(), qPrintable(facts.error));
        QCOMPARE(facts.family, family);
        // QTEST compares with the column of that name in the current row, which is why these
        // columns are not fetched above.
        QTEST(facts.weight, "weight");
        QTEST(facts.italic, "italic");
        QTEST(facts.monospace, "monospace");
        QTEST(TypefaceCategories::key(facts.category), "category");
        QTEST(facts.licence.kind, "licence");
        // From here on the checks are the same for all rows: each of these faces writes Latin and
        // English and has layout features.
        QVERIFY(facts.scripts.contains(QStringLiteral("Latn")));
        QVERIFY(facts.languages.contains(QStringLiteral("en")));
        QVERIFY(!facts.features.isEmpty());
        // The features must come in ascending order; is_sorted lets equal neighbours pass.
        QVERIFY(std::is_sorted(facts.features.cbegin(), facts.features.cend()));
        // None of these families is a colour font, so no colour format may be reported.
        QVERIFY(facts.colour.isEmpty());
        QVERIFY(!facts.version.isEmpty());
    }

    // Languages and scripts come from the character map: a Japanese face writes Japanese, a Latin one
    // does not.
    void languagesFollowTheCharacterMap()
    {
        const QString japanese = TestFonts::installedFile(QStringLiteral("IPAGothic"));
        const QString latin = TestFonts::installedFile(QStringLiteral("DejaVu Sans"));
        // Both fonts are needed: one shows that Japanese is found, the other that it is not
        // claimed by a face without it.
        if (japanese.isEmpty() || latin.isEmpty())
            QSKIP("fonts-ipafont-gothic or fonts-dejavu-core is not installed");
        const FaceFacts ja = FaceFacts::read(japanese, 0);
        QVERIFY(ja.languages.contains(QStringLiteral("ja")));
        // Japanese text mixes kana and kanji, so both scripts must be listed.
        QVERIFY(ja.scripts.contains(QStringLiteral("Hira")) && ja.scripts.contains(QStringLiteral("Hani")));
        const FaceFacts en = FaceFacts::read(latin, 0);
        QVERIFY(!en.languages.contains(QStringLiteral("ja")));
        // DejaVu Sans has Cyrillic letters too, so Russian follows from what the face covers and
        // not from its being thought of as a Latin font.
        QVERIFY(en.languages.contains(QStringLiteral("ru")) && en.scripts.contains(QStringLiteral("Cyrl")));
        // Vietnamese needs letters with two marks, such as ế, which a face made for Western Europe
        // alone would lack.
        QVERIFY(en.languages.contains(QStringLiteral("vi")));
    }

    void variableAxes()
    {
        const QString file = TestFonts::installedVariableFile(QStringLiteral("Inter"));
        if (file.isEmpty())
            QSKIP("fonts-inter-variable is not installed");
        const FaceFacts facts = FaceFacts::read(file, 0);
        QVERIFY(facts.isVariable());
        // The axis is found by its tag, so the test does not depend on the order in which the face
        // lists its axes.
        const auto weight = std::find_if(facts.axes.cbegin(), facts.axes.cend(),
                                         [](const FaceFacts::Axis& axis) { return axis.tag == "wght"; });
        // Must come before the limits are read: the end iterator cannot be dereferenced.
        QVERIFY(weight != facts.axes.cend());
        QCOMPARE(weight->minimum, 100.0);
        QCOMPARE(weight->maximum, 900.0);
    }

    // Rows cover recognition by the licence text and by the address. A licence that is present but
    // not recognised is "other", which is kept apart from "none".
    void licenceKinds_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("kind");
        QTest::newRow("none") << ""
                              << ""
                              << "none";
        QTest::newRow("OFL text")
            << "This Font Software is licensed under the SIL Open Font License, Version 1.1."
            << ""
            << "OFL-1.1";
        QTest::newRow("OFL address") << ""
                                     << "https://openfontlicense.org"
                                     << "OFL-1.1";
        QTest::newRow("Apache") << "Licensed under the Apache License, Version 2.0"
                                << "http://www.apache.org/licenses/LICENSE-2.0"
                                << "Apache-2.0";
        QTest::newRow("Ubuntu") << "Ubuntu Font Licence 1.0"
                                << ""
                                << "UFL-1.0";
        // The exception for embedding a font in a document makes this a kind of its own; the next
        // row has the GPL without it and is expected as "other".
        QTest::newRow("GPL with the font exception")
            << "GNU General Public License; as a special exception, if you create a document which uses this "
               "font, and embed this font"
            << ""
            << "GPL-font-exception";
        QTest::newRow("plain GPL") << "GNU General Public License v3"
                                   << ""
                                   << "other";
        QTest::newRow("CC0") << ""
                             << "https://creativecommons.org/publicdomain/zero/1.0/"
                             << "public-domain";
        QTest::newRow("proprietary") << "All rights reserved."
                                     << "https://example.com/eula"
                                     << "other";
    }
    // Besides the kind, the text and address must come back unchanged, so the original wording
    // remains available whatever kind was recognised.
    void licenceKinds()
    {
        QFETCH(QString, text);
        QFETCH(QString, url);
        QFETCH(QString, kind);
        const FontLicence licence = FontLicence::recognise(text, url);
        QCOMPARE(licence.kind, kind);
        QCOMPARE(licence.text, text);
        QCOMPARE(licence.url, url);
    }

    // Files that are no fonts are one record that says why, never a crash.
    void unreadableFiles_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("a picture") << QByteArray("\x89PNG\r\n\x1a\n0000IHDR", 16);
        // The length is passed because the data begins with a zero byte. Without it QByteArray
        // would stop there and this row would repeat the empty one.
        QTest::newRow("truncated") << QByteArray("\0\1\0\0\0\x10\0\0", 8);
    }
    void unreadableFiles()
    {
        QFETCH(QByteArray, bytes);
        QTemporaryDir folder;
        QFile file(folder.filePath(QStringLiteral("broken.ttf")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        // Closing writes out what QFile still buffers, so readFile finds all the bytes on disk.
        file.close();
        const QList<FaceFacts> faces = FaceFacts::readFile(file.fileName());
        // A failed read gives one record, not an empty list; that is what makes the calls to
        // first() here valid.
        QCOMPARE(faces.size(), 1);
        QVERIFY(!faces.first().isReadable());
        QCOMPARE(faces.first().file, file.fileName());
        // The size is filled in even though the face could not be read, and is 0 for the empty
        // file.
        QCOMPARE(faces.first().fileSize, bytes.size());
        // A folder in place of a file takes the same path and gives one record with this fixed
        // message.
        QVERIFY(FaceFacts::readFile(folder.path()).first().error == QStringLiteral("not a readable file"));
    }

    // Fontconfig writes its tags in lower case. The expected form has a region of two letters in
    // capitals (zh-TW) and a script of four letters with a capital first (und-Zsye), while the
    // language stays as it is, be it two letters or three.
    void languageTags_data()
    {
        QTest::addColumn<QString>("fontconfig");
        QTest::addColumn<QString>("bcp47");
        QTest::newRow("language") << "ja"
                                  << "ja";
        QTest::newRow("region") << "zh-tw"
                                << "zh-TW";
        QTest::newRow("script") << "und-zsye"
                                << "und-Zsye";
        QTest::newRow("three letters") << "haw"
                                       << "haw";
    }
    void languageTags()
    {
        QFETCH(QString, fontconfig);
        QTEST(FaceLanguages::bcp47(fontconfig), "bcp47");
    }
};

GLYPHORA_TEST_MAIN(TestFaceFacts)
#include "tst_face_facts.moc"
