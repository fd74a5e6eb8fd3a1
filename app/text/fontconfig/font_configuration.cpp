#include "text/font_configuration.h"

#include "installed_fonts.h"
#include "interface_face_choice.h"
#include "interface_font_data.h"
#include "kept_interface_faces.h"
#include "mapped_font_caches.h"
#include "startup_font_index.h"
#include "text/thread_priority.h"

#include <fontconfig/fontconfig.h>

#include <memory>
#include <thread>

_FcConfig* FontConfiguration::installed()
{
    return InstalledFonts::instance().wait();
}

_FcConfig* FontConfiguration::installedIfReady()
{
    return InstalledFonts::instance().ifReady();
}

QStringList FontConfiguration::fontFolders()
{
    return InstalledFonts::instance().folders();
}

void FontConfiguration::releaseInstalledPages()
{
    MappedFontCaches::releaseResidentPages();
}

QList<FontConfiguration::Face> FontConfiguration::interfaceFaces(const QString& interfaceText)
{
    QList<Face> faces;
    for (FcPattern* pattern : InterfaceFaceChoice::interfacePatterns(installed(), interfaceText))
        faces.append(faceOf(pattern));
    return faces;
}

bool FontConfiguration::useInterfaceFontsOnly(const QString& interfaceText, const QString& memoPath)
{
    InstalledFonts& installedFonts = InstalledFonts::instance();
    if (!installedFonts.claim()) {
        FcConfig* full = installed();
        return full &&
               InterfaceFontData::useOnly(InterfaceFaceChoice::interfacePatterns(full, interfaceText, false));
    }
    FcConfig* unindexed = FcInitLoadConfig();
    if (!unindexed) {
        installedFonts.publish(nullptr);
        return false;
    }
    const QStringList folders = StartupFontIndex::folders(unindexed);
    installedFonts.setFolders(folders);
    const InterfaceFontMemo memo(memoPath);
    const QByteArray fingerprint =
        memo.path().isEmpty() ? QByteArray()
                              : KeptInterfaceFaces::interfaceFingerprint(unindexed, folders, interfaceText);

    bool folderChanged = false;
    const QList<FcPattern*> kept = KeptInterfaceFaces::keptPatterns(memo.read(fingerprint), folderChanged);
    if (!kept.isEmpty()) {
        // The installed fonts are loaded meanwhile, for fallback matching, behind the window's first cards:
        // a text that needs them waits for them, and the processor it leaves is theirs. After a font was
        // added or removed the kept faces still serve this start (choosing them anew among tens of thousands
        // of fonts would hold up the window), and are chosen anew behind it for the next one.
        std::thread([unindexed, &installedFonts, folderChanged, memo, fingerprint, interfaceText] {
            ThreadPriority::lowerCurrent(10);
            const QList<InterfaceFontMemo::Folder> before =
                folderChanged ? KeptInterfaceFaces::foldersNow(KeptInterfaceFaces::fontDirs(unindexed))
                              : QList<InterfaceFontMemo::Folder>();
            QList<FcCache*> caches;
            if (!StartupFontIndex::isCached(unindexed, caches)) {
                for (FcCache* cache : std::as_const(caches))
                    FcDirCacheUnload(cache);
                caches.clear();
                installedFonts.setIndexing();
            }
            FcConfig* full = installedFonts.load(unindexed, caches, folderChanged);
            if (!folderChanged)
                return;
            if (full)
                KeptInterfaceFaces::keepFaces(
                    memo, fingerprint, before, full,
                    InterfaceFaceChoice::interfacePatterns(full, interfaceText, false));
            // Choosing walked every installed font.
            MappedFontCaches::releaseResidentPages();
            installedFonts.doneKeeping();
        }).detach();
        const bool used = InterfaceFontData::useOnly(kept);
        for (FcPattern* pattern : kept)
            FcPatternDestroy(pattern);
        return used;
    }

    // Taken before the fonts are loaded, so that a folder changing meanwhile is found changed next time.
    const QList<InterfaceFontMemo::Folder> before =
        KeptInterfaceFaces::foldersNow(KeptInterfaceFaces::fontDirs(unindexed));
    FcConfig* full = nullptr;
    std::unique_ptr<FcConfig, ConfigDeleter> startup;
    QList<FcCache*> caches;
    const bool cached = StartupFontIndex::isCached(unindexed, caches);
    if (cached) {
        installedFonts.load(unindexed, caches, !fingerprint.isEmpty());
        full = installed();
    } else {
        for (FcCache* cache : std::as_const(caches))
            FcDirCacheUnload(cache);
        installedFonts.setIndexing();
        // Indexing every installed font takes seconds: the window does not wait for it.
        std::thread([unindexed, &installedFonts] {
            // Behind the window's first cards.
            ThreadPriority::lowerCurrent(10);
            installedFonts.load(unindexed, {});
        }).detach();
        startup.reset(StartupFontIndex::load(interfaceText));
        full = startup.get();
    }
    if (!full)
        return false;
    const QList<FcPattern*> patterns = InterfaceFaceChoice::interfacePatterns(full, interfaceText, false);
    // Kept between starts only for every installed font: the faces chosen before the index is built are a
    // stopgap. Written behind the window, since only the next start reads them.
    if (cached && !fingerprint.isEmpty()) {
        std::thread([&installedFonts, memo, fingerprint, before, full, patterns] {
            ThreadPriority::lowerCurrent(10);
            KeptInterfaceFaces::keepFaces(memo, fingerprint, before, full, patterns);
            // Choosing walked every installed font.
            MappedFontCaches::releaseResidentPages();
            installedFonts.doneKeeping();
        }).detach();
    }
    return InterfaceFontData::useOnly(patterns);
}
