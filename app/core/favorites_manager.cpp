#include "favorites_manager.h"

#include "base/logging.h"
#include "documents_folder.h"
#include "durable_file.h"
#include "platform_services.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLockFile>
#include <QSet>
#include <QtConcurrent>

#include <algorithm>

namespace {

// A favourites file this large was not written by us; reading it would stall the start.
constexpr qint64 maxFileSize = 16 * 1024 * 1024;
// A save holds the lock for milliseconds. A lock left by a dead process on this machine is taken over at
// once; one this old belongs to a writer that died elsewhere (a shared folder).
constexpr int staleLockMs = 10 * 1000;
// Longer than 30 s: a writer killed while taking over a dead lock can leave QLockFile's own guard for that
// (".lock.rmlock") empty, and Qt takes such a guard over only once it is 30 s old.
constexpr int lockWaitMs = 35 * 1000;

// A favourites file that could not be read is moved out of the way, so the next save does not destroy it.
void keepAside(const QString& path)
{
    DurableFile::keepAside(path, lcFavorites, QStringLiteral("favourites file"));
}

// The length of the UTF-8 sequence at the start of bytes, or 0 when it is not one: a stray or cut-short
// sequence, an overlong form, a surrogate or a code point past U+10FFFF. As strict as Qt's JSON reader.
qsizetype utf8SequenceLength(const uchar* bytes, qsizetype available)
{
    const uchar lead = bytes[0];
    if (lead < 0x80)
        return 1;
    qsizetype length = 0;
    char32_t codePoint = 0;
    char32_t smallest = 0;
    if ((lead & 0xE0) == 0xC0) {
        length = 2, codePoint = lead & 0x1F, smallest = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, codePoint = lead & 0x0F, smallest = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, codePoint = lead & 0x07, smallest = 0x10000;
    } else {
        return 0;
    }
    if (available < length)
        return 0;
    for (qsizetype i = 1; i < length; ++i) {
        if ((bytes[i] & 0xC0) != 0x80)
            return 0;
        codePoint = (codePoint << 6) | (bytes[i] & 0x3F);
    }
    if (codePoint < smallest || codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF))
        return 0;
    return length;
}

// Qt's JSON reader refuses a whole document for one byte that is not UTF-8 (a name saved as Latin-1 by
// some other program). Each such byte becomes two escaped lone high surrogates instead: the string holding
// it then is not valid Unicode, whatever escape stands next to it, and only that entry is dropped.
QByteArray escapeInvalidUtf8(const QByteArray& bytes, bool* escaped)
{
    *escaped = false;
    const auto* data = reinterpret_cast<const uchar*>(bytes.constData());
    QByteArray out;
    qsizetype backslashes = 0;
    for (qsizetype i = 0; i < bytes.size();) {
        const qsizetype length = utf8SequenceLength(data + i, bytes.size() - i);
        if (length > 0) {
            backslashes = bytes[i] == '\\' ? backslashes + 1 : 0;
            if (*escaped)
                out.append(bytes.constData() + i, length);
            i += length;
            continue;
        }
        if (!*escaped) {
            out = bytes.left(i);
            *escaped = true;
        }
        // After an odd run of backslashes an escape is open: the marker completes it.
        out.append(backslashes % 2 == 1 ? "ud800\\ud800" : "\\ud800\\ud800");
        backslashes = 0;
        ++i;
    }
    return *escaped ? out : bytes;
}

// The entries of a favourites file worth writing again, in order: each name once, and every entry that is
// not a string. Strings that are not valid Unicode are left out and set *dropped. Nothing, with *error set,
// when the bytes are not a JSON array.
std::optional<QJsonArray> parseEntries(const QByteArray& bytes, QString* error, bool* dropped)
{
    bool escaped = false;
    const QByteArray readable = escapeInvalidUtf8(bytes, &escaped);
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(readable, &parseError);
    if (parseError.error != QJsonParseError::NoError || !document.isArray()) {
        if (error && parseError.error != QJsonParseError::NoError) {
            // The reason given is the file's own, not the escaped copy's.
            if (escaped)
                QJsonDocument::fromJson(bytes, &parseError);
            *error = parseError.errorString();
        } else if (error) {
            *error = QStringLiteral("not a JSON array");
        }
        return std::nullopt;
    }
    QJsonArray entries;
    QSet<QString> seen;
    bool anyDropped = false;
    for (const QJsonValue& value : document.array()) {
        if (!value.isString()) {
            entries.append(value);
            continue;
        }
        // A lone surrogate ("\ud800") names no file, and UTF-8 cannot write it back unchanged.
        const QString name = value.toString();
        if (!name.isValidUtf16())
            anyDropped = true;
        else if (!seen.contains(name)) {
            seen.insert(name);
            entries.append(name);
        }
    }
    if (dropped)
        *dropped = anyDropped;
    return entries;
}

