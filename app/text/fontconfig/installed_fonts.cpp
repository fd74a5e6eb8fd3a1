#include "installed_fonts.h"

#include "mapped_font_caches.h"

FcConfig* InstalledFonts::load(FcConfig* config, const QList<FcCache*>& caches, bool keeping)
{
    const bool built = FcConfigBuildFonts(config);
    for (FcCache* cache : caches)
        FcDirCacheUnload(cache);
    if (!built)
        FcConfigDestroy(config);
    else
        MappedFontCaches::releaseResidentPages();
    publish(built ? config : nullptr, keeping);
    return built ? config : nullptr;
}
