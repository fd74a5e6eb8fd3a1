/*
 * Checks how a variable font is turned into a concrete face and then into pixels. The registry
 * picks the face for a style, weight and size and says whether it must be emboldened; OutlinedText
 * draws the same style, and the thickness of an "l" tells which weight was really used. Inter
 * stands for variable files and is required for the whole class, while DejaVu Sans stands for
 * static ones and is looked up where it is needed.
 */
#include "test_fonts.h"
#include "test_main.h"
#include "text/font_face.h"
#include "text/font_face_loader.h"
#include "text/font_face_registry.h"
#include "text/outlined_text.h"

using namespace TestFonts;

namespace {
// The width of the widest run of dark pixels across the image's middle row: the stem of an "l".
int stemWidth(const QImage& image)
{
    const QRect ink = inkRect(image);
    // The middle row of the ink, not of the image, so the glyph's place in its layer does not
    // matter.
    const int y = ink.center().y();
    int widest = 0;
    int run = 0;
    for (int x = 0; x < image.width(); ++x) {
        // A pixel darker than mid grey extends the run and a lighter one resets it, so
        // half-covered edge pixels count by how dark they are. Nine dark pixels in a row count up
        // to 9, and that stays in widest after the reset.
        run = qGray(image.pixel(x, y)) < 128 ? run + 1 : 0;
        widest = qMax(widest, run);
    }
    return widest;
}
} // namespace

// A variable file is drawn at the sample weight through its own weight axis, never emboldened.
class TestVariableFonts : public QObject {
    Q_OBJECT
private:
    QString m_inter;
    TextStyle m_style;

private slots:
    void initTestCase()
    {
        m_inter = installedVariableFile("Inter");
        if (m_inter.isEmpty())
            QSKIP("fonts-inter-variable is not installed");
        // Loaded once and used by the tests below. Reading it relies on the skip above, as there
        // is no style to take without a file.
        m_style = *FontFaceLoader::load(m_inter).style;
    }

    void weightsAreDrawnThroughTheAxis()
    {
        OutlinedText texts;
        FontFaceRegistry registry;
        // The stems in order of weight. With widths of 3, 9 and 21 the margins below hold as 3 + 3
        // < 9 and 9 + 6 < 21, which leaves room for small differences in rendering.
        QList<int> stems;
        QSet<quint64> faces;
        for (int weight : {100, 400, 900}) {
            const FontFaceRegistry::Choice choice = registry.faceFor(m_style, weight, 100);
            QVERIFY(choice.face);
            QVERIFY(!choice.embolden);
            QCOMPARE(choice.face->filePath(), m_inter);
            // A set, so two weights sharing an id would leave fewer than three entries.
            faces.insert(choice.face->id());
            auto request = params(m_inter, "l", 100);
            request.style = m_style;
            request.weight = weight;
            stems.append(stemWidth(onWhite(*texts.layer(request))));
        }
        // Inter's stems at 100 px: about 3, 9 and 21 pixels.
        QVERIFY2(stems[0] + 3 < stems[1] && stems[1] + 6 < stems[2],
                 qPrintable(QStringLiteral("%1 %2 %3").arg(stems[0]).arg(stems[1]).arg(stems[2])));
        // Each weight is its own instance, so cached glyphs of one never stand in for another.
        QCOMPARE(faces.size(), 3);
        // The other half of the rule: asking twice for one weight gives the same id, so glyphs
        // cached under it are found again.
        QCOMPARE(registry.faceFor(m_style, 900, 100).face->id(),
                 registry.faceFor(m_style, 900, 100).face->id());
    }

    void coordinatesStayWithinTheAxes_data()
    {
        QTest::addColumn<int>("weight");
        QTest::addColumn<double>("drawn");
        QTest::newRow("inside") << 600 << 600.0;
        // Weights outside the axis, which runs from 100 to 900, are drawn at its nearest end.
        QTest::newRow("below") << 1 << 100.0;
        QTest::newRow("above") << 1000 << 900.0;
    }