QStringList namesIn(const QJsonArray& entries)
{
    QStringList names;
    for (const QJsonValue& value : entries) {
        if (value.isString())
            names.append(value.toString());
    }
    return names;
}

QByteArray encodeEntries(const QJsonArray& entries)
{
    QByteArray bytes = QJsonDocument(entries).toJson(QJsonDocument::Compact);
    // Qt's reader drops U+FEFF written as UTF-8 at the start of a string, so a name beginning with it would
    // come back without it; escaped, it survives. Outside strings compact JSON has no such bytes.
    return bytes.replace("\xEF\xBB\xBF", "\\ufeff");
}

// favorites.json as it is on disk now.
struct FileContents {
    enum class Status { missing, notAFile, unusable, read };
    Status status = Status::missing;
    QStringList names;
    // The file's entries as they will be written again: the names, each once, and entries of other kinds
    // (a later format's, a hand edit's) where they stood.
    QJsonArray entries;
    bool dropped = false; // strings that are not names were left out
    QString error;        // why the file is unusable
};

FileContents readFavoritesFile(const QString& path)
{
    FileContents contents;
    const QFileInfo info(path);
    if (!info.exists())
        return contents;
    // Never open anything but a regular file: a FIFO would block.
    if (!info.isFile()) {
        contents.status = FileContents::Status::notAFile;
        contents.error = QStringLiteral("%1 is not a regular file").arg(path);
        return contents;
    }
    contents.status = FileContents::Status::unusable;
    if (info.size() > maxFileSize) {
        contents.error = QStringLiteral("%1 is too large").arg(path);
        return contents;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        contents.error = file.errorString();
        return contents;
    }
    std::optional<QJsonArray> entries = parseEntries(file.readAll(), &contents.error, &contents.dropped);
    if (!entries)
        return contents;
    contents.status = FileContents::Status::read;
    contents.names = namesIn(*entries);
    contents.entries = std::move(*entries);
    if (contents.dropped)
        contents.error = QStringLiteral("entries that are not valid text were left out of %1").arg(path);
    return contents;
}

} // namespace

QByteArray FavoritesManager::encodeFavorites(const QStringList& favorites)
{
    return encodeEntries(QJsonArray::fromStringList(favorites));
}

std::optional<QStringList> FavoritesManager::parseFavorites(const QByteArray& bytes, QString* error,
                                                            bool* dropped)
{
    const std::optional<QJsonArray> entries = parseEntries(bytes, error, dropped);
    return entries ? std::optional<QStringList>(namesIn(*entries)) : std::nullopt;
}

FavoritesManager& FavoritesManager::instance()
{
    static FavoritesManager manager(nullptr);
    return manager;
}

FavoritesManager::FavoritesManager(const DocumentsFolder* documentsFolder)
    : m_documentsFolder(documentsFolder)
{
    m_saver.setMaxThreadCount(1);
    restore();
}

FavoritesManager::~FavoritesManager()
{
    waitForSaves();
}

QString FavoritesManager::documentsPath(QString* error) const
{
    const DocumentsFolder& folder =
        m_documentsFolder ? *m_documentsFolder : PlatformServices::instance().documentsFolder();
    return folder.path(error);
}

bool FavoritesManager::isFavorite(const QString& family) const
{
    const QMutexLocker lock(&m_mutex);
    return m_favorites.contains(family);
}

QStringList FavoritesManager::favorites() const
{
    const QMutexLocker lock(&m_mutex);
    return m_favorites;
}

QFuture<bool> FavoritesManager::toggleFavorite(const QString& family)
{
    {
        const QMutexLocker lock(&m_mutex);
        const bool add = !m_favorites.removeOne(family);
        if (add)
            m_favorites.append(family);
        m_pending.append({family, add});
    }
    return queueSave();
}

QFuture<bool> FavoritesManager::queueSave()
{
    const quint64 generation = ++m_generation;
    return QtConcurrent::run(&m_saver, [this, generation] {
        // A later toggle is queued behind this one and will take this one's change along.
        return generation != m_generation.load() || save();
    });
}

QStringList FavoritesManager::sortByFavorites(const QStringList& fonts) const
{
    const QStringList favorites = this->favorites();
    QStringList sorted;
    sorted.reserve(fonts.size());
    const QSet<QString> listed(fonts.begin(), fonts.end());
    for (const QString& favorite : favorites) {
        if (listed.contains(favorite))
            sorted.append(favorite);
    }
    const QSet<QString> marked(favorites.begin(), favorites.end());
    for (const QString& family : fonts) {
        if (!marked.contains(family))
            sorted.append(family);
    }
    return sorted;
}

