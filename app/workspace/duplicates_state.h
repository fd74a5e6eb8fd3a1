#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QStringList>

class FontPreviewPageState;

// Which listed families are copies of one another: the same typographic family and style in more than one
// file, or the same bytes under another name (DuplicateFinder, run off the UI thread on the faces the font
// index read). Copies are the library's: two installed files make a group, which then also shows the opened
// files among its copies. Found again after each index build; while "Duplicates" is on, the list shows only
// the families that have a copy, combined with the other filters.
class DuplicatesState final : public QObject {
    Q_OBJECT
public:
    // Where a copy lives: the user's own fonts folder, the system's folders, or a file opened to preview.
    enum class Place { user, system, opened };
    struct Copy {
        QString family;
        QString file;
        Place place = Place::system;
        bool operator==(const Copy&) const = default;
    };

    DuplicatesState(FontPreviewPageState& state, QObject* parent);

    // The listed families that have a copy, two of them installed.
    const QSet<QString>& families() const { return m_families; }
    bool hasCopies(const QString& family) const { return m_families.contains(family); }
    // The family's file and its copies, one entry per file, sorted by path; empty without copies.
    QList<Copy> copiesOf(const QString& family) const;
    // True from an index build until the copies among its files are known.
    bool isFinding() const { return m_finding; }

    // The "Duplicates" filter.
    bool isOn() const { return m_on; }
    void setOn(bool on);

signals:
    // The copies found, or the filter, changed.
    void changed();

private:
    void find();
    void applyGroups();

    FontPreviewPageState& m_state;
    bool m_on = false;
    bool m_finding = false;
    quint64 m_generation = 0;
    // The files that are copies of one another, as last found.
    QList<QStringList> m_groups;
    QSet<QString> m_families;
    // Per listed family with copies: its group in m_groups.
    QHash<QString, int> m_groupOf;
    // The list the families were looked up in.
    QStringList m_listed;
};
