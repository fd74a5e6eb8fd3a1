#pragma once

#include <QDateTime>
#include <QDialog>
#include <QList>
#include <QString>

class QGridLayout;
class QScrollArea;

// The copies of one font side by side, a column each: file, version, size, modification date, format,
// glyph count and where it is installed, the values that differ between the copies in bold, so the user
// sees which copy to keep. Where fonts are switched off for the other programs, each installed copy offers
// "Keep This Copy" (the others switched off) and a copy switched off "Enable"; under each of the user's own
// copies "Remove from This User". The buttons report the wish; the workspace switches, asks and removes.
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
        // Installed, where fonts can be switched off, and whether it is now.
        bool switchable = false;
        bool disabled = false;
        bool operator==(const Copy&) const = default;
    };

    explicit DuplicatesView(QWidget* parent = nullptr);

    const QList<Copy>& copies() const { return m_copies; }
    void setCopies(const QString& family, const QList<Copy>& copies);
    // The text a value shows: row is one of "file", "version", "size", "modified", "format", "glyphs",
    // "place", "state" (tests, and the labels' object names).
    static QString text(const Copy& copy, const QString& row);

signals:
    void removeRequested(const QString& family);
    void keepRequested(const QString& family);
    void enableRequested(const QString& family);

private:
    void rebuild();
    void addButtons(QGridLayout& grid, int row, int column);

    QString m_family;
    QList<Copy> m_copies;
    QScrollArea* m_scroll = nullptr;
    QWidget* m_table = nullptr;
};
