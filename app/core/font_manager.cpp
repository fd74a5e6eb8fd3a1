#include "font_manager.h"

#include "base/logging.h"
#include "font_file_names.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <QStandardPaths>
#include <QtConcurrent>

#include <algorithm>
#include <deque>
#include <filesystem>
#include <set>
#include <string_view>
#include <vector>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

#ifdef GLYPHORA_HAVE_FONTCONFIG
#include "text/font_configuration.h"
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
// and a leading byte-order mark is dropped: such a name opens no file, or another one. A name of ASCII
// bytes alone, nearly every font file's, always does.
bool namesEntry(const QString& fileName, [[maybe_unused]] std::string_view name)
{
#ifdef Q_OS_WIN
    return true;
#else
    if (std::all_of(name.begin(), name.end(), [](char c) { return uchar(c) < 0x80; }))
        return true;
    return QFile::encodeName(fileName) == QByteArrayView(name.data(), qsizetype(name.size()));
#endif
}

void logListingError(const std::error_code& code)
{
    qCWarning(lcFonts).noquote() << "Error reading fonts from Windows Fonts directory:"
                                 << QString::fromLocal8Bit(code.message().c_str());
}

// Walks font folders: each folder's direct entries, and with subfolders every folder below them, each
// folder once however many links lead to it. Entries are only named, never opened: a FIFO, a huge file or a
// link loop costs nothing. Only folders are followed, links to folders included, as fontconfig does.
class FolderWalk {
public:
    // fonts: where the fonts found go; none to list the folders only.
    FolderWalk(FontManager::FolderDepth depth, FontList* fonts) : m_depth(depth), m_fonts(fonts) {}

    void walk(const QString& root)
    {
        std::error_code error;
        const fs::path dir = toPath(root);
        const bool exists = fs::exists(dir, error);
        if (error)
            return logListingError(error);
        if (!exists)
            return;
        std::deque<fs::path> waiting{dir};
        while (!waiting.empty()) {
            const fs::path next = std::move(waiting.front());
            waiting.pop_front();
            if (firstVisit(next))
                list(next, waiting);
        }
    }

    // Every folder listed, in the order they were read.
    const QStringList& folders() const { return m_folders; }

    // Gives the fonts found their families, each from the first file that names it, in scan order: one pass
    // over a table made at its final size, rather than a lookup per entry into a table that keeps growing.
    void nameFamilies()
    {
        m_fonts->families.reserve(m_fonts->families.size() + qsizetype(m_found.size()));
        m_fonts->files.reserve(m_fonts->files.size() + qsizetype(m_found.size()));
        for (auto& [family, path] : m_found) {
            QString& file = m_fonts->files[family];
            if (file.isNull()) {
                file = std::move(path);
                m_fonts->families.append(std::move(family));
            }
        }
        m_found = {};
    }

private:
    bool firstVisit(const fs::path& dir)
    {
#ifdef Q_OS_UNIX
        // A folder is known by its device and inode, so neither links nor bind mounts make a cycle.
        struct stat info;
        if (::stat(dir.c_str(), &info) != 0)
            return true; // the listing reports why it cannot be read
        return m_seen.insert({quint64(info.st_dev), quint64(info.st_ino)}).second;
#else
        std::error_code error;
        const fs::path canonical = fs::canonical(dir, error);
        return m_seenPaths.insert(fromPath(error ? dir : canonical)).second;
#endif
    }

    // Adds the fonts among one folder's direct entries, and queues its subfolders. Logs one line when the
    // listing breaks off and keeps what it read.
    void list(const fs::path& dir, std::deque<fs::path>& subfolders)
    {
        std::error_code error;
        fs::directory_iterator it(dir, fs::directory_options::none, error);
        if (error)
            return logListingError(error);
        m_folders.append(QDir::cleanPath(fromPath(dir)));
        // The folder's part of its entries' paths, decoded once: appending the empty path adds the separator.
        const QString prefix = fromPath(dir / fs::path());
        for (const fs::directory_iterator end; it != end; it.increment(error)) {
            if (error)
                break;
            // The entry's type comes with the listing; only links are looked up, and an error (a dangling
            // link, a loop) just means the entry is no folder.
            std::error_code typeError;
            if (m_depth == FontManager::FolderDepth::withSubfolders && it->is_directory(typeError))
                subfolders.push_back(it->path());
            if (m_fonts)
                addFont(*it, dir, prefix);
        }
        if (error)
            logListingError(error);
    }