void FavoritesManager::waitForSaves()
{
    m_saver.waitForDone();
}

bool FavoritesManager::takeDroppedEntriesNotice()
{
    return std::exchange(m_droppedEntriesNotice, false);
}

void FavoritesManager::restore()
{
    QString error;
    const QString folder = documentsPath(&error);
    if (folder.isEmpty())
        return;
    const QString path = folder + QLatin1Char('/') + fileName();
    const FileContents contents = readFavoritesFile(path);
    switch (contents.status) {
    case FileContents::Status::missing:
        return;
    case FileContents::Status::notAFile:
        qCWarning(lcFavorites).noquote() << "Error reading favorites:" << contents.error;
        return;
    case FileContents::Status::unusable:
        qCWarning(lcFavorites).noquote() << "Error reading favorites:" << contents.error;
        keepAside(path);
        return;
    case FileContents::Status::read:
        break;
    }
    m_favorites = contents.names;
    if (!contents.dropped)
        return;
    qCWarning(lcFavorites).noquote() << "Error reading favorites:" << contents.error;
    keepAside(path);
    m_droppedEntriesNotice = true;
    // The file is written again with the names that could be read, as if each was marked anew.
    for (const QString& name : contents.names)
        m_pending.append({name, true});
    queueSave();
}

QJsonArray FavoritesManager::applied(const QList<Change>& changes, QJsonArray entries)
{
    for (const Change& change : changes) {
        const auto at = std::find(entries.begin(), entries.end(), QJsonValue(change.family));
        if (!change.add && at != entries.end())
            entries.erase(at);
        else if (change.add && at == entries.end())
            entries.append(change.family);
    }
    return entries;
}

QStringList FavoritesManager::applied(const QList<Change>& changes, QStringList names)
{
    for (const Change& change : changes) {
        if (!change.add)
            names.removeOne(change.family);
        else if (!names.contains(change.family))
            names.append(change.family);
    }
    return names;
}

bool FavoritesManager::save()
{
    const QMutexLocker saveLock(&m_saveMutex);
    QList<Change> changes;
    QStringList known;
    {
        const QMutexLocker lock(&m_mutex);
        changes = m_pending;
        known = m_favorites;
    }
    // An earlier save took this toggle along.
    if (changes.isEmpty())
        return true;
    const qsizetype taken = changes.size();
    // The names of a file kept aside during this save, to be written again; pending if the save fails.
    QList<Change> recovered;
    auto fail = [&](const QString& message) {
        qCWarning(lcFavorites).noquote() << "Error saving favorites:" << message;
        if (!recovered.isEmpty()) {
            const QMutexLocker lock(&m_mutex);
            m_pending = recovered + m_pending;
        }
        return false;
    };
    QString error;
    const QString folder = documentsPath(&error);
    if (folder.isEmpty())
        return fail(error);
    if (!QDir().mkpath(folder))
        return fail(QStringLiteral("Cannot create the folder %1").arg(folder));
    const QString path = folder + QLatin1Char('/') + fileName();
    if (QFileInfo(path).isDir())
        return fail(QStringLiteral("%1 is a folder").arg(path));

    // Other windows save to the same file: the read, the change and the write happen under one lock.
    QLockFile fileLock(path + QStringLiteral(".lock"));
    fileLock.setStaleLockTime(staleLockMs);
    if (!fileLock.tryLock(lockWaitMs)) {
        return fail(fileLock.error() == QLockFile::LockFailedError
                        ? QStringLiteral("%1.lock is held by another instance").arg(path)
                        : QStringLiteral("Cannot create %1.lock").arg(path));
    }
    const FileContents current = readFavoritesFile(path);
    // Entries that are not names stay where they are: a later format's file survives a toggle here.
    QJsonArray entries;
    switch (current.status) {
    case FileContents::Status::missing:
        break;
    case FileContents::Status::notAFile:
        return fail(current.error);
    case FileContents::Status::unusable:
    case FileContents::Status::read:
        entries = current.entries;
        if (current.status == FileContents::Status::read && !current.dropped)
            break;
        // Changed behind this window into something that cannot be read whole: keep it, and write what
        // could be read (or, of nothing, this window's set) with this save's changes.
        qCWarning(lcFavorites).noquote() << "Error reading favorites:" << current.error;
        keepAside(path);
        for (const QString& name : current.dropped ? current.names : known)
            recovered.append({name, true});
        break;
    }
    entries = applied(recovered + changes, entries);

    if (const QString error = DurableFile::write(path, encodeEntries(entries)); !error.isEmpty())
        return fail(error);

    const QMutexLocker lock(&m_mutex);
    m_pending.remove(0, taken);
    m_favorites = applied(m_pending, namesIn(entries));
    return true;
}
