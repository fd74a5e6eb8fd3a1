#pragma once

#include <QJsonObject>
#include <QMap>
#include <QString>
#include <QStringList>

#include <functional>
#include <utility>

// The user's collections: named sets of families, kept in collections.json in the application's
// configuration folder as one JSON object of names and their families. Other windows share the file: each
// change is written as that one change to the file as it is then, under a lock beside it, so no window's
// change is lost. A file that cannot be read is kept aside under another name and the collections this
// window knows are written in its place; values of other kinds (a later format's, a hand edit's) are kept.
class CollectionStore final {
public:
    explicit CollectionStore(QString path = defaultPath());
    static QString defaultPath();

    // Each collection's families in the order they were added, by name.
    const QMap<QString, QStringList>& collections() const { return m_collections; }
    QStringList families(const QString& name) const { return m_collections.value(name); }

    // Once, after a change found the file unreadable: where it was kept; empty otherwise.
    QString takeNotice() { return std::exchange(m_notice, {}); }

    // Reads the file again. Returns what went wrong, empty when it was read or is missing.
    QString reload();

    // Each returns why nothing was changed, empty on success.
    QString create(const QString& name);
    QString rename(const QString& from, const QString& to);
    QString remove(const QString& name);
    QString add(const QString& name, const QStringList& families);
    QString removeFamilies(const QString& name, const QStringList& families);

    // The collections an object holds: arrays of strings that are valid text; anything else is left out.
    static QMap<QString, QStringList> collectionsIn(const QJsonObject& object);

private:
    struct Read;
    Read read() const;
    QString change(const std::function<QString(QJsonObject&)>& edit);

    QString m_path;
    QMap<QString, QStringList> m_collections;
    QString m_notice;
};