    void coordinatesStayWithinTheAxes()
    {
        QFETCH(int, weight);
        QFETCH(double, drawn);
        FontFaceRegistry registry;
        const auto face = registry.faceFor(m_style, weight, 40).face;
        const auto& axes = face->axes();
        for (qsizetype i = 0; i < axes.size(); ++i) {
            // Coordinates stand in the order of the axes. The requested weight moves the weight
            // axis alone; the others stay at their defaults.
            const double expected = axes[i].tag == QLatin1String("wght") ? drawn : axes[i].defaultValue;
            QCOMPARE(face->coordinates().at(i), expected);
        }
    }

    // What the font details read: the axes with their ranges and names, and the named instances.
    void axesAndNamedInstancesAreListed()
    {
        FontFaceRegistry registry;
        const auto face = registry.face(m_inter, 0);
        QVERIFY(face->hasWeightAxis());
        const auto wght =
            std::find_if(face->axes().begin(), face->axes().end(),
                         [](const FontFace::Axis& axis) { return axis.tag == QLatin1String("wght"); });
        QVERIFY(wght != face->axes().end());
        QCOMPARE(wght->minimum, 100.0);
        QCOMPARE(wght->maximum, 900.0);
        QCOMPARE(wght->name, QStringLiteral("Weight"));
        const auto instances = face->namedInstances();
        // An instance has to give one coordinate for each axis, so that its list can be used as a
        // complete set of coordinates.
        QVERIFY(std::any_of(instances.begin(), instances.end(), [&](const FontFace::NamedInstance& instance) {
            return instance.name == QLatin1String("Black") &&
                   instance.coordinates.size() == face->axes().size();
        }));
    }

    // Chosen coordinates draw that instance whatever the weight asks; a file without axes ignores them.
    void chosenCoordinatesOverrideTheWeight()
    {
        OutlinedText texts;
        FontFaceRegistry registry;
        // The full list of coordinates for weight 900, taken from the face itself so that it
        // follows the font's own axis order.
        const QList<double> black = registry.face(m_inter, 0)->coordinatesFor(900, 0);
        auto regular = params(m_inter, "l", 100);
        regular.style = m_style;
        // Copied from the regular request, so it still asks for that request's weight and differs
        // by its coordinates alone.
        auto chosen = regular;
        chosen.coordinates = black;
        auto heavy = regular;
        heavy.weight = 900;
        // Drawn before the heavy ones, to be compared with a second drawing once they are in the
        // cache.
        const QImage atRegular = onWhite(*texts.layer(regular));
        QCOMPARE(onWhite(*texts.layer(chosen)), onWhite(*texts.layer(heavy)));
        // Without this the comparison above would also pass if weight and coordinates were both
        // ignored.
        QVERIFY(stemWidth(onWhite(*texts.layer(chosen))) > stemWidth(atRegular) + 6);
        // The plain request still draws its own weight from the cache.
        QCOMPARE(onWhite(*texts.layer(regular)), atRegular);

        const QString sans = installedFile("DejaVu Sans");
        // The checks on Inter have already run by now; a missing DejaVu Sans skips the rest.
        if (sans.isEmpty())
            QSKIP("fonts-dejavu-core is not installed");
        auto plain = params(sans, "Hamburg", 40);
        auto withCoordinates = plain;
        withCoordinates.coordinates = black;
        // The coordinates belong to another font and fit no axis here, so the picture must not
        // change.
        QCOMPARE(onWhite(*texts.layer(withCoordinates)), onWhite(*texts.layer(plain)));
    }

    void staticFilesHaveNoAxes()
    {
        const QString sans = installedFile("DejaVu Sans");
        if (sans.isEmpty())
            QSKIP("fonts-dejavu-core is not installed");
        FontFaceRegistry registry;
        const auto choice = registry.faceFor(styleOf(sans), 900, 40);
        QVERIFY(choice.face->axes().isEmpty());
        QVERIFY(choice.face->coordinates().isEmpty());
        // With no weight axis to move, 900 is reached by thickening the outlines.
        QVERIFY(choice.embolden);
    }
};

GLYPHORA_TEST_MAIN(TestVariableFonts)
#include "tst_variable_fonts.moc"
