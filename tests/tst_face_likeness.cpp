#include "index/face_likeness.h"
#include "test_fonts.h"
#include "test_main.h"

// How alike two faces look: a face is nearest to itself, its own family's styles come before faces of
// another kind, and faces of different scripts are never compared.
class TestFaceLikeness : public QObject {
    Q_OBJECT
private slots:
    void distances()
    {
        const QString sans = TestFonts::installedFile(QStringLiteral("DejaVu Sans"));
        const QString bold = TestFonts::installedFile(QStringLiteral("DejaVu Sans"), QStringLiteral("Bold"));
        const QString serif = TestFonts::installedFile(QStringLiteral("DejaVu Serif"));
        const QString mono = TestFonts::installedFile(QStringLiteral("DejaVu Sans Mono"));
        const QString japanese = TestFonts::installedFile(QStringLiteral("IPAGothic"));
        if (sans.isEmpty() || bold.isEmpty() || serif.isEmpty() || mono.isEmpty())
            QSKIP("fonts-dejavu-core is not installed");
        const FaceLikeness a = FaceLikeness::describe(sans, 0);
        QVERIFY(a.isValid());
        QCOMPARE(a.set, FaceLikeness::Set::latin);
        QCOMPARE(a.images.size(), FaceLikeness::glyphCount * FaceLikeness::cell * FaceLikeness::cell);
        QCOMPARE(FaceLikeness::distance(a, a), 0.0);
        const double toBold = FaceLikeness::distance(a, FaceLikeness::describe(bold, 0));
        const double toSerif = FaceLikeness::distance(a, FaceLikeness::describe(serif, 0));
        const double toMono = FaceLikeness::distance(a, FaceLikeness::describe(mono, 0));
        QVERIFY2(toBold < toSerif && toBold < toMono,
                 qPrintable(QStringLiteral("%1 %2 %3").arg(toBold).arg(toSerif).arg(toMono)));
        const FaceLikeness monospaced = FaceLikeness::describe(mono, 0);
        QVERIFY(monospaced.advanceSpread < 0.01f && a.advanceSpread > 0.1f);
        if (!japanese.isEmpty()) {
            const FaceLikeness kana = FaceLikeness::describe(japanese, 0);
            // IPAGothic writes Latin too, so it is described by its Latin glyphs.
            QVERIFY(kana.isValid());
        }
        QVERIFY(std::isinf(FaceLikeness::distance(a, FaceLikeness())));
        QVERIFY(!FaceLikeness::describe(QStringLiteral("/no/such/font.ttf"), 0).isValid());
    }
};

GLYPHORA_TEST_MAIN(TestFaceLikeness)
#include "tst_face_likeness.moc"
