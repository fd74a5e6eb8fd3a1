#include "font_manager.h"

#include "base/logging.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <QStandardPaths>
#include <QtConcurrent>

#include <algorithm>
#include <filesystem>

#ifdef GLYPHORA_HAVE_FONTCONFIG
#include <fontconfig/fontconfig.h>
#endif

namespace {

namespace fs = std::filesystem;

fs::path toPath(const QString& path)
{
#ifdef Q_OS_WIN
    return fs::path(path.toStdWString());
#else
    return fs::path(QFile::encodeName(path).toStdString());
#endif
}

QString fromPath(const fs::path& path)
{
#ifdef Q_OS_WIN
    return QString::fromStdWString(path.native());
#else
    return QFile::decodeName(QByteArray::fromStdString(path.native()));
#endif
}

// Whether Qt's name for an entry leads back to it. On Unix bytes that are not valid UTF-8 decode to U+FFFD
// and a leading byte-order mark is dropped: such a name opens no file, or another one.
bool namesEntry(const QString& fileName, [[maybe_unused]] const fs::path& path)
{
#ifdef Q_OS_WIN
    return true;
#else
    return QFile::encodeName(fileName) == QByteArray::fromStdString(path.filename().native());
#endif
}

// Adds the fonts among one folder's direct entries. Returns false after logging when the listing broke off.
// Entries are only named, never opened or followed: a FIFO, a huge file or a link loop costs nothing.
bool scanFolder(const QString& folder, QStringList& names, QHash<QString, QString>& files)
{
    std::error_code error;
    const fs::path dir = toPath(folder);
    auto fail = [&](const std::error_code& code) {
        qCWarning(lcFonts).noquote() << "Error reading fonts from Windows Fonts directory:"
                                     << QString::fromLocal8Bit(code.message().c_str());
        return false;
    };
    const bool exists = fs::exists(dir, error);
    if (error)
        return fail(error);
    if (!exists)
        return true;
    fs::directory_iterator it(dir, fs::directory_options::none, error);
    if (error)
        return fail(error);
    for (const fs::directory_iterator end; it != end; it.increment(error)) {
        if (error)
            return fail(error);
        const QString file = fromPath(it->path().filename());
        const QString name = FontManager::familyName(file);
        if (name.isEmpty())
            continue;
        if (!namesEntry(file, it->path())) {
            qCDebug(lcFonts).noquote() << "Skipped a font file whose name Qt cannot open in" << folder;
            continue;
        }
        if (!files.contains(name)) {
            names.append(name);
            files.insert(name, fromPath(it->path()));
        }
    }
    if (error)
        return fail(error);
    return true;
}

} // namespace

FontManager& FontManager::instance()
{
    static FontManager manager;
    return manager;
}

FontManager::FontManager() = default;

FontManager::FontManager(QStringList folders) : m_folders(std::move(folders)) {}

QFuture<FontList> FontManager::getFonts(std::optional<FontCategory> category) const
{
    const std::optional<QStringList> folders = m_folders;
    return QtConcurrent::run([folders, category] {
        return filterFonts(scanFolders(folders ? *folders : platformFontFolders()), category);
    });
}

FontList FontManager::scanFolders(const QStringList& folders)
{
    FontList result;
    for (const QString& folder : folders)
        scanFolder(folder, result.families, result.files);
    // QString's operator< compares UTF-16 code units, case-sensitively: "Zapf" before "arial".
    std::sort(result.families.begin(), result.families.end());
    return result;
}

QString FontManager::familyName(const QString& fileName)
{
    // Called for every entry of every font folder: a plain suffix test, no lower-cased copy or pattern.
    if (!fileName.endsWith(QLatin1String(".ttf"), Qt::CaseInsensitive) &&
        !fileName.endsWith(QLatin1String(".otf"), Qt::CaseInsensitive))
        return {};
    return fileName.chopped(4);
}

FontList FontManager::filterFonts(const FontList& fonts, std::optional<FontCategory> category)
{
    if (!category || *category == FontCategory::all)
        return fonts;
    const QString key = FontCategories::categoryKey(*category);
    FontList filtered;
    for (const QString& family : fonts.families) {
        if (guessFontCategory(family) == key) {
            filtered.families.append(family);
            filtered.files.insert(family, fonts.files.value(family));
        }
    }
    return filtered;
}

QString FontManager::guessFontCategory(const QString& family)
{
    struct Rule {
        const char16_t* keyword;
        const char* category;
    };
    static constexpr Rule rules[] = {
        {u"gothic", "sans-serif"}, {u"sans", "sans-serif"},   {u"ゴシック", "sans-serif"},
        {u"mincho", "serif"},      {u"serif", "serif"},       {u"明朝", "serif"},
        {u"mono", "monospace"},    {u"console", "monospace"}, {u"等幅", "monospace"},
    };
    const QString lower = family.toLower();
    for (const Rule& rule : rules) {
        if (lower.contains(QString::fromUtf16(rule.keyword)))
            return QString::fromLatin1(rule.category);
    }
    return QStringLiteral("other");
}

QStringList FontManager::platformFontFolders()
{
#if defined(Q_OS_WIN)
    QStringList folders;
    const QString windir = qEnvironmentVariable("WINDIR");
    if (!windir.isEmpty())
        folders << windir + QStringLiteral("\\Fonts");
    // Fonts a user installs without administrator rights land here.
    const QString localAppData = qEnvironmentVariable("LOCALAPPDATA");
    if (!localAppData.isEmpty())
        folders << localAppData + QStringLiteral("\\Microsoft\\Windows\\Fonts");
    return folders;
#elif defined(Q_OS_MACOS)
    return {QStringLiteral("/System/Library/Fonts"), QStringLiteral("/Library/Fonts"),
            QDir::homePath() + QStringLiteral("/Library/Fonts")};
#elif defined(GLYPHORA_HAVE_FONTCONFIG)
    QStringList folders;
    if (!FcInit())
        return folders;
    // The current configuration's folder list includes the subfolders found while indexing.
    FcStrList* dirs = FcConfigGetFontDirs(nullptr);
    if (!dirs)
        return folders;
    while (FcChar8* dir = FcStrListNext(dirs))
        folders << QFile::decodeName(reinterpret_cast<const char*>(dir));
    FcStrListDone(dirs);
    return folders;
#else
    return QStandardPaths::standardLocations(QStandardPaths::FontsLocation);
#endif
}
