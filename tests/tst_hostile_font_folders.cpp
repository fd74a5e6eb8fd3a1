#include "core/favorites_manager.h"
#include "core/font_manager.h"
#include "fake_documents_folder.h"
#include "test_files.h"
#include "test_main.h"
#include "tick_gap_meter.h"
#include "ui/pages/font_preview_page.h"

#include <QDir>
#include <QFontDatabase>
#include <QLoggingCategory>
#include <QRandomGenerator>
#include <QRawFont>
#include <QScopeGuard>
#include <QtEndian>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// Font folders as a damaged disk, a careless installer or a hostile user leaves them. The scan only names
// entries, so every case must finish, name what it can and open nothing.
Q_DECLARE_METATYPE(FontManager::FolderDepth)

using namespace TestFiles;

namespace {

const QString dejaVu = QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");

// Creates a file under a name given as raw bytes, which QFile cannot do for bytes that are not UTF-8.
bool createRaw(const QByteArray& path, const QByteArray& content)
{
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0)
        return false;
    const bool written = ::write(fd, content.constData(), size_t(content.size())) == content.size();
    return ::close(fd) == 0 && written;
}

QByteArray randomBytes(int size, quint32 seed)
{
    QRandomGenerator random(seed);
    QByteArray bytes(size, Qt::Uninitialized);
    for (char& byte : bytes)
        byte = char(random.bounded(256));
    return bytes;
}

// An sfnt header and table directory that look right, pointing at tables of random bytes, some of them
// beyond the end of the file.
QByteArray validHeaderOverGarbage(quint32 seed)
{
    QRandomGenerator random(seed);
    const char* tags[] = {"cmap", "glyf", "head", "hhea", "hmtx", "loca", "maxp", "name", "post"};
    const quint16 count = sizeof(tags) / sizeof(tags[0]);
    QByteArray bytes(12 + 16 * count, '\0');
    auto put16 = [&](int at, quint16 value) { qToBigEndian(value, bytes.data() + at); };
    auto put32 = [&](int at, quint32 value) { qToBigEndian(value, bytes.data() + at); };
    put32(0, 0x00010000);
    put16(4, count);
    put16(6, 128);
    put16(8, 3);
    put16(10, 16);
    const int tablesStart = bytes.size();
    const int tablesSize = 4096;
    for (int i = 0; i < count; ++i) {
        const int entry = 12 + 16 * i;
        memcpy(bytes.data() + entry, tags[i], 4);
        put32(entry + 4, random.generate());
        const bool beyondEnd = i % 3 == 2;
        put32(entry + 8, quint32(tablesStart + (beyondEnd ? tablesSize * 4 : random.bounded(tablesSize))));
        put32(entry + 12, beyondEnd ? 0x7fffffff : random.bounded(tablesSize));
    }
    return bytes + randomBytes(tablesSize, seed + 1);
}

QStringList scan(const QString& folder)
{
    return FontManager::scanFolders({folder}).families;
}

} // namespace

class TestHostileFontFolders : public QObject {
    Q_OBJECT
private slots:
    // The scan names broken files like any other; the loaders behind the cards refuse them without a crash.
    void brokenFontFiles_data()
    {
        QTest::addColumn<QByteArray>("content");
        QByteArray font;
        QFile real(dejaVu);
        if (real.open(QIODevice::ReadOnly))
            font = real.readAll();

        QTest::newRow("zero bytes") << QByteArray();
        for (int seed : {1, 2, 3})
            QTest::addRow("random bytes %d", seed) << randomBytes(64 * 1024, quint32(seed));
        for (int seed : {1, 2, 3})
            QTest::addRow("valid header over garbage %d", seed) << validHeaderOverGarbage(quint32(seed));
        if (font.isEmpty())
            return;
        for (qsizetype at :
             {qsizetype(4), qsizetype(12), qsizetype(100), qsizetype(1000), font.size() / 2, font.size() - 1})
            QTest::addRow("real font truncated at %lld", qlonglong(at)) << font.left(at);
        QByteArray scribbled = font;
        for (qsizetype at = 4096; at < scribbled.size(); at += 4096)
            scribbled.replace(at, 64, randomBytes(64, quint32(at)));
        QTest::newRow("real font with scribbled blocks") << scribbled;
    }
    void brokenFontFiles()
    {
        QFETCH(QByteArray, content);
        QTemporaryDir dir;
        writeFile(dir.filePath("broken.ttf"), content);
        writeFile(dir.filePath("Broken.OTF"), content);
        QCOMPARE(scan(dir.path()), (QStringList{"Broken", "broken"}));

        for (const QString& file : {dir.filePath("broken.ttf"), dir.filePath("Broken.OTF")}) {
            const QRawFont raw(file, 24);
            if (raw.isValid())
                raw.alphaMapForGlyph(raw.glyphIndexesForString(QStringLiteral("Ag")).value(0),
                                     QRawFont::PixelAntialiasing);
            const int id = QFontDatabase::addApplicationFont(file);
            if (content.size() < 1000)
                QCOMPARE(id, -1);
            if (id != -1)
                QFontDatabase::removeApplicationFont(id);
        }
    }

