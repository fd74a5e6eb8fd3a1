#include "index/font_index.h"
#include "test_fonts.h"
#include "test_main.h"
#include "workspace/similarity_order.h"

#include <QDir>
#include <QFileInfo>

// "More Like This" over the index's faces: the order's rules on faces made by the test, its distance
// against the descriptors' own, and the nearest ten of serif faces on this machine's fonts.
class TestSimilarityOrder : public QObject {
    Q_OBJECT

    // A face whose glyphs are all one bar of ink, with the width and feet given: faces made by the test
    // whose distances are known (a width 0.1 apart counts half of feet).
    static FaceFacts made(const QString& name, float width, float serifs,
                          FaceLikeness::Set set = FaceLikeness::Set::latin)
    {
        FaceFacts facts;
        facts.file = QStringLiteral("/fonts/%1.ttf").arg(name);
        facts.family = name;
        facts.likeness.set = set;
        facts.likeness.images.fill(0, FaceLikeness::glyphCount * FaceLikeness::cell * FaceLikeness::cell);
        for (int g = 0; g < FaceLikeness::glyphCount; ++g) {
            for (int x = 0; x < FaceLikeness::cell; ++x)
                facts.likeness.images[(g * FaceLikeness::cell + 3) * FaceLikeness::cell + x] = char(200);
        }
        facts.likeness.width = width;
        facts.likeness.serifs = serifs;
        return facts;
    }

    // The listed cards, each drawn from face 0 of /fonts/NAME.ttf.
    static QHash<QString, QString> filesOf(const QStringList& families)
    {
        QHash<QString, QString> files;
        for (const QString& family : families)
            files.insert(family, QStringLiteral("/fonts/%1.ttf").arg(family));
        return files;
    }

    // The files of a few folders of this machine's fonts that hold families of every kind.
    static QStringList machineFiles()
    {
        QStringList files;
        const QStringList folders{QStringLiteral("/usr/share/fonts/truetype/dejavu"),
                                  QStringLiteral("/usr/share/fonts/opentype/urw-base35"),
                                  QStringLiteral("/usr/share/fonts/opentype/ebgaramond"),
                                  QStringLiteral("/usr/share/fonts/opentype/inter"),
                                  QStringLiteral("/usr/share/fonts/truetype/noto")};
        for (const QString& folder : folders) {
            for (const QFileInfo& file : QDir(folder).entryInfoList(QDir::Files, QDir::Name)) {
                const QString name = file.fileName();
                // Of Noto, its Latin text families only: the rest would be compared with none.
                if (folder.endsWith(QLatin1String("noto")) && !name.startsWith(QLatin1String("NotoSerif-")) &&
                    !name.startsWith(QLatin1String("NotoSans-")) &&
                    !name.startsWith(QLatin1String("NotoSansMono-")))
                    continue;
                if (name.endsWith(QLatin1String(".ttf")) || name.endsWith(QLatin1String(".otf")))
                    files.append(file.absoluteFilePath());
            }
        }
        return files;
    }

private slots:
    void order_data()
    {
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QStringList>("listed");
        QTest::addColumn<QStringList>("expected");
        // Faces: "a", "b" a little wider, "c" much wider, "a2" like a with feet, "kana" another script,
        // "unread" not indexed.
        const QStringList all{QStringLiteral("c"), QStringLiteral("unread"), QStringLiteral("kana"),
                              QStringLiteral("b"), QStringLiteral("a2"),     QStringLiteral("a")};
        QTest::newRow("chosen first, nearest next, the rest last in their order")
            << "a" << all << QStringList{"a", "b", "a2", "c", "unread", "kana"};
        QTest::newRow("from another face")
            << "c" << all << QStringList{"c", "b", "a", "a2", "unread", "kana"};
        QTest::newRow("the chosen one not listed") << "a" << QStringList{"c", "b"} << QStringList{"b", "c"};
        QTest::newRow("a face not indexed keeps the list's order")
            << "unread" << all << QStringList{"unread", "c", "kana", "b", "a2", "a"};
        QTest::newRow("another script is compared within its own")
            << "kana" << all << QStringList{"kana", "c", "unread", "b", "a2", "a"};
    }

