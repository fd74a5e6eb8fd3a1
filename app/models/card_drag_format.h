#pragma once

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QString>
#include <QStringList>

// The format a card dragged out of the window carries besides its files, so the window's own drop zone
// tells it from a file dragged in: a card's picture dropped back would become the background by accident.
inline QString cardDragFormat()
{
    return QStringLiteral("application/x-glyphora-card");
}

// The families a card drag carries for the window's own drop targets (a collection): the dragged card's,
// or every ticked card's when it is ticked. A JSON array of names, as a name may hold any character.
inline QString cardFamiliesFormat()
{
    return QStringLiteral("application/x-glyphora-families");
}

inline QByteArray encodeCardFamilies(const QStringList& families)
{
    return QJsonDocument(QJsonArray::fromStringList(families)).toJson(QJsonDocument::Compact);
}

// The names in the bytes, each once, in their order; what is not a non-empty name is left out.
inline QStringList decodeCardFamilies(const QByteArray& bytes)
{
    QStringList families;
    for (const QJsonValue& value : QJsonDocument::fromJson(bytes).array()) {
        if (value.isString() && !value.toString().isEmpty() && !families.contains(value.toString()))
            families.append(value.toString());
    }
    return families;
}
