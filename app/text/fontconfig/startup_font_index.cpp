#include "startup_font_index.h"

#include "interface_face_rules.h"
#include "mapped_font_caches.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <tuple>

#include <fontconfig/fontconfig.h>

namespace {

// Lower-case letters and digits only, so "DejaVu Sans" names "DejaVuSans-Bold.ttf".
QString nameKey(QStringView name)
{
    QString key;
    key.reserve(name.size());
    for (const QChar c : name) {
        if (c.isLetterOrNumber())
            key += c.toLower();
    }
    return key;
}

bool suggestsJapanese(const QString& key)
{
    static const char* const hints[] = {"cjk", "jp", "japan", "gothic", "mincho", "ipa"};
    return std::any_of(std::begin(hints), std::end(hints),
                       [&key](const char* hint) { return key.contains(QLatin1String(hint)); });
}

} // namespace

QStringList StartupFontIndex::readingOrder(const QStringList& files, const QStringList& preferredFamilies,
                                           bool japanese)
{
    // A long list of preferences names ever rarer families; the first few decide.
    QStringList families;
    for (const QString& family : preferredFamilies) {
        const QString key = nameKey(family);
        if (key.size() >= 3 && !families.contains(key) && families.size() < 32)
            families.append(key);
    }
    struct Candidate {
        QString file;
        qsizetype family;
        qsizetype length;
        int part;
    };
    QList<Candidate> candidates;
    candidates.reserve(files.size());
    for (const QString& file : files) {
        const qsizetype start = file.lastIndexOf(QLatin1Char('/')) + 1;
        const qsizetype dot = file.lastIndexOf(QLatin1Char('.'));
        const QString key = nameKey(QStringView(file).mid(start, dot > start ? dot - start : -1));
        // The most specific family a file is named after: "Noto Sans CJK JP" over "Noto Sans".
        qsizetype family = families.size();
        for (qsizetype at = 0; at < families.size(); ++at) {
            if (key.contains(families[at]) &&
                (family == families.size() || families[at].size() > families[family].size()))
                family = at;
        }
        candidates.append({file, family, key.size(), japanese && suggestsJapanese(key) ? 1 : 2});
    }
    std::sort(candidates.begin(), candidates.end(), [](const Candidate& a, const Candidate& b) {
        return std::tie(a.family, a.length, a.file) < std::tie(b.family, b.length, b.file);
    });
    // The best family's regular and bold faces, not every weight and width it comes in.
    for (qsizetype at = 0; at < std::min<qsizetype>(candidates.size(), 4); ++at) {
        if (candidates[at].family == candidates.front().family && candidates[at].family < families.size())
            candidates[at].part = 0;
    }
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const Candidate& a, const Candidate& b) { return a.part < b.part; });
    QStringList order;
    order.reserve(candidates.size());
    for (const Candidate& candidate : std::as_const(candidates))
        order.append(candidate.file);
    return order;
}

namespace {

bool isJapanese(char32_t c)
{
    return (c >= 0x3000 && c <= 0x30FF) || (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0xFF00 && c <= 0xFFEF);
}

// The families the configuration prefers for sans-serif text in Japanese, the Latin ones among them.
QStringList preferredFamilies(FcConfig* config)
{
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>("sans-serif"));
    FcPatternAddString(pattern, FC_LANG, reinterpret_cast<const FcChar8*>("ja"));
    FcConfigSubstitute(config, pattern, FcMatchPattern);
    QStringList families;
    FcChar8* family = nullptr;
    for (int i = 0; FcPatternGetString(pattern, FC_FAMILY, i, &family) == FcResultMatch; ++i)
        families.append(QString::fromUtf8(reinterpret_cast<const char*>(family)));
    FcPatternDestroy(pattern);
    return families;
}

