/*
 * Holds the user's collections as a map in memory and saves edits to a JSON file shared between
 * processes. Each editing method checks its names, then passes a lambda to change(), which takes
 * the lock, reads the file anew, runs the lambda on the raw JSON object and writes that object
 * back. The map is a filtered view made by collectionsIn(), so entries it leaves out still survive
 * a save. reload() reads without the lock. Errors travel as strings, where an empty one means
 * success.
 */
#include "collection_store.h"

#include "base/logging.h"
#include "durable_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLockFile>
#include <QStandardPaths>

namespace {

// A collections file this large was not written by us; reading it would stall the start.
constexpr qint64 maxFileSize = 16 * 1024 * 1024;
// As for favourites: a save holds the lock for milliseconds; a dead writer's lock is taken over.
constexpr int staleLockMs = 10 * 1000;
// Longer than the stale time, so a lock left by a crashed writer expires within one wait. The
// calling thread is blocked meanwhile.
constexpr int lockWaitMs = 35 * 1000;

// Moves a file that could not be read out of the way, so the next save does not destroy it. Renaming needs
// no read access, so this works for an unreadable or huge file too.
QString keepAside(const QString& path)
{
    QString copy = path + QStringLiteral(".unreadable");
    // Takes the first free name: with .unreadable and .unreadable-2 present, the copy becomes
    // .unreadable-3. exists() follows links and is false for a dangling one, hence the separate
    // link test.
    for (int n = 2; QFileInfo::exists(copy) || QFileInfo(copy).isSymLink(); ++n)
        copy = path + QStringLiteral(".unreadable-%1").arg(n);
    if (!QFile::rename(path, copy)) {
        qCWarning(lcWorkspace).noquote()
            << "Could not keep a copy of the unreadable collections file" << path;
        return {};
    }
    qCWarning(lcWorkspace).noquote() << "Kept the unreadable collections file as" << copy;
    return copy;
}

bool isName(const QString& name)
{
    // A lone surrogate has no UTF-8 form and could not be saved. Only the test trims: a name keeps
    // its outer spaces.
    return !name.trimmed().isEmpty() && name.isValidUtf16();
}

QByteArray encode(const QJsonObject& object)
{
    // JSON outside strings is ASCII, so the three bytes replaced below can only stand inside a
    // string, where the escape is valid.
    QByteArray bytes = QJsonDocument(object).toJson(QJsonDocument::Indented);
    // Qt's reader drops U+FEFF written as UTF-8 at the start of a string; escaped, it survives.
    return bytes.replace("\xEF\xBB\xBF", "\\ufeff");
}

} // namespace

struct CollectionStore::Read {
    // change() acts on the status: missing starts from an empty object, notAFile stops with
    // nothing touched, unusable moves the file aside, read edits what was found. Only notAFile and
    // unusable carry an error.
    enum class Status { missing, notAFile, unusable, read };
    Status status = Status::missing;
    QJsonObject object;
    QString error;
};

CollectionStore::CollectionStore(QString path) : m_path(std::move(path))
{
    if (const QString error = reload(); !error.isEmpty())
        qCWarning(lcWorkspace).noquote() << "Error reading collections:" << error;
}

QString CollectionStore::defaultPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation) +
           QStringLiteral("/collections.json");
}

QMap<QString, QStringList> CollectionStore::collectionsIn(const QJsonObject& object)
{
    QMap<QString, QStringList> collections;
    for (auto it = object.begin(); it != object.end(); ++it) {
        if (!it.value().isArray() || !isName(it.key()))
            continue;
        QStringList families;
        for (const QJsonValue& value : it.value().toArray()) {
            const QString family = value.toString();
            // toString() gives an empty string for a number or an object, so isString() keeps
            // those from appearing as a nameless family. Repeats keep their first place: A, 3, A,
            // B becomes A, B.
            if (value.isString() && family.isValidUtf16() && !families.contains(family))
                families.append(family);
        }
        collections.insert(it.key(), families);
    }
    return collections;
}

CollectionStore::Read CollectionStore::read() const
{
    Read contents;
    const QFileInfo info(m_path);
    if (!info.exists())
        return contents;
    // Never open anything but a regular file (a link is followed to one): a FIFO would block.
    if (!info.isFile()) {
        contents.status = Read::Status::notAFile;
        contents.error = QStringLiteral("%1 is not a regular file").arg(m_path);
        return contents;
    }
    // Set before the checks below so that each early return reports it. An empty file ends here
    // too, as it holds no JSON object.
    contents.status = Read::Status::unusable;
    if (info.size() > maxFileSize) {
        contents.error = QStringLiteral("%1 is too large").arg(m_path);
        return contents;
    }
    QFile file(m_path);
    if (!file.open(QIODevice::ReadOnly)) {
        contents.error = file.errorString();
        return contents;
    }
    // Bytes that are not UTF-8 make Qt refuse the whole document: the file is then kept aside whole.
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &parseError);
    if (parseError.error != QJsonParseError::NoError || !document.isObject()) {
        contents.error = QStringLiteral("%1: %2").arg(m_path, parseError.error != QJsonParseError::NoError
                                                                  ? parseError.errorString()
                                                                  : QStringLiteral("not a JSON object"));
        return contents;
    }
    contents.status = Read::Status::read;
    contents.object = document.object();
    return contents;
}

