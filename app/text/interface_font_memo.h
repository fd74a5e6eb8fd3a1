#pragma once

#include "font_configuration.h"

#include <QByteArray>
#include <QList>
#include <QString>

// The interface's faces as the last start chose them, kept in a small file of the user's cache folder.
// Choosing them matches the interface's texts against every installed font, about 8 ms a thousand fonts at
// each start, while what the choice depends on (the installed faces, fontconfig's rules, the texts) rarely
// changes between starts. The caller sums that up in a fingerprint: faces kept under another one are never
// given back.
class InterfaceFontMemo final {
public:
    explicit InterfaceFontMemo(QString path) : m_path(std::move(path)) {}

    // The program's own: "glyphora/interface-fonts" in the user's cache folder.
    static QString defaultPath();
    const QString& path() const { return m_path; }

    // The faces kept under this fingerprint; none when the file is missing, unreadable, not in this format
    // or kept under another fingerprint.
    QList<FontConfiguration::Face> read(const QByteArray& fingerprint) const;
    // Replaces the file whole (never leaves half of one); false, with a line in the debug log, when it
    // cannot be written.
    bool write(const QByteArray& fingerprint, const QList<FontConfiguration::Face>& faces) const;

private:
    QString m_path;
};
