/*
 * Builds sound, odd and damaged font files in memory, writes each to a temporary folder and passes
 * it to FontFaceLoader and then to OutlinedText. The helpers edit sfnt bytes directly: one finds a
 * table through the directory, another hands its offset and length to a change function, and a
 * third joins fonts into a collection. Each data row carries the file's bytes, a face index and
 * the expected verdict of the loader. Drawing follows whether or not the loader took the file, and
 * checks the sizes of the results and the glyph memory. A last test compares the second face of a
 * collection with the same font standing alone.
 */
#include "test_fonts.h"
#include "test_main.h"
#include "text/font_face.h"
#include "text/font_face_loader.h"
#include "text/font_face_registry.h"
#include "text/outlined_text.h"

#include <QRandomGenerator>
#include <QTemporaryDir>

#include <cmath>
#include <iterator>

using namespace TestFonts;

namespace {

// Font files store numbers with the high byte first. The casts to uchar matter where char is
// signed: a byte of 0x80 or more would otherwise fill the higher bits with ones. Four bytes must
// exist from the given offset on.
quint32 readU32(const QByteArray& bytes, qsizetype at)
{
    return (quint32(uchar(bytes[at])) << 24) | (quint32(uchar(bytes[at + 1])) << 16) |
           (quint32(uchar(bytes[at + 2])) << 8) | uchar(bytes[at + 3]);
}

void writeU16(QByteArray& bytes, qsizetype at, quint16 value)
{
    bytes[at] = char(value >> 8);
    bytes[at + 1] = char(value & 0xFF);
}

// High half first, so 0x00010000 becomes the bytes 00 01 00 00.
void writeU32(QByteArray& bytes, qsizetype at, quint32 value)
{
    writeU16(bytes, at, quint16(value >> 16));
    writeU16(bytes, at + 2, quint16(value & 0xFFFF));
}

// The offset of a table's record in the table directory of a single font, or -1.
qsizetype tableRecord(const QByteArray& font, const char* tag)
{
    // The table count sits in bytes 4 and 5 of the font's header, so the font must hold at least
    // those six bytes.
    const int tables = (uchar(font[4]) << 8) | uchar(font[5]);
    for (int i = 0; i < tables; ++i) {
        // Records of 16 bytes follow a 12-byte header, so the third one starts at 12 + 16 * 2 =
        // 44. Tags are four characters long, and a shorter name needs its trailing space, as in
        // "SVG ".
        if (font.mid(12 + 16 * i, 4) == tag)
            return 12 + 16 * i;
    }
    return -1;
}

// The font is taken by value, so the change lands on a copy and the caller can reuse the original
// for the next row. The change function gets the table's offset and length as the directory states
// them; the checksum in the record stays as it was. A font without the table comes back unchanged.
QByteArray withTable(QByteArray font, const char* tag,
                     const std::function<void(QByteArray&, qsizetype, quint32)>& change)
{
    const qsizetype record = tableRecord(font, tag);
    if (record >= 0)
        change(font, readU32(font, record + 8), readU32(font, record + 12));
    return font;
}

// Two fonts in one collection file, each table directory moved behind the collection's header.
QByteArray collectionOf(const QList<QByteArray>& fonts)
{
    // Twelve fixed bytes and a four-byte offset for each font: 20 bytes for two fonts.
    const quint32 header = 12 + 4 * quint32(fonts.size());
    QByteArray file(header, '\0');
    file.replace(0, 4, "ttcf");
    writeU32(file, 4, 0x00010000);
    writeU32(file, 8, quint32(fonts.size()));
    for (qsizetype i = 0; i < fonts.size(); ++i) {
        const quint32 start = quint32(file.size());
        writeU32(file, 12 + 4 * i, start);
        QByteArray font = fonts[i];
        const int tables = (uchar(font[4]) << 8) | uchar(font[5]);
        // Table offsets count from the start of the whole file, not of the font, so each must grow
        // by the distance its font moved: 20 for the first font of a pair.
        for (int t = 0; t < tables; ++t)
            writeU32(font, 12 + 16 * t + 8, readU32(font, 12 + 16 * t + 8) + start);
        file += font;
        // Pads with zeros so that the next font, and with it its tables, starts on a multiple of
        // four.
        while (file.size() % 4)
            file += '\0';
    }
    return file;
}

// A bitmap font in the Glyph Bitmap Distribution Format: one 8 x 8 glyph, "A".
QByteArray bitmapOnlyFont()
{
    // The format holds pixels and no outlines, and the row that uses it expects a refusal.
    return "STARTFONT 2.1\nFONT -misc-tiny-medium-r-normal--8-80-75-75-c-80-iso10646-1\nSIZE 8 75 75\n"
           "FONTBOUNDINGBOX 8 8 0 0\nSTARTPROPERTIES 2\nFONT_ASCENT 8\nFONT_DESCENT 0\nENDPROPERTIES\n"
           "CHARS 1\nSTARTCHAR A\nENCODING 65\nSWIDTH 1000 0\nDWIDTH 8 0\nBBX 8 8 0 0\nBITMAP\n"
           "18\n24\n42\n42\n7E\n42\n42\n00\nENDCHAR\nENDFONT\n";
}

// A file that cannot be opened gives the same empty array as an empty file.
QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// Font files a user may have, broken in every way we know, drawn through Glyphora's own faces, shaping and
// outlines: every one gives an error or a drawing, never a crash, a hang or an image without bounds.
class TestHostileFonts : public QObject {
    Q_OBJECT
private:
    QString m_sans;
    QString m_serif;
    // Takes every file the tests write and is deleted together with the test object.
    QTemporaryDir m_dir;

private slots:
    // A skip here skips all the test functions of the class, since they build their files from
    // these two fonts.
    void initTestCase()
    {
        m_sans = installedFile("DejaVu Sans");
        m_serif = installedFile("DejaVu Serif");
        if (m_sans.isEmpty() || m_serif.isEmpty())
            QSKIP("fonts-dejavu-core is not installed");
    }