QString CollectionStore::reload()
{
    const Read contents = read();
    // After any other status the map keeps what it had, which change() writes out if it has to set
    // an unusable file aside.
    if (contents.status == Read::Status::read)
        m_collections = collectionsIn(contents.object);
    else if (contents.status == Read::Status::missing)
        m_collections.clear();
    return contents.error;
}

QString CollectionStore::create(const QString& name)
{
    if (!isName(name))
        return QStringLiteral("a collection needs a name");
    return change([&](QJsonObject& object) {
        // Tested on the raw object: a key whose value is not an array is absent from collections()
        // but still blocks the name, so that value is not overwritten.
        if (object.contains(name))
            return QStringLiteral("a collection named %1 exists already").arg(name);
        object.insert(name, QJsonArray());
        return QString();
    });
}

QString CollectionStore::rename(const QString& from, const QString& to)
{
    if (!isName(to))
        return QStringLiteral("a collection needs a name");
    // Without this, the test for an existing target would refuse a rename to the same name.
    if (from == to)
        return {};
    return change([&](QJsonObject& object) {
        if (!object.contains(from))
            return QStringLiteral("there is no collection named %1").arg(from);
        if (object.contains(to))
            return QStringLiteral("a collection named %1 exists already").arg(to);
        // The raw value moves as it is, including entries collectionsIn() would skip.
        object.insert(to, object.take(from));
        return QString();
    });
}

QString CollectionStore::remove(const QString& name)
{
    return change([&](QJsonObject& object) {
        object.remove(name);
        return QString();
    });
}

QString CollectionStore::add(const QString& name, const QStringList& families)
{
    if (!isName(name))
        return QStringLiteral("a collection needs a name");
    return change([&](QJsonObject& object) {
        const QJsonValue value = object.value(name);
        // A missing key is undefined and becomes an empty array below, so adding to an unknown
        // name creates it.
        if (!value.isUndefined() && !value.isArray())
            return QStringLiteral("%1 in %2 is not a list of families").arg(name, m_path);
        QJsonArray entries = value.toArray();
        for (const QString& family : families) {
            if (!entries.contains(family))
                entries.append(family);
        }
        object.insert(name, entries);
        return QString();
    });
}

QString CollectionStore::removeFamilies(const QString& name, const QStringList& families)
{
    return change([&](QJsonObject& object) {
        const QJsonValue value = object.value(name);
        if (!value.isArray())
            return QString();
        QJsonArray entries = value.toArray();
        // Runs backwards so that a removal does not shift entries still to be visited; repeated
        // entries all go.
        for (qsizetype i = entries.size() - 1; i >= 0; --i) {
            if (entries.at(i).isString() && families.contains(entries.at(i).toString()))
                entries.removeAt(i);
        }
        object.insert(name, entries);
        return QString();
    });
}

QString CollectionStore::change(const std::function<QString(QJsonObject&)>& edit)
{
    // The folder comes first because the lock file is created in it. The lock's destructor
    // releases it on every return.
    const QString folder = QFileInfo(m_path).absolutePath();
    if (!QDir().mkpath(folder))
        return QStringLiteral("Cannot create the folder %1").arg(folder);
    // Other windows save to the same file: the read, the change and the write happen under one lock.
    QLockFile lock(m_path + QStringLiteral(".lock"));
    lock.setStaleLockTime(staleLockMs);
    if (!lock.tryLock(lockWaitMs)) {
        return lock.error() == QLockFile::LockFailedError
                   ? QStringLiteral("%1.lock is held by another instance").arg(m_path)
                   : QStringLiteral("Cannot create %1.lock").arg(m_path);
    }
    const Read current = read();
    QJsonObject object;
    QString notice;
    switch (current.status) {
    case Read::Status::missing:
        break;
    case Read::Status::notAFile:
        return current.error;
    case Read::Status::unusable: {
        // Kept whole under another name; this window's collections are written in its place.
        const QString copy = keepAside(m_path);
        if (copy.isEmpty())
            return QStringLiteral("%1, and it could not be kept aside").arg(current.error);
        for (auto it = m_collections.cbegin(); it != m_collections.cend(); ++it)
            object.insert(it.key(), QJsonArray::fromStringList(it.value()));
        notice = QStringLiteral("%1 could not be read and was kept as %2").arg(m_path, copy);
        break;
    }
    case Read::Status::read:
        object = current.object;
        break;
    }
    // A refusal still refreshes the map with what was read: if another window has just created the
    // same name, it now shows here.
    if (const QString refused = edit(object); !refused.isEmpty()) {
        m_collections = collectionsIn(object);
        return refused;
    }
    // A failed write returns before the map is touched, so the edit does not appear in memory
    // either.
    if (const QString error = DurableFile::write(m_path, encode(object)); !error.isEmpty())
        return QStringLiteral("Could not write %1: %2").arg(m_path, error);
    m_collections = collectionsIn(object);
    if (!notice.isEmpty()) {
        qCWarning(lcWorkspace).noquote() << notice;
        m_notice = notice;
    }
    return {};
}
