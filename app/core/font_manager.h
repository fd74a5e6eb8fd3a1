#pragma once

#include "models/font_category.h"

#include <QFuture>
#include <QHash>
#include <QStringList>

#include <optional>

// The installed families, named after their files, with the file each name came from.
struct FontList {
    // Sorted by UTF-16 code units, without duplicates.
    QStringList families;
    // Family name -> path of the first file that gave it, in scan order.
    QHash<QString, QString> files;
    // The face of its file a family is drawn from, for the faces of collections; 0 when not listed.
    QHash<QString, int> faces;
    // The collection files (".ttc", ".otc") the scan came across, unopened, in scan order.
    QStringList collections;
};

// Lists the font files in the platform's font folders. One per process; holds no state between calls.
class FontManager final {
public:
    // How far below a font folder fonts are looked for. Windows lists the fonts folders' direct entries
    // only; fontconfig, and the Mac's font folders, take fonts from subfolders at any depth.
    enum class FolderDepth { directEntries, withSubfolders };
#ifdef Q_OS_WIN
    static constexpr FolderDepth platformFolderDepth = FolderDepth::directEntries;
#else
    static constexpr FolderDepth platformFolderDepth = FolderDepth::withSubfolders;
#endif

    static FontManager& instance();

    // Starts scanning the platform's folders now, on a worker, for the first getFonts() of the platform's
    // folders to take: the program calls it before anything else, so the scan overlaps the start-up's own
    // work instead of following it. Later calls scan anew.
    void scanAhead();

    // A manager that scans the given folders instead of the platform's (tests).
    explicit FontManager(QStringList folders);

    // Scans the folders anew off the UI thread; never fails because of a folder. No category or `all`
    // gives every family, any other only those whose guessed category string equals its key.
    QFuture<FontList> getFonts(std::optional<FontCategory> category = std::nullopt) const;

    // The scan itself: the entries of each folder (and of its subfolders, each folder once however many
    // links lead to it), ".ttf"/".otf" by lower-cased path, extension removed. Entries are named, never
    // opened; only folders are followed. A file whose name Qt cannot turn back into its path (on Unix, bytes
    // that are not UTF-8) is left out, so every listed file opens through FontList::files.
    static FontList scanFolders(const QStringList& folders, FolderDepth depth = platformFolderDepth);
    // The folders a scan of these reads, each once, in the order it reads them; missing and unreadable
    // ones are left out.
    static QStringList folderTree(const QStringList& folders, FolderDepth depth = platformFolderDepth);
    static FontList filterFonts(const FontList& fonts, std::optional<FontCategory> category);
    // The folders fonts are installed in on this platform, in search order.
    static QStringList platformFontFolders();

private:
    FontManager();

    std::optional<QStringList> m_folders;
    // The scan started by scanAhead() until getFonts() takes it; used on the thread that started it.
    mutable std::optional<QFuture<FontList>> m_scanAhead;
};
