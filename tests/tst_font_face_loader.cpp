/*
 * Tests that loading a font file gives either a style or an error text. Good files are the
 * installed DejaVu Sans and its bold oblique; broken ones are written by writeFile into a
 * temporary directory from cut font data, noise and plain text. The last test loads good and
 * broken files from many threads together.
 */
#include "test_fonts.h"
#include "test_main.h"
#include "text/font_face_loader.h"

#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtConcurrent>

class TestFontFaceLoader : public QObject {
    Q_OBJECT
private:
    QString m_sans;
    QTemporaryDir m_dir;

    // Returns the path of the new file, or an empty string if it cannot be opened. The QFile is
    // closed when the function returns, so the bytes are on disk before the caller loads them.
    QString writeFile(const QString& name, const QByteArray& bytes)
    {
        QFile file(m_dir.filePath(name));
        if (!file.open(QIODevice::WriteOnly))
            return {};
        file.write(bytes);
        return file.fileName();
    }

private slots:
    void initTestCase()
    {
        m_sans = TestFonts::installedFile("DejaVu Sans");
        if (m_sans.isEmpty())
            QSKIP("fonts-dejavu-core is not installed");
    }

    void readsWhatTheFileDeclares()
    {
        const auto regular = FontFaceLoader::load(m_sans);
        QVERIFY2(regular.style, qPrintable(regular.error));
        QVERIFY(regular.error.isEmpty());
        QCOMPARE(regular.style->filePath, m_sans);
        QCOMPARE(regular.style->declaredFamily, QStringLiteral("DejaVu Sans"));
        QCOMPARE(regular.style->weight, 400);
        QVERIFY(!regular.style->italic);
        // The bold oblique is looked for beside the regular file, and its checks are left out if
        // it is not there.
        const QString oblique = QFileInfo(m_sans).dir().filePath("DejaVuSans-BoldOblique.ttf");
        if (QFile::exists(oblique)) {
            const auto boldOblique = FontFaceLoader::load(oblique);
            QVERIFY(boldOblique.style);
            QCOMPARE(boldOblique.style->weight, 700);
            QVERIFY(boldOblique.style->italic);
        }
    }

    void brokenFilesGiveAnError_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QFile sans(TestFonts::installedFile("DejaVu Sans"));
        QVERIFY(sans.open(QIODevice::ReadOnly));
        const QByteArray font = sans.readAll();
        QByteArray noise(64 * 1024, Qt::Uninitialized);
        // The fixed seed makes the same noise in each run. The 65,536 bytes are filled as 16,384
        // numbers of four bytes, so none stays uninitialized.
        QRandomGenerator generator(7);
        generator.fillRange(reinterpret_cast<quint32*>(noise.data()), noise.size() / 4);
        QTest::newRow("zero bytes") << "empty.ttf" << QByteArray();
        // Twelve bytes hold just the header, which announces tables that do not follow.
        QTest::newRow("header only") << "header.ttf" << font.left(12);
        QTest::newRow("cut after the tables") << "truncated.ttf" << font.left(4000);
        // Here the start of the file is intact and the data ends early, so the damage lies further
        // in than in the rows above.
        QTest::newRow("cut in the glyphs") << "half.ttf" << font.left(font.size() / 2);
        QTest::newRow("random bytes") << "noise.ttf" << noise;
        QTest::newRow("text") << "text.otf" << QByteArray("not a font at all\n");
    }

    void brokenFilesGiveAnError()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        const auto result = FontFaceLoader::load(writeFile(name, bytes));
        QVERIFY(!result.style);
        QVERIFY(!result.error.isEmpty());
    }

    void missingFilesGiveAnError()
    {
        // The second path is a directory: it exists but cannot be read as a file.
        for (const QString& path : {m_dir.filePath("missing.ttf"), m_dir.path()}) {
            const auto result = FontFaceLoader::load(path);
            QVERIFY(!result.style);
            QVERIFY(!result.error.isEmpty());
        }
        // A good file still gives no style when asked for a face it does not have.
        QVERIFY(!FontFaceLoader::load(m_sans, 5).style);
    }

    void loadsFromManyThreadsAtOnce()
    {
        const QString broken = writeFile("broken.ttf", QByteArray(100, 'x'));
        QStringList files;
        // Every fourth file is broken, at 3, 7 and so on up to 63: 16 of the 64. Failing and
        // working loads thus run side by side.
        for (int i = 0; i < 64; ++i)
            files << (i % 4 == 3 ? broken : m_sans);
        const QList<FontFaceLoader::Result> results = QtConcurrent::blockingMapped(
            files, [](const QString& file) { return FontFaceLoader::load(file); });
        // blockingMapped keeps the order of its input, so result i belongs to file i and the same
        // rule tells which ones must have a style.
        for (int i = 0; i < results.size(); ++i)
            QCOMPARE(results.at(i).style.has_value(), i % 4 != 3);
    }
};

GLYPHORA_TEST_MAIN(TestFontFaceLoader)
#include "tst_font_face_loader.moc"
