#include "core/favorites_manager.h"

#include <QSet>

#include <cstdint>
#include <cstdlib>

// favorites.json is read back at every start, whatever a crash, a disk or a user left in it.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    QString error;
    bool dropped = false;
    const std::optional<QStringList> names = FavoritesManager::parseFavorites(bytes, &error, &dropped);
    if (!names) {
        // A refused file is logged with its reason.
        if (error.isEmpty())
            abort();
        return 0;
    }
    // Left-out entries are only ever told for a file that is not plain, valid JSON text of names.
    if (dropped && bytes.isValidUtf8() && !bytes.contains("\\u"))
        abort();
    if (QSet<QString>(names->begin(), names->end()).size() != names->size())
        abort();
    // What a save writes, the next start reads back unchanged.
    const std::optional<QStringList> again =
        FavoritesManager::parseFavorites(FavoritesManager::encodeFavorites(*names), nullptr);
    if (!again || *again != *names)
        abort();
    return 0;
}
