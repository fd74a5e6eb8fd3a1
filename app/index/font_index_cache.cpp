#include "font_index_cache.h"

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QSaveFile>
#include <QSet>

#include <algorithm>
#include <array>

namespace {

Q_LOGGING_CATEGORY(lcIndex, "glyphora.index")

constexpr quint32 magic = 0x47464958; // "GFIX"
// Raised whenever what a face record holds, or how a field is read, changes.
constexpr quint32 version = 3;
// No real index comes near this; a larger file is not one of ours.
constexpr qint64 maxFileBytes = qint64(1) << 31;

} // namespace

// Every text and list of texts is written once, in a table ahead of the records, and a record names them by
// their place in it: the faces of a library mostly share their licence, languages and features, which
// written out in each record made the file and its reading several times larger.
class FontIndexCache::Tables {
public:
    quint32 text(const QString& text)
    {
        const auto at = m_textIndex.constFind(text);
        if (at != m_textIndex.cend())
            return *at;
        m_texts.append(text);
        return *m_textIndex.insert(text, quint32(m_texts.size() - 1));
    }
    quint32 list(const QStringList& list)
    {
        QList<quint32> indexes;
        indexes.reserve(list.size());
        for (const QString& text : list)
            indexes.append(this->text(text));
        const auto at = m_listIndex.constFind(indexes);
        if (at != m_listIndex.cend())
            return *at;
        m_lists.append(indexes);
        return *m_listIndex.insert(indexes, quint32(m_lists.size() - 1));
    }
    void write(QDataStream& out) const
    {
        out << quint32(m_texts.size());
        for (const QString& text : m_texts)
            out << text;
        out << quint32(m_lists.size());
        for (const QList<quint32>& list : m_lists) {
            out << quint32(list.size());
            for (const quint32 index : list)
                out << index;
        }
    }

    // A broken table, or an entry naming a text the table lacks, sets the stream's status.
    void read(QDataStream& in)
    {
        quint32 count = 0;
        in >> count;
        m_texts.clear();
        for (quint32 i = 0; i < count && in.status() == QDataStream::Ok; ++i) {
            QString text;
            in >> text;
            m_texts.append(std::move(text));
        }
        in >> count;
        m_readLists.clear();
        for (quint32 i = 0; i < count && in.status() == QDataStream::Ok; ++i) {
            quint32 size = 0;
            in >> size;
            // No face has this many features or languages: a broken file.
            if (size > maxListSize)
                in.setStatus(QDataStream::ReadCorruptData);
            QStringList list;
            for (quint32 item = 0; item < size && in.status() == QDataStream::Ok; ++item) {
                quint32 index = 0;
                in >> index;
                list.append(textAt(in, index));
            }
            m_readLists.append(std::move(list));
        }
    }
    QString textAt(QDataStream& in, quint32 index) const
    {
        if (index < quint32(m_texts.size()))
            return m_texts.at(index);
        in.setStatus(QDataStream::ReadCorruptData);
        return {};
    }
    QStringList listAt(QDataStream& in, quint32 index) const
    {
        if (index < quint32(m_readLists.size()))
            return m_readLists.at(index);
        in.setStatus(QDataStream::ReadCorruptData);
        return {};
    }

private:
    static constexpr quint32 maxListSize = 1 << 16;
    QStringList m_texts;
    QHash<QString, quint32> m_textIndex;
    QList<QList<quint32>> m_lists;
    QHash<QList<quint32>, quint32> m_listIndex;
    QList<QStringList> m_readLists;
};

namespace {

// The texts of a record, in the order they are written.
std::array<QString*, 11> textsOf(FaceFacts& facts, QString& category)
{
    return {&facts.error,        &facts.family,      &facts.style,    &facts.licence.kind,
            &facts.licence.text, &facts.licence.url, &facts.designer, &facts.vendor,
            &facts.version,      &category,          &facts.file};
}

std::array<QStringList*, 4> listsOf(FaceFacts& facts)
{
    return {&facts.features, &facts.scripts, &facts.languages, &facts.colour};
}

} // namespace

