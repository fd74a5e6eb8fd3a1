#include "favorites_manager.h"

#include "base/logging.h"
#include "documents_folder.h"
#include "platform_services.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSet>
#include <QtConcurrent>

#include <cerrno>
#include <cstring>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace {

// A favourites file this large was not written by us; reading it would stall the start.
constexpr qint64 maxFileSize = 16 * 1024 * 1024;
// QSaveFile's temporary file ("favorites.json.XXXXXX") stays behind when the writer is killed before
// commit(). A save takes milliseconds, so one this old belongs to no running instance.
constexpr qint64 staleTemporaryAge = 10 * 60;

// Moves a favourites file that could not be read out of the way, so the next save does not destroy it.
// Renaming needs no read access, so this works for an unreadable or huge file too.
void keepAside(const QString& path)
{
    QString copy = path + QStringLiteral(".unreadable");
    for (int n = 2; QFileInfo::exists(copy); ++n)
        copy = path + QStringLiteral(".unreadable-%1").arg(n);
    if (QFile::rename(path, copy))
        qCWarning(lcFavorites).noquote() << "Kept the unreadable favourites file as" << copy;
    else
        qCWarning(lcFavorites).noquote() << "Could not keep a copy of the unreadable favourites file" << path;
}

// Removes the temporary files of saves that never finished. Only old ones: a young one may belong to
// another running instance that is about to commit it.
void removeStaleTemporaries(const QString& folder)
{
    static const QRegularExpression temporary(
        QStringLiteral("^%1\\.[A-Za-z0-9]{6}$")
            .arg(QRegularExpression::escape(FavoritesManager::fileName())));
    const QDateTime limit = QDateTime::currentDateTimeUtc().addSecs(-staleTemporaryAge);
    const QFileInfoList entries = QDir(folder).entryInfoList(
        {FavoritesManager::fileName() + QStringLiteral(".*")}, QDir::Files | QDir::Hidden);
    for (const QFileInfo& entry : entries) {
        if (temporary.match(entry.fileName()).hasMatch() && entry.lastModified().toUTC() < limit)
            QFile::remove(entry.filePath());
    }
}

} // namespace

QByteArray FavoritesManager::encodeFavorites(const QStringList& favorites)
{
    QByteArray bytes = QJsonDocument(QJsonArray::fromStringList(favorites)).toJson(QJsonDocument::Compact);
    // Qt's reader drops U+FEFF written as UTF-8 at the start of a string, so a name beginning with it would
    // come back without it; escaped, it survives. Outside strings compact JSON has no such bytes.
    return bytes.replace("\xEF\xBB\xBF", "\\ufeff");
}

std::optional<QStringList> FavoritesManager::parseFavorites(const QByteArray& bytes, QString* error)
{
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &parseError);
    if (parseError.error != QJsonParseError::NoError || !document.isArray()) {
        if (error) {
            *error = parseError.error != QJsonParseError::NoError ? parseError.errorString()
                                                                  : QStringLiteral("not a JSON array");
        }
        return std::nullopt;
    }
    QStringList names;
    QSet<QString> seen;
    for (const QJsonValue& value : document.array()) {
        // A lone surrogate ("\ud800") names no file, and UTF-8 cannot write it back unchanged.
        const QString name = value.toString();
        if (value.isString() && name.isValidUtf16() && !seen.contains(name)) {
            seen.insert(name);
            names.append(name);
        }
    }
    return names;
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
    return m_favorites.contains(family);
}

QFuture<void> FavoritesManager::toggleFavorite(const QString& family)
{
    if (!m_favorites.removeOne(family))
        m_favorites.append(family);
    const quint64 generation = ++m_generation;
    return QtConcurrent::run(&m_saver,
                             [this, favorites = m_favorites, generation] { save(favorites, generation); });
}

QStringList FavoritesManager::sortByFavorites(const QStringList& fonts) const
{
    QStringList sorted;
    sorted.reserve(fonts.size());
    const QSet<QString> listed(fonts.begin(), fonts.end());
    for (const QString& favorite : m_favorites) {
        if (listed.contains(favorite))
            sorted.append(favorite);
    }
    const QSet<QString> favorites(m_favorites.begin(), m_favorites.end());
    for (const QString& family : fonts) {
        if (!favorites.contains(family))
            sorted.append(family);
    }
    return sorted;
}

void FavoritesManager::waitForSaves()
{
    m_saver.waitForDone();
}

void FavoritesManager::restore()
{
    QString error;
    const QString folder = documentsPath(&error);
    if (folder.isEmpty())
        return;
    removeStaleTemporaries(folder);
    const QString path = folder + QLatin1Char('/') + fileName();
    const QFileInfo info(path);
    if (!info.exists())
        return;
    // Never open anything but a regular file: a FIFO would block the start.
    if (!info.isFile()) {
        qCWarning(lcFavorites).noquote() << "Error reading favorites:" << path << "is not a regular file";
        return;
    }
    if (info.size() > maxFileSize) {
        qCWarning(lcFavorites).noquote() << "Error reading favorites:" << path << "is too large";
        keepAside(path);
        return;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        qCWarning(lcFavorites).noquote() << "Error reading favorites:" << file.errorString();
        keepAside(path);
        return;
    }
    const std::optional<QStringList> names = parseFavorites(file.readAll(), &error);
    file.close();
    if (!names) {
        qCWarning(lcFavorites).noquote() << "Error reading favorites:" << error;
        keepAside(path);
        return;
    }
    m_favorites = *names;
}

void FavoritesManager::save(const QStringList& favorites, quint64 generation)
{
    const QMutexLocker lock(&m_saveMutex);
    // A later toggle is queued behind this one and will write a newer set.
    if (generation != m_generation.load())
        return;
    auto fail = [](const QString& message) {
        qCWarning(lcFavorites).noquote() << "Error saving favorites:" << message;
    };
    QString error;
    const QString folder = documentsPath(&error);
    if (folder.isEmpty())
        return fail(error);
    if (!QDir().mkpath(folder))
        return fail(QStringLiteral("Cannot create the folder %1").arg(folder));
    QSaveFile file(folder + QLatin1Char('/') + fileName());
    if (QFileInfo(file.fileName()).isDir())
        return fail(QStringLiteral("%1 is a folder").arg(file.fileName()));
    // Unbuffered: QSaveFile (Qt 6.4) renames even when the flush inside commit() fails, which on a full
    // disk replaced the file with an empty one. A failed write() here makes commit() discard the file.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return fail(file.errorString());
    const QByteArray bytes = encodeFavorites(favorites);
    if (file.write(bytes) != bytes.size())
        return fail(file.errorString());
#ifdef Q_OS_UNIX
    // Some file systems report a full disk only when the data reaches it; commit() ignores that error.
    if (::fsync(file.handle()) != 0) {
        file.cancelWriting();
        return fail(QString::fromLocal8Bit(strerror(errno)));
    }
#endif
    if (!file.commit())
        return fail(file.errorString());
}
