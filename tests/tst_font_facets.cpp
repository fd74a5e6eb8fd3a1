/*
 * Builds small tables of made-up font faces and checks which table rows a set of facets keeps.
 * Facets arrive as JSON text, are parsed into FontFacets and handed to the table, whose answer has
 * one flag per row. The same table also reports the languages and scripts on offer and a row's
 * category. The last test leaves the table out and looks at parsing alone. Each test builds its
 * own faces and table, so no state passes from one to the next.
 */
#include "index/face_facts.h"
#include "index/font_facets.h"
#include "test_main.h"

#include <QJsonDocument>

// Which families a set of facets keeps, over a table of made-up families: every facet must hold, a family
// offers what any of its styles offers, and a family the index does not know matches no facet.
class TestFontFacets : public QObject {
    Q_OBJECT
private:
    // Fills in the fields that tell styles apart and leaves the others at their defaults, so a
    // test sets just the facts it is about. The file name comes from the family alone: both Book
    // styles get Book.ttf.
    static FaceFacts face(const QString& family, int weight, bool italic = false)
    {
        FaceFacts facts;
        facts.file = family + QStringLiteral(".ttf");
        facts.family = family;
        facts.weight = weight;
        facts.italic = italic;
        return facts;
    }

    // Rows: 0 Book (a serif with small capitals, oldstyle figures and Vietnamese, OFL, two styles),
    // 1 Code (a monospace with tabular figures and ss03), 2 Flex (variable weight 100-900, condensed,
    // colour), 3 Hand (a script by its designer, Cyrillic), 4 not indexed.
    static FontFacetTable table(std::vector<FaceFacts>& faces)
    {
        // The caller owns the faces because the rows are set from pointers into this vector. It
        // must neither grow nor go away while the table may still read them.
        faces.clear();
        faces.push_back(face(QStringLiteral("Book"), 400));
        // Only the first Book style gets features, languages and a licence. The rows that expect
        // Book for these therefore also show that one style is enough.
        faces.back().features = {QStringLiteral("kern"), QStringLiteral("liga"), QStringLiteral("onum"),
                                 QStringLiteral("smcp")};
        faces.back().languages = {QStringLiteral("en"), QStringLiteral("vi")};
        faces.back().scripts = {QStringLiteral("Latn")};
        faces.back().licence =
            FontLicence::recognise(QStringLiteral("SIL Open Font License, Version 1.1"), {});
        faces.back().category = TypefaceCategory::serif;
        // This style alone makes Book italic and brings it to weight 700; the first style is
        // upright at 400.
        faces.push_back(face(QStringLiteral("Book"), 700, true));
        faces.back().category = TypefaceCategory::serif;
        faces.push_back(face(QStringLiteral("Code"), 400));
        faces.back().monospace = true;
        faces.back().features = {QStringLiteral("ss03"), QStringLiteral("tnum")};
        faces.back().languages = {QStringLiteral("en")};
        faces.back().category = TypefaceCategory::monospace;
        faces.back().vendor = QStringLiteral("Mozilla");
        faces.push_back(face(QStringLiteral("Flex"), 400));
        // The face itself weighs 400, so only the axis lets Flex meet a maximum of 200 or a
        // minimum of 700. Its upper end of 900 still falls short of the 950 that one row asks for.
        faces.back().axes = {{QStringLiteral("wght"), 100, 400, 900}};
        faces.back().width = 3;
        faces.back().colour = {QStringLiteral("COLR"), QStringLiteral("CPAL")};
        faces.back().category = TypefaceCategory::display;
        // At 300, Hand is the lightest fixed weight here, yet still too heavy for the row with a
        // maximum of 200.
        faces.push_back(face(QStringLiteral("Hand"), 300));
        faces.back().designer = QStringLiteral("Ada Lettering");
        faces.back().languages = {QStringLiteral("ru")};
        faces.back().scripts = {QStringLiteral("Cyrl")};
        faces.back().category = TypefaceCategory::script;
        FontFacetTable built;
        // Five rows are made and four are set. Row 4 stays empty and stands for the family that is
        // not indexed.
        built.reset(5);
        // Addresses are taken only after the last push_back, since a growing vector may move its
        // elements and leave earlier pointers dangling.
        built.setRow(0, {&faces[0], &faces[1]});
        built.setRow(1, {&faces[2]});
        built.setRow(2, {&faces[3]});
        built.setRow(3, {&faces[4]});
        return built;
    }

private slots:
    // Qt Test runs matching() once for each row added here. The expected digits are row numbers of
    // table(), in ascending order, and an empty string means that no family is kept. Changing a
    // face in table() can change the answer of several rows.
    void matching_data()
    {
        QTest::addColumn<QByteArray>("facets"); // as the workspace keeps them
        QTest::addColumn<QString>("category");
        QTest::addColumn<QString>("kept"); // the rows kept, as digits
        QTest::newRow("nothing asked") << QByteArray("{}") << ""
                                       << "01234";
        QTest::newRow("small capitals") << QByteArray(R"({"features":["smcp"]})") << ""
                                        << "0";
        QTest::newRow("two features, one family has both")
            << QByteArray(R"({"features":["smcp","onum"]})") << ""
            << "0";
        // Book has smcp and Code has tnum. A match needs both in one family, so neither is kept.
        QTest::newRow("two features, no family has both")
            << QByteArray(R"({"features":["smcp","tnum"]})") << ""
            << "";
        QTest::newRow("a stylistic set") << QByteArray(R"({"stylisticSets":true})") << ""
                                         << "1";
        QTest::newRow("italic from another style") << QByteArray(R"({"italic":true})") << ""
                                                   << "0";
        QTest::newRow("bold reached by a style") << QByteArray(R"({"minWeight":700})") << ""
                                                 << "02";
        QTest::newRow("light reached by an axis") << QByteArray(R"({"maxWeight":200})") << ""
                                                  << "2";
        QTest::newRow("weight range nobody reaches") << QByteArray(R"({"minWeight":950})") << ""
                                                     << "";
        QTest::newRow("condensed") << QByteArray(R"({"width":3})") << ""
                                   << "2";
        QTest::newRow("monospace") << QByteArray(R"({"monospace":true})") << ""
                                   << "1";
        QTest::newRow("variable and colour") << QByteArray(R"({"variable":true,"colour":true})") << ""
                                             << "2";
        QTest::newRow("free for commercial use") << QByteArray(R"({"freeForCommercialUse":true})") << ""
                                                 << "0";
        QTest::newRow("writes Vietnamese") << QByteArray(R"({"languages":["vi"]})") << ""
                                           << "0";
        // Script codes are asked for through the same list as languages: Cyrl is found among the
        // scripts of Hand, not its languages.
        QTest::newRow("writes Cyrillic script") << QByteArray(R"({"languages":["Cyrl"]})") << ""
                                                << "3";
        QTest::newRow("writes a language nobody writes") << QByteArray(R"({"languages":["ja"]})") << ""
                                                         << "";
        // English is offered by Book and Code, Russian by Hand alone, so no single family has
        // both.
        QTest::newRow("writes English and Russian") << QByteArray(R"({"languages":["en","ru"]})") << ""
                                                    << "";
        QTest::newRow("designer, any case") << QByteArray(R"({"maker":"ada"})") << ""
                                            << "3";
        QTest::newRow("vendor") << QByteArray(R"({"maker":"Mozilla"})") << ""
                                << "1";
        QTest::newRow("category alone") << QByteArray("{}") << "serif"
                                        << "0";
        QTest::newRow("category and facet both hold") << QByteArray(R"({"monospace":true})") << "monospace"
                                                      << "1";
        QTest::newRow("category and facet, not both") << QByteArray(R"({"monospace":true})") << "serif"
                                                      << "";
    }
    void matching()
    {
        QFETCH(QByteArray, facets);
        QFETCH(QString, category);
        QFETCH(QString, kept);
        std::vector<FaceFacts> faces;
        const FontFacetTable built = table(faces);
        // JSON that does not parse gives an empty object, which asks for nothing. A typing slip in
        // a data row would then show up as all five rows kept.
        const FontFacets asked = FontFacets::fromJson(QJsonDocument::fromJson(facets).object());
        // An empty category string passes no category at all, leaving the choice to the facets.
        const std::vector<char> matches =
            built.matching(asked, category.isEmpty() ? std::nullopt : TypefaceCategories::fromKey(category));
        QString rows;
        // Joins the kept row numbers into one string, so flags 1, 0, 1, 0, 0 become "02". This
        // reads unambiguously only while the table has at most ten rows.
        for (size_t row = 0; row < matches.size(); ++row) {
            if (matches[row])
                rows += QString::number(row);
        }
        QCOMPARE(rows, kept);
        // What the workspace writes reads back the same.
        QCOMPARE(FontFacets::fromJson(asked.toJson()), asked);
    }