    // Entries the scan must name without opening or reading them; only folders are followed, each once.
    void specialEntries_data()
    {
        QTest::addColumn<FontManager::FolderDepth>("depth");
        QTest::addColumn<QStringList>("families");
        QTest::addColumn<QStringList>("throughLinks");
        const QStringList top{"dangling", "here", "huge", "loop", "pipe", "x"};
        const QStringList all{"dangling", "here", "huge", "loop", "pipe", "up", "x"};
        // Following the links into the cycle ends at the first level: the scan never descends.
        QTest::newRow("direct entries")
            << FontManager::FolderDepth::directEntries << top << QStringList{"up"};
        // Around the cycle once: every folder is read one time, whichever link leads to it first.
        QTest::newRow("with subfolders") << FontManager::FolderDepth::withSubfolders << all << all;
    }
    void specialEntries()
    {
        QFETCH(FontManager::FolderDepth, depth);
        QFETCH(QStringList, families);
        QFETCH(QStringList, throughLinks);
        QTemporaryDir dir;
        const QDir folder(dir.path());
        QFile sparse(dir.filePath("huge.ttf"));
        QVERIFY(sparse.open(QIODevice::WriteOnly));
        QVERIFY(sparse.resize(qint64(2) << 30)); // 2 GiB, sparse: nothing is written
        sparse.close();
        // Opening a FIFO blocks until a writer comes, so this entry alone shows that nothing is opened.
        QCOMPARE(::mkfifo(QFile::encodeName(dir.filePath("pipe.otf")).constData(), 0644), 0);
        QVERIFY(folder.mkdir("x.otf"));
        QVERIFY(QFile::link("loop.ttf", dir.filePath("loop.ttf")));
        QVERIFY(QFile::link("missing-target.ttf", dir.filePath("dangling.ttf")));
        QVERIFY(QFile::link(".", dir.filePath("here.ttf")));
        QVERIFY(folder.mkpath("a/b"));
        QVERIFY(QFile::link("../..", dir.filePath("a/b/up.ttf")));

        QCOMPARE(FontManager::scanFolders({dir.path()}, depth).families, families);
        QCOMPARE(FontManager::scanFolders({dir.filePath("a/b/up.ttf/a/b")}, depth).families, throughLinks);
        QCOMPARE(FontManager::scanFolders({dir.filePath("here.ttf")}, depth).families, families);
    }

    void foldersThatCannotBeListed()
    {
        QTemporaryDir dir;
        writeFile(dir.filePath("good.ttf"), {});
        QVERIFY(QFile::link("self", dir.filePath("self")));
        QVERIFY(QFile::link("missing", dir.filePath("dangling")));
        QCOMPARE(::mkfifo(QFile::encodeName(dir.filePath("fifo")).constData(), 0644), 0);

        // A link loop cannot be resolved and a FIFO cannot be listed: one line each; a dangling link is a
        // missing folder, which is not an error.
        const QRegularExpression line("^Error reading fonts from Windows Fonts directory: .+");
        QTest::ignoreMessage(QtWarningMsg, line);
        QTest::ignoreMessage(QtWarningMsg, line);
        const QStringList folders{dir.filePath("self"), dir.filePath("dangling"), dir.filePath("fifo"),
                                  dir.path()};
        QCOMPARE(FontManager::scanFolders(folders).families, QStringList{"good"});
    }

