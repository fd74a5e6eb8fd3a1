#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// The interface's faces as the last start chose them, kept in a small file of the user's cache folder.
// Choosing them matches the interface's texts against every installed font, and even loading those from
// fontconfig's caches costs about 2 ms a thousand fonts at each start, while what the choice depends on
// (the installed faces, fontconfig's rules, the texts) rarely changes between starts. So the faces are kept
// as fontconfig describes them, with every font folder and the time it last changed: a font added to or
// removed from a folder changes that time (and fontconfig indexes such a folder anew), which tells the
// caller to choose the faces again. The caller sums up the rest in a fingerprint: contents kept under
// another one are never given back.
class InterfaceFontMemo final {
public:
    struct Folder {
        QByteArray path;     // as fontconfig spells it
        qint64 changed = -1; // nanoseconds since the epoch; -1 when the folder does not exist
        bool operator==(const Folder&) const = default;
    };
    struct Contents {
        QList<Folder> folders;
        // Each face's pattern in fontconfig's text form (FcNameUnparse), which holds everything fontconfig
        // knows of the face, its characters included.
        QList<QByteArray> faces;
    };

    explicit InterfaceFontMemo(QString path) : m_path(std::move(path)) {}

    // The program's own: "glyphora/interface-fonts" in the user's cache folder.
    static QString defaultPath();
    const QString& path() const { return m_path; }

    // What was kept under this fingerprint; nothing when the file is missing, unreadable, not in this
    // format or kept under another fingerprint.
    Contents read(const QByteArray& fingerprint) const;
    // Replaces the file whole (never leaves half of one); false, with a line in the debug log, when it
    // cannot be written or a text holds a line break.
    bool write(const QByteArray& fingerprint, const Contents& contents) const;

private:
    QString m_path;
};