    void languagesOffered()
    {
        std::vector<FaceFacts> faces;
        const FontFacetTable built = table(faces);
        // Scripts and languages come back as one sorted list, capitals before small letters.
        // English appears once although Book and Code both have it.
        QCOMPARE(built.languages(), QStringList({"Cyrl", "Latn", "en", "ru", "vi"}));
        QCOMPARE(built.category(3), TypefaceCategory::script);
        QCOMPARE(built.category(4), std::nullopt);
    }

    // Styles of a family mostly share one list of languages or features (the index shares equal lists);
    // each list a style has counts once, whether shared or its own.
    void stylesSharingListsOfferEveryList_data()
    {
        QTest::addColumn<QByteArray>("facets");
        QTest::newRow("a language of the shared list") << QByteArray(R"({"languages":["vi"]})");
        QTest::newRow("a language of one style's own list") << QByteArray(R"({"languages":["de"]})");
        QTest::newRow("a feature of the shared list") << QByteArray(R"({"features":["onum"]})");
        QTest::newRow("a feature of one style's own list") << QByteArray(R"({"features":["smcp"]})");
        QTest::newRow("a script of the last style") << QByteArray(R"({"languages":["Grek"]})");
    }
    void stylesSharingListsOfferEveryList()
    {
        QFETCH(QByteArray, facets);
        std::vector<FaceFacts> faces(3, face(QStringLiteral("Book"), 400));
        faces[0].languages = {QStringLiteral("en"), QStringLiteral("vi")};
        faces[0].features = {QStringLiteral("liga"), QStringLiteral("onum")};
        // The second style takes its lists from the first and stands for the shared case, while
        // the third has lists of its own.
        faces[1].languages = faces[0].languages;
        faces[1].features = faces[0].features;
        faces[2].languages = {QStringLiteral("de")};
        faces[2].features = {QStringLiteral("smcp")};
        faces[2].scripts = {QStringLiteral("Grek")};
        FontFacetTable built;
        built.reset(1);
        built.setRow(0, {&faces[0], &faces[1], &faces[2]});
        const FontFacets asked = FontFacets::fromJson(QJsonDocument::fromJson(facets).object());
        // The braces make a vector holding one flag of value 1; with parentheses it would be one
        // flag of value 0.
        QCOMPARE(built.matching(asked), std::vector<char>{1});
        QCOMPARE(built.languages(), QStringList({"Grek", "de", "en", "vi"}));
    }

    // Each bad value is dropped by itself without spoiling the rest: a negative weight, a width of
    // 12, an unknown feature tag, a number among the tags and a string where a boolean belongs.
    // Only smcp survives, so the count is 1.
    void unknownValuesLeftOut()
    {
        const FontFacets read = FontFacets::fromJson(
            QJsonDocument::fromJson(
                R"({"minWeight":-4,"width":12,"features":["smcp","xyzw",7],"italic":"yes"})")
                .object());
        FontFacets expected;
        expected.features = {QStringLiteral("smcp")};
        QCOMPARE(read, expected);
        QCOMPARE(read.count(), 1);
    }
};

GLYPHORA_TEST_MAIN(TestFontFacets)
#include "tst_font_facets.moc"
