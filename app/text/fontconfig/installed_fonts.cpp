#include "installed_fonts.h"

#include "mapped_font_caches.h"

#include <cerrno>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace {

// Indexing the installed fonts builds every font's pattern in memory before the caches are written: at its
// peak several times the cache files' size (350 MB more than a start from the caches at 20,000 fonts) in the
// process that does it. fontconfig's own tool does the same work in a process of its own, with the same
// configuration (the environment is inherited), at the calling thread's priority; the caches it writes are
// then mapped like those of any other start. Without the tool the fonts are indexed here, as before.
bool indexInHelper()
{
    char program[] = "fc-cache";
    char* arguments[] = {program, nullptr};
    posix_spawn_file_actions_t actions;
    if (posix_spawn_file_actions_init(&actions) != 0)
        return false;
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t child = 0;
    const int spawned = posix_spawnp(&child, program, &actions, nullptr, arguments, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return false;
    int status = 0;
    while (waitpid(child, &status, 0) < 0) {
        if (errno != EINTR)
            return false;
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

} // namespace

FcConfig* InstalledFonts::load(FcConfig* config, const QList<FcCache*>& caches, bool keeping)
{
    // No caches given: some folder has none, or one out of date.
    if (caches.isEmpty())
        indexInHelper();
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