    void drawsOrRefuses_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("faceIndex");
        // 1: the loader must accept it; 0: it must refuse it with a reason; -1: either.
        QTest::addColumn<int>("accepted");
        // Without the font the bytes would be empty, and looking up a table would read past their
        // end.
        if (m_sans.isEmpty())
            return;
        const QByteArray sans = fileBytes(m_sans);
        const QByteArray serif = fileBytes(m_serif);
        // The shortest cuts leave nothing, the four-byte signature alone, or the header without
        // its directory. The verdict is left open, but a refusal still needs a reason.
        for (qsizetype length : {0, 4, 12, 100, 1000, 10000, 100000, 400000})
            QTest::addRow("cut at %lld bytes", qlonglong(length)) << sans.left(length) << 0 << -1;

        // Seeding with the table's length gives the same bytes on every run, so a failure can be
        // repeated. The second condition stops at the end of the file, should the directory state
        // a longer table.
        auto garbage = [](QByteArray& font, quint32 offset, quint32 length) {
            QRandomGenerator random(length);
            for (quint32 i = 0; i < length && offset + i < quint32(font.size()); ++i)
                font[offset + i] = char(random.bounded(256));
        };
        for (const char* tag :
             {"glyf", "loca", "cmap", "hmtx", "head", "hhea", "maxp", "GSUB", "GPOS", "name"})
            QTest::addRow("garbage %s", tag) << withTable(sans, tag, garbage) << 0 << -1;
        // Only the tag in the directory changes; the table's data stays in place but can no longer
        // be found by name.
        QTest::newRow("no cmap") << withTable(sans, "cmap", [](QByteArray& font, quint32, quint32) {
            font.replace(tableRecord(font, "cmap"), 4, "xmap");
        }) << 0 << -1;
        // The glyph count is at offset 4 of maxp.
        QTest::newRow("zero glyphs") << withTable(sans, "maxp",
                                                  [](QByteArray& font, quint32 offset, quint32) {
                                                      writeU16(font, offset + 4, 0);
                                                  })
                                     << 0 << 0;
        // These are the smallest and largest values the format allows, at offset 18 of head, so
        // both must be accepted.
        for (quint16 unitsPerEm : {16, 16384}) {
            QTest::addRow("units per em %d", unitsPerEm)
                << withTable(sans, "head",
                             [unitsPerEm](QByteArray& font, quint32 offset, quint32) {
                                 writeU16(font, offset + 18, unitsPerEm);
                             })
                << 0 << 1;
        }
        QTest::newRow("bitmap only") << bitmapOnlyFont() << 0 << 0;
        QTest::newRow("collection, first face") << collectionOf({sans, serif}) << 0 << 1;
        QTest::newRow("collection, second face") << collectionOf({sans, serif}) << 1 << 1;
        // Faces count from 0, so index 2 is one past the end of a pair.
        QTest::newRow("collection, no such face") << collectionOf({sans, serif}) << 2 << 0;
        const QString emoji = installedFile("Noto Color Emoji");
        if (!emoji.isEmpty()) {
            const QByteArray strikes = fileBytes(emoji);
            QTest::newRow("colour bitmaps") << strikes << 0 << 1;
            QTest::newRow("colour bitmaps, images cut short")
                << withTable(strikes, "CBDT",
                             [](QByteArray& font, quint32 offset, quint32 length) {
                                 // Blanks the second half of the image data, bytes 50 to 99 of a
                                 // table of 100, while the index in CBLC still points there.
                                 for (quint32 i = length / 2; i < length && offset + i < quint32(font.size());
                                      ++i)
                                     font[offset + i] = 0;
                             })
                << 0 << -1;
            QTest::newRow("colour bitmaps, garbage CBLC") << withTable(strikes, "CBLC", garbage) << 0 << -1;
        }
        const QByteArray colors = fileBytes(QStringLiteral(GLYPHORA_TEST_FONTS_DIR "/color-fixture.ttf"));
        QTest::newRow("colour layers and paint graphs") << colors << 0 << 1;
        for (const char* tag : {"COLR", "CPAL", "SVG "})
            QTest::addRow("colour layers, garbage %s", tag) << withTable(colors, tag, garbage) << 0 << -1;
        const QByteArray sbix = fileBytes(QStringLiteral(GLYPHORA_TEST_FONTS_DIR "/sbix-fixture.ttf"));
        QTest::newRow("sbix strike") << sbix << 0 << 1;
        QTest::newRow("sbix strike, garbage sbix") << withTable(sbix, "sbix", garbage) << 0 << -1;
        // The first SVG document's length says 50 MB.
        QTest::newRow("SVG document of 50 MB")
            << withTable(colors, "SVG ",
                         [](QByteArray& font, quint32 offset, quint32) {
                             // The table's header holds the offset of its document list at byte 2.
                             // The list starts with a two-byte count, and the length is 8 bytes
                             // into the first entry, after two glyph numbers and an offset.
                             const quint32 index = readU32(font, offset + 2);
                             writeU32(font, offset + index + 2 + 8, 50 << 20);
                         })
            << 0 << 1;
        const QString variable = QStringLiteral("/usr/share/fonts/truetype/inter-vf/Inter.var.ttf");
        if (QFile::exists(variable))
            QTest::newRow("variable") << fileBytes(variable) << 0 << 1;
    }

