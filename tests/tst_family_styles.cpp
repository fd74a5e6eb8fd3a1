/*
 * Checks which file and which axis values FamilyStyles picks for a text, using three families
 * built from the installed Noto Sans and Inter files. initTestCase reads the faces once into
 * m_faces and files pointers to them under a fixture name in m_families, and the tests only look
 * them up there. One test asks for a single weight and slant, one for a chosen style over several
 * texts, and one for the order of the style list. If the fonts are missing, the skip in
 * initTestCase skips the whole class.
 */
#include "index/face_facts.h"
#include "test_fonts.h"
#include "test_main.h"
#include "workspace/family_styles.h"

#include <QDir>
#include <QFileInfo>

#include <list>
#include <tuple>

// Which of a family's files a family card draws each sample text from: the file of the text's weight and
// slant among a family of many static files, one variable file reaching the italic through its slant axis,
// and a variable upright and italic pair; then the style chosen from the card's menu, shown on every text.
// The faces are read from the installed files, the expected files named by hand.
class TestFamilyStyles : public QObject {
    Q_OBJECT
private:
    // The faces of each fixture family, read once; they point into m_faces.
    QHash<QString, QList<const FaceFacts*>> m_families;
    // A list and not a QList, because its elements stay where they are when more are added; a
    // growing QList would move them and leave the pointers in m_families dangling.
    std::list<FaceFacts> m_faces;

    // Keeps the readable faces whose family is the given typographic name. A file that is missing
    // or belongs to another family adds nothing, which initTestCase then notices by the count.
    void addFamily(const QString& name, const QStringList& files, const QString& typographic)
    {
        for (const QString& file : files) {
            for (const FaceFacts& face : FaceFacts::readFile(file)) {
                // emplace_back returns a reference to the copy inside the list. The address must
                // be of that copy, since the loop's own face ends with the temporary list from
                // readFile.
                if (face.isReadable() && face.family == typographic)
                    m_families[name].append(&m_faces.emplace_back(face));
            }
        }
    }

    // Knows the nine full hundreds from 100 to 900 and gives an empty string for another weight.
    static QString weightName(int weight)
    {
        static const QHash<int, QString> names{{100, "Thin"},    {200, "ExtraLight"}, {300, "Light"},
                                               {400, "Regular"}, {500, "Medium"},     {600, "SemiBold"},
                                               {700, "Bold"},    {800, "ExtraBold"},  {900, "Black"}};
        return names.value(weight);
    }

private slots:
    void initTestCase()
    {
        // This path serves only to find the folder; the files themselves are collected from it
        // below.
        const QString noto = TestFonts::installedFile(QStringLiteral("Noto Sans"));
        const QString inter = TestFonts::installedVariableFile(QStringLiteral("Inter"));
        if (noto.isEmpty() || inter.isEmpty())
            QSKIP("Noto Sans and the variable Inter must be installed");
        QStringList notoFiles;
        // The hyphen in the pattern leaves out relatives such as NotoSansMono-Regular.ttf, and
        // addFamily checks the family name of the rest.
        for (const QFileInfo& file :
             QDir(QFileInfo(noto).path()).entryInfoList({QStringLiteral("NotoSans-*.ttf")}, QDir::Files))
            notoFiles.append(file.filePath());
        addFamily(QStringLiteral("static"), notoFiles, QStringLiteral("Noto Sans"));
        // The upright and italic pair is looked for beside the single variable file.
        const QDir vf = QFileInfo(inter).dir();
        addFamily(QStringLiteral("slant axis"), {vf.filePath(QStringLiteral("Inter.var.ttf"))},
                  QStringLiteral("Inter"));
        addFamily(QStringLiteral("variable pair"),
                  {vf.filePath(QStringLiteral("Inter-roman.var.ttf")),
                   vf.filePath(QStringLiteral("Inter-italic.var.ttf"))},
                  QStringLiteral("Inter"));
        // Noto Sans comes in five widths of 18 styles each, all one typographic family.
        if (m_families.value(QStringLiteral("static")).size() < 18 ||
            m_families.value(QStringLiteral("slant axis")).size() != 1 ||
            m_families.value(QStringLiteral("variable pair")).size() != 2)
            QSKIP("Noto Sans's files and Inter's variable files must be installed");
    }