    void manyEntriesThatAreNotFonts()
    {
        QTemporaryDir dir;
        const QByteArray base = QFile::encodeName(dir.path()) + '/';
        const char* patterns[] = {"note-%06d.txt", "face-%06d.ttc", "bitmap-%06d.fon", "%06d.ttf.bak",
                                  "ttf%06d"};
        for (int i = 0; i < 100000; ++i) {
            const QByteArray name = QString::asprintf(patterns[i % 5], i).toLatin1();
            QVERIFY2(createRaw(base + name, {}), name.constData());
        }
        for (const char* name : {"Zeta.ttf", "alpha.OTF", "mid.ttf"})
            writeFile(dir.filePath(name), {});
        QCOMPARE(scan(dir.path()), (QStringList{"Zeta", "alpha", "mid"}));
    }

    // The whole screen over such a folder: the scan and the loading of every listed file run off the
    // window's thread, the window keeps answering, the real fonts get their cards and the rest drop out.
    void windowKeepsAnsweringOverAHostileFolder()
    {
        QTemporaryDir dir;
        const QByteArray base = QFile::encodeName(dir.path()) + '/';
        for (int i = 0; i < 20000; ++i)
            QVERIFY(createRaw(base + QByteArray::number(i) + ".txt", {}));
        for (int i = 0; i < 1000; ++i)
            QVERIFY(createRaw(base + "Broken " + QByteArray::number(i) + ".ttf",
                              i % 2 ? randomBytes(2048, quint32(i)) : validHeaderOverGarbage(quint32(i))));
        QVERIFY(::mkfifo((base + "Pipe.otf").constData(), 0644) == 0);
        QVERIFY(QDir(dir.path()).mkdir("Folder.ttf"));
        QVERIFY(QFile::link("Loop.ttf", dir.filePath("Loop.ttf")));
        QFile sparse(dir.filePath("Huge.ttf"));
        QVERIFY(sparse.open(QIODevice::WriteOnly) && sparse.resize(qint64(2) << 30));
        sparse.close();
        QVERIFY(QFile::copy(dejaVu, dir.filePath("Real One.ttf")));
        QVERIFY(QFile::copy(dejaVu, dir.filePath("Real Two.otf")));

        QTemporaryDir documents;
        FakeDocumentsFolder folder(documents.path());
        FavoritesManager favorites(&folder);
        const FontManager fonts({dir.path()});
        // A thousand lines in the debug log, one for each file that is not a font: not printed here.
        QLoggingCategory::setFilterRules(QStringLiteral("glyphora.workspace.warning=false"));
        const auto restoreRules = qScopeGuard([] { QLoggingCategory::setFilterRules({}); });

        FontPreviewPage page(
            {.fontSource = [&](std::optional<FontCategory> category) { return fonts.getFonts(category); },
             .favoritesManager = &favorites,
             .defaultImageResource = ":/no-default-image.png"});
        page.resize(1280, 720);
        page.show();
        TickGapMeter meter;
        QTRY_VERIFY_WITH_TIMEOUT(!page.state().isLoading() && !page.state().isPreparingStyles(), 60000);
        QCOMPARE(page.state().fonts(), (QStringList{"Real One", "Real Two"}));
        QCOMPARE(page.state().failedFonts().size(), 1000 + 4);
        // Generous, for a busy machine: the bound is for a window that stops answering, not for speed.
        QVERIFY2(meter.longestGapMs() < 400, qPrintable(QStringLiteral("%1 ms").arg(meter.longestGapMs())));
        qInfo("Longest wait of the event loop while scanning and loading: %lld ms", meter.longestGapMs());
    }