void FontIndexCache::writeFace(QDataStream& out, Tables& tables, const FaceFacts& constFacts)
{
    FaceFacts facts = constFacts;
    QString category = TypefaceCategories::key(facts.category);
    // The file is the record's key: written once for all its faces.
    facts.file.clear();
    for (QString* text : textsOf(facts, category))
        out << tables.text(*text);
    for (QStringList* list : listsOf(facts))
        out << tables.list(*list);
    out << qint32(facts.faceIndex) << qint32(facts.faceCount) << facts.fileSize << facts.modified
        << qint32(facts.weight) << qint32(facts.width) << facts.italic << facts.monospace
        << quint32(facts.axes.size());
    for (const FaceFacts::Axis& axis : std::as_const(facts.axes))
        out << tables.text(axis.tag) << axis.minimum << axis.defaultValue << axis.maximum;
    const FaceLikeness& l = facts.likeness;
    out << quint8(l.set) << l.images << l.weight << l.width << l.xHeight << l.contrast << l.slant << l.serifs
        << l.advanceSpread;
}

FaceFacts FontIndexCache::readFace(QDataStream& in, const Tables& tables, const QString& file)
{
    FaceFacts facts;
    QString category;
    for (QString* text : textsOf(facts, category)) {
        quint32 index = 0;
        in >> index;
        *text = tables.textAt(in, index);
    }
    facts.file = file;
    for (QStringList* list : listsOf(facts)) {
        quint32 index = 0;
        in >> index;
        *list = tables.listAt(in, index);
    }
    qint32 faceIndex = 0;
    qint32 faceCount = 1;
    qint32 weight = 400;
    qint32 width = 5;
    quint32 axes = 0;
    in >> faceIndex >> faceCount >> facts.fileSize >> facts.modified >> weight >> width >> facts.italic >>
        facts.monospace >> axes;
    // No face has more axes than tags can name; a larger count is a broken file.
    if (axes > 64)
        in.setStatus(QDataStream::ReadCorruptData);
    for (quint32 i = 0; i < axes && in.status() == QDataStream::Ok; ++i) {
        FaceFacts::Axis axis;
        quint32 tag = 0;
        in >> tag >> axis.minimum >> axis.defaultValue >> axis.maximum;
        axis.tag = tables.textAt(in, tag);
        facts.axes.append(axis);
    }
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
    return facts;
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
    qint64 tablesAt = 0;
    in >> tablesAt;
    const qint64 recordsAt = file.pos();
    Tables tables;
    if (in.status() != QDataStream::Ok || tablesAt < recordsAt || !file.seek(tablesAt))
        return {};
    tables.read(in);
    if (!file.seek(recordsAt))
        in.setStatus(QDataStream::ReadCorruptData);
    Files files;
    QSet<QByteArray> images;
    quint32 count = 0;
    in >> count;
    files.reserve(qsizetype(std::min<quint32>(count, 1u << 20)));
    for (quint32 i = 0; i < count && in.status() == QDataStream::Ok; ++i) {
        QString path;
        quint32 faceCount = 0;
        in >> path >> faceCount;
        // A collection holds at most this many faces (FaceFacts reads no more); past it the file is broken.
        if (faceCount > 1024) {
            in.setStatus(QDataStream::ReadCorruptData);
            break;
        }
        QList<FaceFacts> faces;
        faces.reserve(faceCount);
        // Texts come from the table, so equal ones share one copy as they are read; so do the likeness
        // images of copies of one file, which a library gathered from several folders holds many of.
        for (quint32 face = 0; face < faceCount && in.status() == QDataStream::Ok; ++face) {
            faces.append(readFace(in, tables, path));
            QByteArray& glyphs = faces.last().likeness.images;
            if (!glyphs.isEmpty())
                glyphs = *images.insert(glyphs);
        }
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
    // The table of texts follows the records that name them, its place written ahead of them.
    Tables tables;
    out << magic << version;
    const qint64 tablesAtPosition = file.pos();
    out << qint64(0) << quint32(files.size());
    for (auto it = files.cbegin(); it != files.cend(); ++it) {
        out << it.key() << quint32(it.value().size());
        for (const FaceFacts& face : it.value())
            writeFace(out, tables, face);
    }
    const qint64 tablesAt = file.pos();
    tables.write(out);
    if (!file.seek(tablesAtPosition))
        out.setStatus(QDataStream::WriteFailed);
    out << tablesAt;
    if (out.status() != QDataStream::Ok || !file.commit()) {
        qCWarning(lcIndex).noquote() << "Error saving the font index:" << file.errorString();
        return false;
    }
    return true;
}
