#pragma once

#include <QDateTime>
#include <QDialog>
#include <QList>
#include <QString>

class QScrollArea;

// The copies of one font side by side, a column each: file, version, size, modification date, format,
// glyph count and where it is installed, the values that differ between the copies in bold, so the user
// sees which copy to keep. Under each of the user's own copies a "Remove from This User" button reports
// the wish; the workspace asks and removes.
class DuplicatesView final : public QDialog {
    Q_OBJECT
public:
    enum class Place { user, system, opened };
    struct Copy {
        QString family;
        QString file;
        QString version;
        qint64 size = -1;
        QDateTime modified;
        QString format;
        int glyphCount = 0;
        Place place = Place::system;
        bool removable = false;
        bool operator==(const Copy&) const = default;
    };

    explicit DuplicatesView(QWidget* parent = nullptr);

    const QList<Copy>& copies() const { return m_copies; }
    void setCopies(const QString& family, const QList<Copy>& copies);
    // The text a value shows: row is one of "file", "version", "size", "modified", "format", "glyphs",
    // "place" (tests, and the labels' object names).
    static QString text(const Copy& copy, const QString& row);

signals:
    void removeRequested(const QString& family);

private:
    void rebuild();

    QString m_family;
    QList<Copy> m_copies;
    QScrollArea* m_scroll = nullptr;
    QWidget* m_table = nullptr;
};
