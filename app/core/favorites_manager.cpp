#include "favorites_manager.h"

#include "documents_folder.h"
#include "logging.h"
#include "platform_services.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSaveFile>
#include <QtConcurrent>

namespace {

// Compact JSON array with non-ASCII text written directly in UTF-8.
QByteArray encode(const QStringList& favorites)
{
    return QJsonDocument(QJsonArray::fromStringList(favorites)).toJson(QJsonDocument::Compact);
}

// Keeps a copy of a favourites file that could not be read, so the next save does not destroy it.
void keepAside(const QString& path)
{
    QString copy = path + QStringLiteral(".unreadable");
    for (int n = 2; QFileInfo::exists(copy); ++n)
        copy = path + QStringLiteral(".unreadable-%1").arg(n);
    if (QFile::copy(path, copy))
        qCWarning(lcFavorites).noquote() << "Kept the unreadable favourites file as" << copy;
    else
        qCWarning(lcFavorites).noquote() << "Could not keep a copy of the unreadable favourites file" << path;
}

} // namespace

FavoritesManager& FavoritesManager::instance()
{
    static FavoritesManager manager(nullptr);
    return manager;
}

FavoritesManager::FavoritesManager(const DocumentsFolder* documentsFolder) : m_documentsFolder(documentsFolder)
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
    return QtConcurrent::run(&m_saver, [this, favorites = m_favorites, generation] { save(favorites, generation); });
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
    const QString path = folder + QLatin1Char('/') + fileName();
    const QFileInfo info(path);
    if (!info.exists())
        return;
    // Never open anything but a regular file: a FIFO would block the start.
    if (!info.isFile()) {
        qCWarning(lcFavorites).noquote() << "Error reading favorites:" << path << "is not a regular file";
        return;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        qCWarning(lcFavorites).noquote() << "Error reading favorites:" << file.errorString();
        return;
    }
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &parseError);
    if (parseError.error != QJsonParseError::NoError || !document.isArray()) {
        qCWarning(lcFavorites).noquote()
            << "Error reading favorites:"
            << (parseError.error != QJsonParseError::NoError ? parseError.errorString()
                                                             : QStringLiteral("not a JSON array"));
        keepAside(path);
        return;
    }
    for (const QJsonValue& value : document.array()) {
        if (value.isString() && !m_favorites.contains(value.toString()))
            m_favorites.append(value.toString());
    }
}

void FavoritesManager::save(const QStringList& favorites, quint64 generation)
{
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
    if (!file.open(QIODevice::WriteOnly))
        return fail(file.errorString());
    const QByteArray bytes = encode(favorites);
    if (file.write(bytes) != bytes.size())
        return fail(file.errorString());
    if (!file.commit())
        return fail(file.errorString());
}
