#include "index/face_facts.h"
#include "index/font_index_cache.h"
#include "test_main.h"

#include <QFile>
#include <QTemporaryDir>

// The font index kept on disk: every field of every face comes back as it was written, faces sharing texts
// and lists included, and a file cut short or damaged reads as no index rather than as part of one.
class TestFontIndexCache : public QObject {
    Q_OBJECT
private:
    // Three files: a variable face with every field set, a collection of two faces sharing their texts and
    // lists with it, and a file that is no font.
    static FontIndexCache::Files files()
    {
        FaceFacts full;
        full.file = QStringLiteral("/fonts/Flex.ttf");
        full.fileSize = 123456;
        full.modified = 1700000000123;
        full.family = QStringLiteral("Flex");
        full.style = QStringLiteral("Regular");
        full.weight = 350;
        full.width = 3;
        full.italic = true;
        full.monospace = true;
        full.axes = {{QStringLiteral("wght"), 100, 400, 900}, {QStringLiteral("opsz"), 8, 14.5, 144}};
        full.features = {QStringLiteral("kern"), QStringLiteral("smcp")};
        full.scripts = {QStringLiteral("Cyrl"), QStringLiteral("Latn")};
        full.languages = {QStringLiteral("en"), QStringLiteral("ru"), QStringLiteral("vi")};
        full.colour = {QStringLiteral("COLR"), QStringLiteral("CPAL")};
        full.licence = FontLicence::recognise(QStringLiteral("SIL Open Font License, Version 1.1"),
                                              QStringLiteral("https://openfontlicense.org"));
        full.category = TypefaceCategory::display;
        full.designer = QStringLiteral("Ada Lettering");
        full.vendor = QStringLiteral("ADA");
        full.version = QStringLiteral("Version 2.001");
        full.likeness.set = FaceLikeness::Set::latin;
        full.likeness.images =
            QByteArray(FaceLikeness::glyphCount * FaceLikeness::cell * FaceLikeness::cell, 7);
        full.likeness.weight = 0.25f;
        full.likeness.width = 0.5f;
        full.likeness.xHeight = 0.7f;
        full.likeness.contrast = 0.3f;
        full.likeness.slant = 0.1f;
        full.likeness.serifs = 1;
        full.likeness.advanceSpread = 0.05f;

        QList<FaceFacts> collection{full, full};
        for (int index = 0; index < 2; ++index) {
            collection[index].file = QStringLiteral("/fonts/Pair.ttc");
            collection[index].faceIndex = index;
            collection[index].faceCount = 2;
            collection[index].axes.clear();
        }
        collection[1].style = QStringLiteral("Bold");
        collection[1].category = TypefaceCategory::serif;

        FaceFacts broken;
        broken.file = QStringLiteral("/fonts/notes.txt");
        broken.fileSize = 12;
        broken.error = QStringLiteral("not a font");
        return {{full.file, {full}}, {collection[0].file, collection}, {broken.file, {broken}}};
    }

private slots:
    void everyFieldComesBack()
    {
        QTemporaryDir folder;
        const QString cacheFile = folder.filePath(QStringLiteral("index/font-index"));
        const FontIndexCache::Files written = files();
        QVERIFY(FontIndexCache::save(cacheFile, written));
        const FontIndexCache::Files read = FontIndexCache::load(cacheFile);
        QCOMPARE(read.keys().size(), written.keys().size());
        for (auto it = written.cbegin(); it != written.cend(); ++it)
            QCOMPARE(read.value(it.key()), it.value());
        const FaceFacts face = read.value(QStringLiteral("/fonts/Flex.ttf")).first();
        QCOMPARE(FontIndexCache::lookUp(read, face.file, face.fileSize, face.modified),
                 &*read.constFind(face.file));
        QCOMPARE(FontIndexCache::lookUp(read, face.file, face.fileSize + 1, face.modified), nullptr);
        // Faces that look alike (copies of one file) keep one copy of their likeness images.
        const QList<FaceFacts> pair = read.value(QStringLiteral("/fonts/Pair.ttc"));
        QCOMPARE(pair[0].likeness.images.constData(), face.likeness.images.constData());
        QCOMPARE(pair[1].likeness.images.constData(), face.likeness.images.constData());
    }

    void damagedFileReadsAsNoIndex_data()
    {
        QTest::addColumn<int>("keep"); // bytes kept of the written file; negative cuts that many off its end
        QTest::addColumn<int>("flip"); // the byte whose bits are flipped, -1 for none
        QTest::newRow("header only") << 8 << -1;
        QTest::newRow("cut in the records") << 200 << -1;
        QTest::newRow("cut in the table of texts") << -40 << -1;
        QTest::newRow("place of the table damaged") << 0 << 9;
        QTest::newRow("a text's place damaged") << 0 << 20;
    }
    void damagedFileReadsAsNoIndex()
    {
        QFETCH(int, keep);
        QFETCH(int, flip);
        QTemporaryDir folder;
        const QString cacheFile = folder.filePath(QStringLiteral("font-index"));
        QVERIFY(FontIndexCache::save(cacheFile, files()));
        QFile file(cacheFile);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QByteArray bytes = file.readAll();
        file.close();
        if (keep != 0)
            bytes.truncate(keep > 0 ? keep : bytes.size() + keep);
        if (flip >= 0)
            bytes[flip] = char(~bytes[flip]);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QCOMPARE(file.write(bytes), bytes.size());
        file.close();
        QVERIFY(FontIndexCache::load(cacheFile).isEmpty());
    }
};

GLYPHORA_TEST_MAIN(TestFontIndexCache)
#include "tst_font_index_cache.moc"
