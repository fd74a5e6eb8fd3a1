#include "font_index_cache.h"

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QSaveFile>

namespace {

Q_LOGGING_CATEGORY(lcIndex, "glyphora.index")

constexpr quint32 magic = 0x47464958; // "GFIX"
// Raised whenever what a face record holds, or how a field is read, changes.
constexpr quint32 version = 2;
// No real index comes near this; a larger file is not one of ours.
constexpr qint64 maxFileBytes = qint64(1) << 31;

} // namespace

// In the records' own namespace, where Qt's list streaming finds them.
static QDataStream& operator<<(QDataStream& out, const FaceFacts::Axis& axis)
{
    return out << axis.tag << axis.minimum << axis.defaultValue << axis.maximum;
}

static QDataStream& operator>>(QDataStream& in, FaceFacts::Axis& axis)
{
    return in >> axis.tag >> axis.minimum >> axis.defaultValue >> axis.maximum;
}

static QDataStream& operator<<(QDataStream& out, const FaceFacts& facts)
{
    out << facts.file << qint32(facts.faceIndex) << qint32(facts.faceCount) << facts.fileSize
        << facts.modified << facts.error << facts.family << facts.style << qint32(facts.weight)
        << qint32(facts.width) << facts.italic << facts.monospace << facts.axes << facts.features
        << facts.scripts << facts.languages << facts.colour << facts.licence.kind << facts.licence.text
        << facts.licence.url << TypefaceCategories::key(facts.category) << facts.designer << facts.vendor
        << facts.version;
    const FaceLikeness& l = facts.likeness;
    out << quint8(l.set) << l.images << l.weight << l.width << l.xHeight << l.contrast << l.slant << l.serifs
        << l.advanceSpread;
    return out;
}

static QDataStream& operator>>(QDataStream& in, FaceFacts& facts)
{
    qint32 faceIndex = 0;
    qint32 faceCount = 1;
    qint32 weight = 400;
    qint32 width = 5;
    QString category;
    in >> facts.file >> faceIndex >> faceCount >> facts.fileSize >> facts.modified >> facts.error >>
        facts.family >> facts.style >> weight >> width >> facts.italic >> facts.monospace >> facts.axes >>
        facts.features >> facts.scripts >> facts.languages >> facts.colour >> facts.licence.kind >>
        facts.licence.text >> facts.licence.url >> category >> facts.designer >> facts.vendor >>
        facts.version;
    FaceLikeness& l = facts.likeness;
    quint8 set = 0;
    in >> set >> l.images >> l.weight >> l.width >> l.xHeight >> l.contrast >> l.slant >> l.serifs >>
        l.advanceSpread;
    l.set = set <= quint8(FaceLikeness::Set::japanese) ? FaceLikeness::Set(set) : FaceLikeness::Set::none;
    facts.faceIndex = faceIndex;
    facts.faceCount = faceCount;
    facts.weight = weight;
    facts.width = width;
    const auto read = TypefaceCategories::fromKey(category);
    if (!read)
        in.setStatus(QDataStream::ReadCorruptData);
    facts.category = read.value_or(TypefaceCategory::sansSerif);
    return in;
}

const QList<FaceFacts>* FontIndexCache::lookUp(const Files& files, const QString& path, qint64 size,
                                               qint64 modified)
{
    const auto found = files.constFind(path);
    if (found == files.cend() || found->isEmpty())
        return nullptr;
    const FaceFacts& first = found->first();
    return first.fileSize == size && first.modified == modified ? &*found : nullptr;
}

FontIndexCache::Files FontIndexCache::load(const QString& cacheFile)
{
    const QFileInfo info(cacheFile);
    if (!info.isFile() || info.size() > maxFileBytes)
        return {};
    QFile file(cacheFile);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QDataStream in(&file);
    in.setVersion(QDataStream::Qt_6_4);
    quint32 readMagic = 0;
    quint32 readVersion = 0;
    in >> readMagic >> readVersion;
    if (readMagic != magic || readVersion != version)
        return {};
    Files files;
    FaceFacts::Sharing sharing;
    quint32 count = 0;
    in >> count;
    for (quint32 i = 0; i < count && in.status() == QDataStream::Ok; ++i) {
        QString path;
        QList<FaceFacts> faces;
        in >> path >> faces;
        // Shared as they are read, so the copies never pile up.
        for (FaceFacts& face : faces)
            sharing.share(face);
        files.insert(path, std::move(faces));
    }
    if (in.status() != QDataStream::Ok) {
        qCDebug(lcIndex).noquote() << "Font index cache unreadable, building it anew:" << cacheFile;
        return {};
    }
    return files;
}

bool FontIndexCache::save(const QString& cacheFile, const Files& files)
{
    if (!QDir().mkpath(QFileInfo(cacheFile).absolutePath())) {
        qCWarning(lcIndex).noquote() << "Error saving the font index: cannot make the folder of" << cacheFile;
        return false;
    }
    QSaveFile file(cacheFile);
    if (!file.open(QIODevice::WriteOnly)) {
        qCWarning(lcIndex).noquote() << "Error saving the font index:" << file.errorString();
        return false;
    }
    QDataStream out(&file);
    out.setVersion(QDataStream::Qt_6_4);
    out << magic << version << quint32(files.size());
    for (auto it = files.cbegin(); it != files.cend(); ++it)
        out << it.key() << it.value();
    if (out.status() != QDataStream::Ok || !file.commit()) {
        qCWarning(lcIndex).noquote() << "Error saving the font index:" << file.errorString();
        return false;
    }
    return true;
}
