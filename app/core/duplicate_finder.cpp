/*
 * Finds copies in two passes that feed one union-find: first by family and style, then by content
 * hash among files of equal size. Since both passes join into the same sets, links chain: if A
 * matches B by name and B matches C by bytes, all three form one group. Sorting at the end hides
 * the hash containers' arbitrary order.
 */
#include "duplicate_finder.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMap>
#include <QSet>

#include <algorithm>

namespace {

// Files joined as copies; a union-find over their indexes.
class Groups {
public:
    int indexOf(const QString& file)
    {
        const auto found = m_index.constFind(file);
        if (found != m_index.cend())
            return *found;
        m_files.append(file);
        m_parent.append(int(m_parent.size()));
        return m_index.insert(file, int(m_files.size() - 1)).value();
    }
    // The two paths must differ, or a lone file would come out as a group of one; both callers
    // ensure this.
    void join(const QString& a, const QString& b)
    {
        const int rootA = root(indexOf(a));
        const int rootB = root(indexOf(b));
        if (rootA != rootB)
            m_parent[rootB] = rootA;
        m_joined.insert(a);
        m_joined.insert(b);
    }
    QList<QStringList> result()
    {
        QMap<int, QStringList> byRoot;
        for (const QString& file : std::as_const(m_joined))
            byRoot[root(m_index.value(file))].append(file);
        QList<QStringList> groups;
        for (QStringList& files : byRoot) {
            std::sort(files.begin(), files.end());
            groups.append(files);
        }
        std::sort(groups.begin(), groups.end(),
                  [](const QStringList& a, const QStringList& b) { return a.first() < b.first(); });
        return groups;
    }

private:
    // Halves the path while climbing: with parents 3→2→1→0, root(3) points 3 at 1, then reaches 0.
    int root(int index)
    {
        while (m_parent[index] != index)
            index = m_parent[index] = m_parent[m_parent[index]];
        return index;
    }
    QHash<QString, int> m_index;
    QStringList m_files;
    QList<int> m_parent;
    QSet<QString> m_joined;
};

// Empty means the file could not be read. A zero-length file still gets a full hash, so such files
// match one another.
QByteArray digest(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QCryptographicHash hash(QCryptographicHash::Sha256);
    return hash.addData(&file) ? hash.result() : QByteArray();
}

} // namespace

QList<QStringList> DuplicateFinder::groups(const QList<Face>& faces)
{
    Groups groups;
    QHash<QPair<QString, QString>, QString> firstFileOf;
    QSet<QString> files;
    for (const Face& face : faces) {
        files.insert(face.file);
        // The file is already in the set, so a face without a family can still match by bytes.
        if (face.family.isEmpty())
            continue;
        // Names compare without case, as fontconfig matches them.
        const QPair<QString, QString> key{face.family.toCaseFolded(), face.style.toCaseFolded()};
        const auto first = firstFileOf.constFind(key);
        if (first == firstFileOf.cend())
            firstFileOf.insert(key, face.file);
        else if (*first != face.file)
            groups.join(*first, face.file);
    }
    QHash<qint64, QStringList> bySize;
    for (const QString& file : std::as_const(files)) {
        const QFileInfo info(file);
        if (info.isFile())
            bySize[info.size()].append(file);
    }
    for (const QStringList& sameSize : std::as_const(bySize)) {
        if (sameSize.size() < 2)
            continue;
        QHash<QByteArray, QString> firstWith;
        for (const QString& file : sameSize) {
            const QByteArray hash = digest(file);
            // Without this skip, unreadable files of one size would share the empty key and be
            // joined as copies.
            if (hash.isEmpty())
                continue;
            const auto first = firstWith.constFind(hash);
            if (first == firstWith.cend())
                firstWith.insert(hash, file);
            else
                groups.join(*first, file);
        }
    }
    return groups.result();
}