    void addFont(const fs::directory_entry& entry, const fs::path& dir, const QString& prefix)
    {
#ifdef Q_OS_WIN
        const QString file = fromPath(entry.path().filename());
        const std::string_view name;
#else
        const std::string& native = entry.path().native();
        const std::string_view name = std::string_view(native).substr(native.rfind('/') + 1);
        const QString file = QString::fromLocal8Bit(QByteArrayView(name.data(), qsizetype(name.size())));
#endif
        const QString family = FontFileNames::familyName(file);
        const bool collection = family.isEmpty() && FontFileNames::isCollection(file);
        if (family.isEmpty() && !collection)
            return;
        if (!namesEntry(file, name)) {
            qCDebug(lcFonts).noquote() << "Skipped a font file whose name Qt cannot open in" << fromPath(dir);
            return;
        }
        if (collection)
            m_fonts->collections.append(prefix + file);
        else
            m_found.push_back({family, prefix + file});
    }

    FontManager::FolderDepth m_depth;
    FontList* m_fonts;
    // The fonts found so far: family, path.
    std::vector<std::pair<QString, QString>> m_found;
    QStringList m_folders;
#ifdef Q_OS_UNIX
    std::set<std::pair<quint64, quint64>> m_seen;
#else
    QSet<QString> m_seenPaths;
#endif
};

} // namespace

FontManager& FontManager::instance()
{
    static FontManager manager;
    return manager;
}

FontManager::FontManager() = default;

FontManager::FontManager(QStringList folders) : m_folders(std::move(folders)) {}

void FontManager::scanAhead()
{
    if (!m_folders && !m_scanAhead)
        m_scanAhead = QtConcurrent::run([] { return scanFolders(platformFontFolders()); });
}

QFuture<FontList> FontManager::getFonts(std::optional<FontCategory> category) const
{
    if (m_scanAhead) {
        const QFuture<FontList> scan = *std::exchange(m_scanAhead, std::nullopt);
        return QtConcurrent::run([scan, category] { return filterFonts(scan.result(), category); });
    }
    const std::optional<QStringList> folders = m_folders;
    return QtConcurrent::run([folders, category] {
        return filterFonts(scanFolders(folders ? *folders : platformFontFolders()), category);
    });
}

FontList FontManager::scanFolders(const QStringList& folders, FolderDepth depth)
{
    FontList result;
    FolderWalk walk(depth, &result);
    for (const QString& folder : folders)
        walk.walk(folder);
    walk.nameFamilies();
    // QString's operator< compares UTF-16 code units, case-sensitively: "Zapf" before "arial".
    std::sort(result.families.begin(), result.families.end());
    return result;
}

QStringList FontManager::folderTree(const QStringList& folders, FolderDepth depth)
{
    FolderWalk walk(depth, nullptr);
    for (const QString& folder : folders)
        walk.walk(folder);
    return walk.folders();
}

FontList FontManager::filterFonts(const FontList& fonts, std::optional<FontCategory> category)
{
    if (!category || *category == FontCategory::all)
        return fonts;
    const QString key = FontCategories::categoryKey(*category);
    FontList filtered;
    filtered.collections = fonts.collections;
    for (const QString& family : fonts.families) {
        if (FontFileNames::guessCategory(family) == key) {
            filtered.families.append(family);
            filtered.files.insert(family, fonts.files.value(family));
        }
    }
    return filtered;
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
    // The configuration's folders without indexing a font: the scan walks their subfolders itself, and the
    // current configuration holds the interface's fonts only.
    return FontConfiguration::fontFolders();
#else
    return QStandardPaths::standardLocations(QStandardPaths::FontsLocation);
#endif
}