// The regular font files below a folder, by name: the listing gives each entry's type, so only links are
// looked up, as thousands of files take a while to stat, and nothing that could block (a FIFO) is read. Links
// to folders are not followed, so a loop of them costs nothing; fontconfig's own index finds their fonts.
void listFontFiles(const QString& folder, QStringList& files)
{
    namespace fs = std::filesystem;
    std::error_code error;
    fs::recursive_directory_iterator it(QFile::encodeName(folder).toStdString(),
                                        fs::directory_options::skip_permission_denied, error);
    for (const fs::recursive_directory_iterator end; !error && it != end; it.increment(error)) {
        const std::string& path = it->path().native();
        std::error_code typeError;
        if (path.size() < 4 || !it->is_regular_file(typeError))
            continue;
        std::string extension = path.substr(path.size() - 4);
        std::ranges::transform(extension, extension.begin(), [](unsigned char c) { return std::tolower(c); });
        if (extension == ".ttf" || extension == ".otf" || extension == ".ttc" || extension == ".otc")
            files.append(QFile::decodeName(QByteArray::fromStdString(path)));
    }
}

bool hasCache(FcConfig* config, const QString& folder)
{
    FcCache* cache = FcDirCacheLoad(reinterpret_cast<const FcChar8*>(QFile::encodeName(folder).constData()),
                                    config, nullptr);
    if (cache)
        FcDirCacheUnload(cache);
    return cache;
}

} // namespace

QStringList StartupFontIndex::folders(_FcConfig* config)
{
    QStringList folders;
    FcStrList* dirs = FcConfigGetFontDirs(config);
    if (!dirs)
        return folders;
    while (FcChar8* dir = FcStrListNext(dirs))
        folders << QFile::decodeName(reinterpret_cast<const char*>(dir));
    FcStrListDone(dirs);
    return folders;
}

bool StartupFontIndex::isCached(_FcConfig* config, QList<_FcCache*>& loaded)
{
    for (const QString& folder : folders(config)) {
        if (!QFileInfo(folder).isDir())
            continue;
        FcCache* cache = FcDirCacheLoad(
            reinterpret_cast<const FcChar8*>(QFile::encodeName(folder).constData()), config, nullptr);
        if (!cache)
            return false;
        loaded.append(cache);
    }
    // Loading checked every offset of the caches; the fonts are added from them later, maybe much later on
    // a thread behind the window's.
    MappedFontCaches::releaseResidentPages();
    return true;
}

_FcConfig* StartupFontIndex::load(const QString& interfaceText, int budgetMs)
{
    QElapsedTimer elapsed;
    elapsed.start();
    FcConfig* config = FcInitLoadConfig();
    if (!config)
        return nullptr;
    QStringList files;
    bool cachedFonts = false;
    for (const QString& folder : folders(config)) {
        if (!QFileInfo(folder).isDir())
            continue;
        // fontconfig reads a cached folder's fonts from its cache, and indexes only subfolders changed since.
        if (hasCache(config, folder)) {
            cachedFonts = true;
            FcConfigAppFontAddDir(config,
                                  reinterpret_cast<const FcChar8*>(QFile::encodeName(folder).constData()));
            continue;
        }
        listFontFiles(folder, files);
    }

    FcCharSet* left = FcCharSetCreate();
    bool japanese = false;
    for (char32_t character : interfaceText.toUcs4()) {
        if (character > 0x20) {
            FcCharSetAddChar(left, character);
            japanese = japanese || isJapanese(character);
        }
    }
    int counted = 0;
    // The characters alone are not enough: a dingbats face can claim the letters of a Latin text.
    bool plainText = false;
    const auto allCovered = [config, &left, &counted, &plainText] {
        const FcFontSet* set = FcConfigGetFonts(config, FcSetApplication);
        for (; set && counted < set->nfont; ++counted) {
            plainText = plainText || InterfaceFaceRules::isPlainText(set->fonts[counted]);
            FcCharSet* characters = nullptr;
            if (FcPatternGetCharSet(set->fonts[counted], FC_CHARSET, 0, &characters) == FcResultMatch) {
                FcCharSet* less = FcCharSetSubtract(left, characters);
                FcCharSetDestroy(left);
                left = less;
            }
        }
        return plainText && FcCharSetCount(left) == 0;
    };
    int read = 0;
    for (const QString& file : readingOrder(files, preferredFamilies(config), japanese)) {
        if ((read >= 2 || cachedFonts) && (allCovered() || elapsed.elapsed() >= budgetMs))
            break;
        if (FcConfigAppFontAddFile(config,
                                   reinterpret_cast<const FcChar8*>(QFile::encodeName(file).constData())))
            ++read;
    }
    FcCharSetDestroy(left);
    return config;
}