    void drawsOrRefuses()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, faceIndex);
        QFETCH(int, accepted);
        const QString path = m_dir.filePath(QString::fromLatin1(QTest::currentDataTag()).replace(' ', '_'));
        {
            // The inner scope closes the file, and so flushes it, before the loader reads it.
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(bytes);
        }
        const FontFaceLoader::Result loaded = FontFaceLoader::load(path, faceIndex);
        if (accepted >= 0)
            QCOMPARE(loaded.style.has_value(), accepted == 1);
        if (!loaded.style)
            QVERIFY(!loaded.error.isEmpty());

        // A card keeps its style while its file changes, so the drawing path meets the file either way.
        TextStyle style = loaded.style.value_or(TextStyle{});
        style.filePath = path;
        style.faceIndex = faceIndex;
        OutlinedText texts;
        // The text contains a NUL, so its length is passed explicitly; reading up to the
        // terminator would end it after "NUL". The subtraction drops the literal's own terminator.
        static constexpr char16_t controls[] = u"NUL\0and\x01\x07\x1b\x7f\u0085 controls";
        const QStringList hostileTexts{
            QStringLiteral("Hello, World!"),
            QStringLiteral("abc עברית 123 العربية def"),
            QStringLiteral("e\u0301\u0308\u20dd a\u0323\u0302 \u0e01\u0e34\u0e4a"),
            QString(QChar(0xD800)) + QStringLiteral("lone") + QChar(0xDC00) + QChar(0xDFFF),
            QString::fromUtf16(controls, std::size(controls) - 1),
            QStringLiteral("これはサンプルです。\n設定"),
            QStringLiteral("🔥 ABCDEFGHIJKLMNO 🇯🇵 1️⃣ 👨‍👩‍👧"),
        };
        // All fourteen drawings, seven texts in two sizes, go through one OutlinedText, so the
        // memory check after the loop covers them together.
        for (const QString& text : hostileTexts) {
            for (double size : {1.0, 44.0}) {
                auto request = params(path, text, size, 5, 0x80FF0000);
                request.style = style;
                request.maxSize = QSizeF(400, 225);
                const auto layer = texts.layer(request);
                // Asked first because a size of minus infinity would pass the upper limits below.
                QVERIFY(std::isfinite(layer->blockSize.width()) && std::isfinite(layer->blockSize.height()));
                QVERIFY(layer->blockSize.width() <= 400 && layer->blockSize.height() <= 225);
                // The image may be larger than the block it belongs to, up to three times each
                // way: 1200 x 675 here.
                QVERIFY(layer->image.width() <= 3 * 400 && layer->image.height() <= 3 * 225);
            }
        }
        QVERIFY(texts.glyphBytes() < 64 << 20);
    }

    // The second face of a collection is its own font, not the first one again.
    void collectionFacesAreTheirOwn()
    {
        const QString path = m_dir.filePath("pair.ttc");
        {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(collectionOf({fileBytes(m_sans), fileBytes(m_serif)}));
        }
        // Both loads use one path and differ only in the index, so a result remembered by path
        // alone would show up as the same family twice.
        const auto first = FontFaceLoader::load(path, 0);
        const auto second = FontFaceLoader::load(path, 1);
        QVERIFY(first.style && second.style);
        QCOMPARE(first.style->declaredFamily, QStringLiteral("DejaVu Sans"));
        QCOMPARE(second.style->declaredFamily, QStringLiteral("DejaVu Serif"));
        OutlinedText texts;
        auto request = params(path, "Hamburg", 40);
        request.style = *second.style;
        QCOMPARE(onWhite(*texts.layer(request)), onWhite(*texts.layer(params(m_serif, "Hamburg", 40))));
    }
};

GLYPHORA_TEST_MAIN(TestHostileFonts)
#include "tst_hostile_fonts.moc"