    void eachTextTakesTheNearestFile_data()
    {
        QTest::addColumn<QString>("family");
        QTest::addColumn<int>("weight");
        QTest::addColumn<bool>("italic");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QList<double>>("coordinates");
        // Nine weights, two slants and three families make 54 rows.
        for (int weight = 100; weight <= 900; weight += 100) {
            for (const bool italic : {false, true}) {
                const QString slant = italic ? QStringLiteral(" italic") : QString();
                // Builds the name used in Noto's file names: 700 italic gives BoldItalic. For 400
                // the word Regular is dropped, so RegularItalic becomes Italic, as in
                // NotoSans-Italic.ttf.
                QString style = weightName(weight) + (italic ? QStringLiteral("Italic") : QString());
                if (style == QLatin1String("RegularItalic"))
                    style = QStringLiteral("Italic");
                // A static file has no axes to set, so no coordinates are expected at any weight.
                QTest::addRow("static %d%s", weight, qPrintable(slant))
                    << "static" << weight << italic << QStringLiteral("NotoSans-%1.ttf").arg(style)
                    << QList<double>();
                // Upright the engine follows the weight by itself; italic every axis is set.
                QTest::addRow("slant axis %d%s", weight, qPrintable(slant))
                    << "slant axis" << weight << italic << "Inter.var.ttf"
                    << (italic ? QList<double>{double(weight), -10} : QList<double>());
                // Here the slant is reached by changing the file, so the coordinates stay empty
                // for italic too. The single file above needs them: 600 italic gives 600 and -10.
                QTest::addRow("variable pair %d%s", weight, qPrintable(slant))
                    << "variable pair" << weight << italic
                    << (italic ? "Inter-italic.var.ttf" : "Inter-roman.var.ttf") << QList<double>();
            }
        }
    }
    // Exact file names also settle the width: with the condensed Noto files installed, 700 must
    // still give NotoSans-Bold.ttf and not a condensed bold.
    void eachTextTakesTheNearestFile()
    {
        QFETCH(QString, family);
        QFETCH(int, weight);
        QFETCH(bool, italic);
        QFETCH(QString, file);
        QFETCH(QList<double>, coordinates);
        const FamilyStyles::TextFace text = FamilyStyles::textFace(m_families.value(family), weight, italic);
        // Only the file name is compared, as the folder depends on the machine.
        QCOMPARE(QFileInfo(text.style.filePath).fileName(), file);
        QCOMPARE(text.coordinates, coordinates);
    }

    void theChosenStyleIsShownOnEveryText_data()
    {
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QList<int>>("weights");
        // Per text: the drawn file's style, and the weight it is drawn at (0: the text's own).
        QTest::addColumn<QStringList>("drawn");
        QTest::addColumn<QList<int>>("drawnAt");
        // With no style chosen each text takes the file of its own weight: 400, 900 and 600 give
        // Regular, Black and SemiBold.
        QTest::newRow("none") << "" << QList<int>{400, 900, 600}
                              << QStringList{"Regular", "Black", "SemiBold"} << QList<int>{0, 0, 0};
        // The chosen style overrides the text's weight: texts of 400 and 900 are both drawn from
        // Bold Italic at 700.
        QTest::newRow("bold italic") << "Bold Italic" << QList<int>{400, 900}
                                     << QStringList{"Bold Italic", "Bold Italic"} << QList<int>{700, 700};
        QTest::newRow("thin") << "Thin" << QList<int>{600} << QStringList{"Thin"} << QList<int>{100};
        // The family has no style of this name, so the choice is ignored and the text of 900 falls
        // back to Black at its own weight.
        QTest::newRow("unknown style")
            << "Oblique" << QList<int>{900} << QStringList{"Black"} << QList<int>{0};
        // Without texts the result is empty, even though a style is chosen.
        QTest::newRow("no texts") << "Bold" << QList<int>{} << QStringList{} << QList<int>{};
    }
    void theChosenStyleIsShownOnEveryText()
    {
        QFETCH(QString, chosen);
        QFETCH(QList<int>, weights);
        QFETCH(QStringList, drawn);
        QFETCH(QList<int>, drawnAt);
        // The result has one entry for each weight, in the same order, so the lists below can be
        // compared whole and a missing or extra entry fails too.
        const QList<FamilyStyles::TextFace> texts =
            FamilyStyles::textFaces(m_families.value(QStringLiteral("static")), chosen, weights);
        QStringList styles;
        QList<int> at;
        for (const FamilyStyles::TextFace& text : texts) {
            styles.append(text.style.declaredStyle);
            at.append(text.weight);
        }
        QCOMPARE(styles, drawn);
        QCOMPARE(at, drawnAt);
    }

    void stylesAreListedByWidthWeightThenSlant()
    {
        const QList<const FaceFacts*>& faces = m_families.value(QStringLiteral("static"));
        const QList<FamilyStyles::Style> styles = FamilyStyles::listed(faces);
        // Equal counts show that listing neither drops a face nor merges two.
        QCOMPARE(styles.size(), faces.size());
        // Comparing neighbours is enough to prove the whole order. The comparison is strict, so
        // two styles with the same width, weight and slant would fail. False sorts before true,
        // which puts 100 upright before 100 italic and both before 200.
        for (qsizetype i = 1; i < styles.size(); ++i) {
            const FamilyStyles::Style& a = styles.at(i - 1);
            const FamilyStyles::Style& b = styles.at(i);
            QVERIFY2(std::tie(a.width, a.weight, a.italic) < std::tie(b.width, b.weight, b.italic),
                     qPrintable(a.name + QStringLiteral(" before ") + b.name));
        }
        // Finds the first style of width 5, the normal width on the OpenType scale of 1 to 9.
        // Narrower styles come before it in the list.
        const auto regular = std::find_if(styles.begin(), styles.end(),
                                          [](const FamilyStyles::Style& style) { return style.width == 5; });
        // The first entry of the normal width is therefore its lightest upright style, followed by
        // the italic of the same weight.
        QCOMPARE(regular->name, QStringLiteral("Thin"));
        QCOMPARE(std::next(regular)->name, QStringLiteral("Thin Italic"));
        // A family without faces has no nearest one, and the result must then test as false.
        QVERIFY(!FamilyStyles::nearest({}, 400, false));
    }
};

GLYPHORA_TEST_MAIN(TestFamilyStyles)
#include "tst_family_styles.moc"
