#include "test_main.h"
#include "text/fontconfig/mapped_font_caches.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <fontconfig/fontconfig.h>

#include <memory>

namespace {

struct ConfigDeleter {
    void operator()(FcConfig* config) const { FcConfigDestroy(config); }
};
using Config = std::unique_ptr<FcConfig, ConfigDeleter>;

// A configuration of one font folder with a cache folder of its own, its fonts loaded.
Config loadedConfig(const QString& conf)
{
    Config config(FcConfigCreate());
    if (!FcConfigParseAndLoad(
            config.get(), reinterpret_cast<const FcChar8*>(QFile::encodeName(conf).constData()), FcTrue) ||
        !FcConfigBuildFonts(config.get()))
        return nullptr;
    return config;
}

// The resident kilobytes of the process's mappings of files in this folder, from the kernel's own count.
qint64 residentKilobytesIn(const QString& folder)
{
    QFile smaps(QStringLiteral("/proc/self/smaps"));
    if (!smaps.open(QIODevice::ReadOnly))
        return -1;
    qint64 resident = 0;
    bool inFolder = false;
    for (const QByteArray& line : smaps.readAll().split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        // A mapping's first line; one of no file (a thread's stack, the heap) has no sixth field and is none
        // of the folder's.
        if (fields.size() >= 5 && fields[0].contains('-') && !fields[0].endsWith(':'))
            inFolder = fields.size() >= 6 && QString::fromLocal8Bit(fields[5]).startsWith(folder);
        else if (inFolder && fields.size() >= 2 && fields[0] == "Rss:")
            resident += fields[1].toLongLong();
    }
    return resident;
}

QString fileOfMatch(FcConfig* config, char32_t character)
{
    FcPattern* pattern = FcPatternCreate();
    FcCharSet* characters = FcCharSetCreate();
    FcCharSetAddChar(characters, character);
    FcPatternAddCharSet(pattern, FC_CHARSET, characters);
    FcConfigSubstitute(config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(config, pattern, &result);
    FcChar8* file = nullptr;
    QString path;
    if (match && FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch)
        path = QFile::decodeName(reinterpret_cast<const char*>(file));
    if (match)
        FcPatternDestroy(match);
    FcCharSetDestroy(characters);
    FcPatternDestroy(pattern);
    return path;
}

} // namespace

// The pages of fontconfig's mapped cache files leave the resident memory, and the configuration that maps
// them answers as before.
class TestMappedFontCaches : public QObject {
    Q_OBJECT
private slots:
    void releasedCachesStillAnswer()
    {
        const QString sans = QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
        if (!QFile::exists(sans))
            QSKIP("DejaVu Sans is needed");
        QTemporaryDir dir;
        const QString fonts = dir.filePath(QStringLiteral("fonts"));
        const QString caches = dir.filePath(QStringLiteral("caches"));
        QVERIFY(QDir().mkpath(fonts));
        QVERIFY(QFile::copy(sans, fonts + QStringLiteral("/DejaVuSans.ttf")));
        QFile conf(dir.filePath(QStringLiteral("fonts.conf")));
        QVERIFY(conf.open(QIODevice::WriteOnly));
        conf.write(QStringLiteral("<?xml version=\"1.0\"?><fontconfig><dir>%1</dir><cachedir>%2</cachedir>"
                                  "</fontconfig>")
                       .arg(fonts, caches)
                       .toUtf8());
        conf.close();
        // The first load indexes the folder and writes its cache; the second maps that cache.
        QVERIFY(loadedConfig(conf.fileName()));
        const Config config = loadedConfig(conf.fileName());
        QVERIFY(config);
        QCOMPARE(fileOfMatch(config.get(), U'A'), fonts + QStringLiteral("/DejaVuSans.ttf"));
        QVERIFY(residentKilobytesIn(caches) > 0);

        QVERIFY(MappedFontCaches::releaseResidentPages() > 0);
        QCOMPARE(residentKilobytesIn(caches), 0);
        QCOMPARE(fileOfMatch(config.get(), U'A'), fonts + QStringLiteral("/DejaVuSans.ttf"));
    }
};

GLYPHORA_TEST_MAIN(TestMappedFontCaches)
#include "tst_mapped_font_caches.moc"
