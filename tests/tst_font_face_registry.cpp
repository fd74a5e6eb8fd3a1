#include "test_fonts.h"
#include "test_main.h"
#include "text/font_face.h"
#include "text/font_face_registry.h"
#include "text/outlined_text.h"
#include "text/shaped_text.h"

using namespace TestFonts;

// Only the faces used most recently stay open; a face closed is opened again when asked for and draws as
// before.
class TestFontFaceRegistry : public QObject {
    Q_OBJECT
private:
    QString m_sans;
    QString m_serif;
    QString m_mono;

private slots:
    void initTestCase()
    {
        m_sans = installedFile("DejaVu Sans");
        m_serif = installedFile("DejaVu Serif");
        m_mono = installedFile("DejaVu Sans Mono");
        if (m_sans.isEmpty() || m_serif.isEmpty() || m_mono.isEmpty())
            QSKIP("fonts-dejavu-core is not installed");
    }

    void leastRecentlyUsedFaceIsClosedFirst()
    {
        FontFaceRegistry registry;
        registry.setMaxOpenFaces(2);
        // Only the ids are kept. The returned pointers are dropped at once, so the test itself
        // does not hold a face open.
        const quint64 sans = registry.face(m_sans, 0)->id();
        const quint64 serif = registry.face(m_serif, 0)->id();
        // Asking for the sans again makes the serif the face used least recently, so the mono
        // below pushes out the serif and not the sans.
        QCOMPARE(registry.face(m_sans, 0)->id(), sans);
        registry.face(m_mono, 0);

        QCOMPARE(registry.openFaces(), 2);
        QCOMPARE(registry.face(m_sans, 0)->id(), sans);
        const std::shared_ptr<FontFace> reopened = registry.face(m_serif, 0);
        QVERIFY(reopened);
        // The new id shows that the file was opened again and not found among the open faces.
        QVERIFY(reopened->id() != serif);
        QCOMPARE(reopened->filePath(), m_serif);

        // A smaller budget closes the faces used least recently at once.
        registry.setMaxOpenFaces(1);
        // The serif was asked for last, so it is the one that stays when the limit drops to 1.
        QCOMPARE(registry.openFaces(), 1);
        QCOMPARE(registry.face(m_serif, 0)->id(), reopened->id());
    }

    // A byte budget closes the faces used least recently until the rest fit, never the one used last; the
    // memory counted is what FreeType and the tables HarfBuzz read take, and goes with the faces closed.
    void byteBudgetClosesTheLeastRecentlyUsed()
    {
        FontFaceRegistry registry;
        const qsizetype empty = registry.openFaceBytes();
        const std::shared_ptr<FontFace> sans = registry.face(m_sans, 0);
        const qsizetype oneFace = registry.openFaceBytes() - empty;
        QVERIFY(oneFace > 0);
        // Shaping reads the layout tables, which count from then on.
        const qsizetype beforeShaping = sans->tableBytes();
        TextStyle style;
        style.filePath = m_sans;
        QVERIFY(ShapedText::shape(registry, style, {QStringLiteral("office"), 24}).isValid());
        QVERIFY(sans->tableBytes() > beforeShaping);

        registry.face(m_serif, 0);
        registry.face(m_mono, 0);
        QCOMPARE(registry.openFaces(), 3);
        const qsizetype three = registry.openFaceBytes();
        registry.setMaxOpenFaceBytes(three - 1);
        QCOMPARE(registry.openFaces(), 2);
        QVERIFY(registry.openFaceBytes() < three);
        // The face used last stays open whatever the budget.
        registry.setMaxOpenFaceBytes(0);
        QCOMPARE(registry.openFaces(), 1);
        const quint64 mono = registry.face(m_mono, 0)->id();
        QCOMPARE(registry.face(m_mono, 0)->id(), mono);
    }

    void fallbacksStayOpen()
    {
        FontFaceRegistry registry;
        registry.setMaxOpenFaces(1);
        // With a limit of 1, a fallback treated like other faces would be closed by the first of
        // the three requests below.
        const FontFaceRegistry::Choice fallback = registry.fallbackFor(U'あ', 400);
        if (!fallback.face)
            QSKIP("no installed font has Japanese kana");
        for (const QString& file : {m_sans, m_serif, m_mono})
            registry.face(file, 0);
        QCOMPARE(registry.fallbackFor(U'あ', 400).face->id(), fallback.face->id());
        // Asking for the fallback by its path and index gives the open face too, not a second copy
        // of it.
        QCOMPARE(registry.face(fallback.face->filePath(), fallback.face->faceIndex())->id(),
                 fallback.face->id());
    }

    void closedFaceDrawsTheSamePixels_data()
    {
        // The rows vary what goes into a drawing besides the file: outline, pixel ratio, a bold
        // made from another weight, and a variable font set to a weight.
        QTest::addColumn<QString>("family");
        QTest::addColumn<bool>("variable");
        QTest::addColumn<int>("weight");
        QTest::addColumn<double>("outlineWidth");
        QTest::addColumn<qreal>("devicePixelRatio");

        QTest::newRow("plain") << "DejaVu Sans" << false << 400 << 0.0 << qreal(1);
        QTest::newRow("outlined at 2x") << "DejaVu Serif" << false << 400 << 3.0 << qreal(2);
        QTest::newRow("synthesised bold") << "DejaVu Sans Mono" << false << 700 << 0.0 << qreal(1);
        QTest::newRow("variable instance") << "Inter" << true << 700 << 2.0 << qreal(1);
    }

    void closedFaceDrawsTheSamePixels()
    {
        QFETCH(QString, family);
        QFETCH(bool, variable);
        QFETCH(int, weight);
        QFETCH(double, outlineWidth);
        QFETCH(qreal, devicePixelRatio);
        const QString file = variable ? installedVariableFile(family) : installedFile(family);
        if (file.isEmpty())
            QSKIP("the font is not installed");

        OutlinedText texts;
        // With a single open face, any request for another file closes the one before.
        texts.setMaxOpenFaces(1);
        // The colour is translucent: its alpha is 0xC0, or 192 of 255.
        auto request = params(file, QStringLiteral("Hamburgefonstiv 0123"), 36, outlineWidth, 0xC0FF0000);
        request.weight = weight;
        request.devicePixelRatio = devicePixelRatio;
        const std::shared_ptr<const OutlinedText::Layer> first = texts.layer(request);
        QVERIFY(!first->image.isNull());

        // Other families take the one open face; the first is read from its file again.
        for (const QString& other : {m_sans, m_serif, m_mono})
            texts.layer(params(other, QStringLiteral("other"), 36));
        // Without this the second request could be answered with the stored layer, and nothing
        // would be drawn again.
        texts.clearLayers();
        const std::shared_ptr<const OutlinedText::Layer> again = texts.layer(request);

        // This compares pointers. The first layer is still held here, so a new one cannot have the
        // same address.
        QVERIFY(again != first);
        QCOMPARE(again->blockSize, first->blockSize);
        QCOMPARE(again->offset, first->offset);
        QCOMPARE(again->image, first->image);
    }
};

GLYPHORA_TEST_MAIN(TestFontFaceRegistry)
#include "tst_font_face_registry.moc"