    void order()
    {
        QFETCH(QString, chosen);
        QFETCH(QStringList, listed);
        QFETCH(QStringList, expected);
        SimilarityOrder order;
        order.setFaces({made(QStringLiteral("a"), 0, 0), made(QStringLiteral("b"), 0.1f, 0),
                        made(QStringLiteral("c"), 1, 0), made(QStringLiteral("a2"), 0, 1),
                        made(QStringLiteral("kana"), 0, 0, FaceLikeness::Set::japanese)});
        QHash<QString, QString> files = filesOf(listed);
        files.insert(chosen, QStringLiteral("/fonts/%1.ttf").arg(chosen));
        QCOMPARE(order.ordered(listed, files, {}), listed);
        order.choose(chosen, {files.value(chosen), 0});
        QVERIFY(order.isOn());
        QCOMPARE(order.ordered(listed, files, {}), expected);
        QStringList near = expected;
        near.removeAll(chosen);
        near.removeIf([&](const QString& family) {
            return std::isinf(order.distance({files.value(chosen), 0}, {files.value(family), 0}));
        });
        QCOMPARE(order.nearest(chosen, 2, listed, files, {}), near.mid(0, 2));
        order.clear();
        QCOMPARE(order.ordered(listed, files, {}), listed);
    }

    // The distance worked out from each face's sums is the descriptors' own.
    void distance_data()
    {
        QTest::addColumn<QString>("family");
        QTest::addColumn<QString>("style");
        QTest::newRow("bold") << "DejaVu Sans"
                              << "Bold";
        QTest::newRow("serif") << "DejaVu Serif"
                               << "";
        QTest::newRow("monospaced") << "DejaVu Sans Mono"
                                    << "";
        QTest::newRow("another maker") << "Inter"
                                       << "";
        QTest::newRow("Japanese") << "IPAGothic"
                                  << "";
    }

    void distance()
    {
        QFETCH(QString, family);
        QFETCH(QString, style);
        const QString sans = TestFonts::installedFile(QStringLiteral("DejaVu Sans"));
        const QString other = TestFonts::installedFile(family, style);
        if (sans.isEmpty() || other.isEmpty())
            QSKIP("the font is not installed");
        const QList<FaceFacts> faces{FaceFacts::read(sans, 0), FaceFacts::read(other, 0)};
        SimilarityOrder order;
        order.setFaces(faces);
        const double expected = FaceLikeness::distance(faces[0].likeness, faces[1].likeness);
        const double found = order.distance({sans, 0}, {other, 0});
        QVERIFY2(std::abs(found - expected) < 1e-3 * std::max(1.0, expected),
                 qPrintable(QStringLiteral("%1 against %2").arg(found).arg(expected)));
        QCOMPARE(order.distance({sans, 0}, {sans, 0}), 0.0);
        QVERIFY(std::isinf(order.distance({sans, 0}, {QStringLiteral("/no/such.ttf"), 0})));
    }

    // A serif face's nearest ten cards are mostly serif, by the category the index reads from the fonts.
    void serifNeighbours_data()
    {
        QTest::addColumn<QString>("family");
        QTest::newRow("DejaVu") << "DejaVu Serif";
        QTest::newRow("Noto") << "Noto Serif";
        QTest::newRow("URW Times") << "Nimbus Roman";
        QTest::newRow("URW Century") << "C059";
        QTest::newRow("URW Palatino") << "P052";
        QTest::newRow("Garamond") << "EB Garamond";
    }

    void serifNeighbours()
    {
        QFETCH(QString, family);
        const QString file = TestFonts::installedFile(family);
        const QStringList files = machineFiles();
        if (file.isEmpty() || !files.contains(file))
            QSKIP("the font is not installed");
        const QList<FaceFacts> faces = FontIndex::buildNow(files, {}).faces;
        SimilarityOrder order;
        order.setFaces(faces);
        // One card per file, named after it, as the installed list names them.
        QStringList cards;
        QHash<QString, QString> cardFiles;
        QHash<QString, TypefaceCategory> categories;
        for (const FaceFacts& face : faces) {
            const QString card = QFileInfo(face.file).completeBaseName();
            cards.append(card);
            cardFiles.insert(card, face.file);
            categories.insert(card, face.category);
        }
        const QString chosen = QFileInfo(file).completeBaseName();
        const QStringList near = order.nearest(chosen, 10, cards, cardFiles, {});
        QCOMPARE(near.size(), 10);
        const auto serifs = std::count_if(near.begin(), near.end(), [&](const QString& card) {
            return categories.value(card) == TypefaceCategory::serif ||
                   categories.value(card) == TypefaceCategory::slabSerif;
        });
        QVERIFY2(serifs > near.size() / 2, qPrintable(near.join(QStringLiteral(", "))));

        order.choose(chosen, {file, 0});
        const QStringList ordered = order.ordered(cards, cardFiles, {});
        QCOMPARE(ordered.first(), chosen);
        QCOMPARE(ordered.mid(1, 10), near);
    }
};

GLYPHORA_TEST_MAIN(TestSimilarityOrder)
#include "tst_similarity_order.moc"
