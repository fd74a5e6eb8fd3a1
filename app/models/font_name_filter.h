#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// Answers which family names contain a typed search text. Built once per font list: every name is
// normalised here, so a keystroke costs one normalisation of the query and a plain substring scan.
class FontNameFilter final {
public:
    FontNameFilter() = default;
    explicit FontNameFilter(QStringList names);

    const QStringList& names() const { return m_names; }

    // Positions in names(), in list order, of the names that contain the query. A query that is empty
    // after normalisation matches every name.
    QList<int> matchingIndexes(const QString& query) const;
    QStringList matchingNames(const QString& query) const;

    // Whether one name contains the query, by the same rule; for a single test, not for a list.
    static bool matches(const QString& name, const QString& query);

    // The form both sides are compared in: compatibility-composed (full-width Ａ and half-width ｶﾞ become
    // A and ガ), case-folded, with white space removed, because family names taken from file names often
    // run their words together ("NotoSansJP") while users type them apart.
    static QString searchKey(const QString& text);

private:
    QStringList m_names;
    QStringList m_keys;
};
