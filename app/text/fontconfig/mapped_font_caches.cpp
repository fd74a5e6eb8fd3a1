#include "mapped_font_caches.h"

#include <QByteArray>
#include <QFile>

#include <sys/mman.h>

namespace {
// A cache file's name ends in ".cache-" and its format's version (fontconfig's FC_CACHE_SUFFIX).
bool isCacheFile(const QByteArray& path)
{
    const qsizetype suffix = path.lastIndexOf(".cache-");
    if (suffix < 0 || suffix + 7 == path.size())
        return false;
    for (qsizetype i = suffix + 7; i < path.size(); ++i) {
        if (path[i] < '0' || path[i] > '9')
            return false;
    }
    return true;
}
} // namespace

long long MappedFontCaches::releaseResidentPages()
{
    // /proc/self/maps: "start-end perms offset device inode path". fontconfig maps its caches read-only and
    // shared; only such mappings of files are let go, never memory of the process's own (a cache built in
    // memory for a folder without one lives on the heap).
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly))
        return 0;
    long long released = 0;
    for (const QByteArray& line : maps.readAll().split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() < 6 || fields[1] != "r--s" || fields[4] == "0" || !isCacheFile(fields[5]))
            continue;
        const QList<QByteArray> range = fields[0].split('-');
        bool startOk = false;
        bool endOk = false;
        const quintptr start = range.value(0).toULongLong(&startOk, 16);
        const quintptr end = range.value(1).toULongLong(&endOk, 16);
        if (!startOk || !endOk || end <= start)
            continue;
        // For a shared file mapping this drops the page table entries only: the next read maps the file's
        // page again from the system's cache, unchanged.
        if (madvise(reinterpret_cast<void*>(start), end - start, MADV_DONTNEED) == 0)
            released += (long long)(end - start);
    }
    return released;
}