    // Every listed name leads back to its own file: the path QFile is given opens the bytes written.
    void unusualNames_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QString>("family");
        const QString longAscii = QString(251, QLatin1Char('a'));
        const QString longKanji = QString(83, QChar(0x5b57)) + QStringLiteral("ab"); // 83 × 3 + 2 bytes
        QTest::newRow("emoji") << "😀 Grin 👩‍👩‍👧.ttf"
                               << "😀 Grin 👩‍👩‍👧";
        QTest::newRow("right to left") << "خط النسخ.otf"
                                       << "خط النسخ";
        QTest::newRow("mixed direction") << "Sans \u202efdp.ttf"
                                         << "Sans \u202efdp";
        QTest::newRow("combining marks") << "Cafe\u0301 Nai\u0308ve.ttf"
                                         << "Cafe\u0301 Nai\u0308ve";
        QTest::newRow("255 bytes ASCII") << longAscii + ".ttf" << longAscii;
        QTest::newRow("255 bytes UTF-8") << longKanji + ".ttf" << longKanji;
        QTest::newRow("control characters") << "line\nbreak\ttab.ttf"
                                            << "line\nbreak\ttab";
        QTest::newRow("double extension") << "Font.otf.TTF"
                                          << "Font.otf";
        QTest::newRow("hidden file") << "..ttf"
                                     << ".";
        QTest::newRow("spaces only") << "   .ttf"
                                     << "   ";
    }
    void unusualNames()
    {
        QFETCH(QString, fileName);
        QFETCH(QString, family);
        QCOMPARE(QFile::encodeName(fileName).size() <= 255, true);
        QTemporaryDir dir;
        writeFile(dir.filePath(fileName), fileName.toUtf8());
        const FontList fonts = FontManager::scanFolders({dir.path()});
        QCOMPARE(fonts.families, QStringList{family});
        QFile listed(fonts.files.value(family));
        QVERIFY(listed.open(QIODevice::ReadOnly));
        QCOMPARE(listed.readAll(), fileName.toUtf8());
    }

    // A bare extension names no family; an empty family would give a card without a name.
    void bareExtensionIsNotAFamily()
    {
        QTemporaryDir dir;
        for (const char* name : {".ttf", ".OTF", "a.ttf"})
            writeFile(dir.filePath(name), {});
        QCOMPARE(scan(dir.path()), QStringList{"a"});
    }

    // Qt turns bytes that are not UTF-8 into U+FFFD, and that string opens no file: "caf\xe9" and
    // "caf\xe8" would both become "caf�", a family whose file cannot be found. Such files are left out.
    void namesQtCannotOpenAreLeftOut()
    {
        QTemporaryDir dir;
        const QByteArray base = QFile::encodeName(dir.path()) + '/';
        const QByteArray raw[] = {"caf\xe9.ttf", "caf\xe8.ttf", "\xff\xfe.otf", "over\xc0\xaflong.ttf",
                                  "surrogate\xed\xa0\x80.ttf", "cut\xe5\xad.ttf",
                                  // Valid UTF-8, but Qt drops a leading byte-order mark: this would
                                  // pass for café.ttf.
                                  "\xef\xbb\xbf"
                                  "caf\xc3\xa9.ttf"};
        // QTemporaryDir cannot name these files either, so it could not remove them.
        const auto removeRaw = qScopeGuard([&] {
            for (const QByteArray& name : raw)
                ::unlink((base + name).constData());
        });
        for (const QByteArray& name : raw) {
            QVERIFY(!QFile::encodeName(QFile::decodeName(name)).startsWith(name));
            QVERIFY2(createRaw(base + name, name), name.toHex().constData());
        }
        writeFile(dir.filePath("café.ttf"), "valid");

        const FontList fonts = FontManager::scanFolders({dir.path()});
        QCOMPARE(fonts.families, QStringList{"café"});
        const QString path = fonts.files.value("café");
        QCOMPARE(QFile::encodeName(path), base + "caf\xc3\xa9.ttf");
        QFile listed(path);
        QVERIFY(listed.open(QIODevice::ReadOnly));
        QCOMPARE(listed.readAll(), QByteArray("valid"));
    }
};

GLYPHORA_TEST_MAIN(TestHostileFontFolders)
#include "tst_hostile_font_folders.moc"
