#pragma once

#include <QString>

#include <functional>

// Installs font files for the current user, without administrator rights: into $XDG_DATA_HOME/fonts
// (~/.local/share/fonts) where fontconfig looks, ~/Library/Fonts on the Mac, and on Windows through the
// registration the host puts in (the per-user fonts folder, the registry and a font change broadcast).
class FontInstaller final {
public:
    // Copies a file into the folder and registers it; false with *error set when it could not.
    using PlatformInstall = std::function<bool(const QString& file, QString* error)>;

    // The folder this user's fonts are installed in.
    static QString userFontFolder();
    // Where the file lands in the folder: the same name.
    static QString targetPath(const QString& file, const QString& folder = userFontFolder());
    // Whether a file of that name is installed in the folder already.
    static bool isInstalled(const QString& file, const QString& folder = userFontFolder());

    // Copies the file into the folder (made when missing) under a temporary name, then renames it over
    // the target, so a failed copy (a read-only folder, a full disk) leaves nothing half-written. Returns
    // why it failed, empty on success.
    static QString copyInto(const QString& file, const QString& folder);
    // Installs for this user through the platform's registration when there is one, else copyInto().
    // Blocks: call it off the UI thread. Returns why it failed, empty on success.
    static QString install(const QString& file);

    // Set once at start by the host on platforms that register fonts (Windows).
    static void setPlatformInstall(PlatformInstall install);
};
