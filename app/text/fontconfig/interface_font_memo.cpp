/*
 * Keeps face patterns and folder times as lines of text in one file and reads them back. write
 * puts down the header, the fingerprint in hex, the folders and then the faces; read checks those
 * first two lines before parsing the rest, so both must change together. Reading is all or
 * nothing: one malformed line yields empty contents.
 */
#include "interface_font_memo.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QSaveFile>
#include <QStandardPaths>

namespace {

Q_LOGGING_CATEGORY(lcInterfaceFonts, "glyphora.fonts")

// The first line; a later format gets another, so an older program never reads it.
constexpr char header[] = "glyphora interface fonts 3";
// Far more than the interface ever takes (a few hundred faces, a few hundred KB): a file this long is not
// ours.
constexpr qint64 maxBytes = 16 << 20;

} // namespace

QString InterfaceFontMemo::defaultPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) +
           QStringLiteral("/glyphora/interface-fonts");
}

InterfaceFontMemo::Contents InterfaceFontMemo::read(const QByteArray& fingerprint) const
{
    QFile file(m_path);
    if (fingerprint.isEmpty() || !file.open(QIODevice::ReadOnly) || file.size() > maxBytes)
        return {};
    const QList<QByteArray> lines = file.readAll().split('\n');
    // A file with no entries still splits into three parts, the last one empty, and is turned away
    // by the check for faces at the end.
    if (lines.size() < 3 || lines[0] != header || lines[1] != fingerprint.toHex())
        return {};
    Contents contents;
    for (qsizetype i = 2; i < lines.size(); ++i) {
        const QByteArray& line = lines[i];
        if (line.isEmpty())
            continue;
        // "folder<TAB>time<TAB>path" and "face<TAB>pattern": the path or pattern last, since it may hold
        // any character but a line break.
        const qsizetype tab = line.indexOf('\t');
        // A line without a tab gets an empty kind, which fails the folder test below.
        const QByteArrayView kind = QByteArrayView(line).first(qMax<qsizetype>(tab, 0));
        if (kind == "face" && tab + 1 < line.size()) {
            contents.faces.append(line.mid(tab + 1));
            continue;
        }
        const qsizetype second = tab < 0 ? -1 : line.indexOf('\t', tab + 1);
        bool isNumber = false;
        // In "folder<TAB>17<TAB>/a" the tabs are at 6 and 9, so the number is the two characters
        // from 7 and the path starts at 10. Without a second tab isNumber stays false and the line
        // is refused.
        const qint64 changed = second > tab ? line.mid(tab + 1, second - tab - 1).toLongLong(&isNumber) : 0;
        if (kind != "folder" || !isNumber || second + 1 >= line.size())
            return {};
        contents.folders.append({line.mid(second + 1), changed});
    }
    if (contents.faces.isEmpty())
        return {};
    return contents;
}

bool InterfaceFontMemo::write(const QByteArray& fingerprint, const Contents& contents) const
{
    QByteArray text = QByteArray(header) + '\n' + fingerprint.toHex() + '\n';
    bool lineBreak = false;
    for (const Folder& folder : contents.folders) {
        lineBreak = lineBreak || folder.path.contains('\n');
        text += "folder\t" + QByteArray::number(folder.changed) + '\t' + folder.path + '\n';
    }
    for (const QByteArray& face : contents.faces) {
        lineBreak = lineBreak || face.contains('\n');
        text += "face\t" + face + '\n';
    }
    // Tested before the file is opened, so what was kept earlier stays. A path holding a break
    // would come back as two lines.
    if (lineBreak) {
        qCDebug(lcInterfaceFonts)
            << "The interface's fonts are not kept: a font's name or folder holds a line break";
        return false;
    }
    QSaveFile file(m_path);
    // The folder is made first because QSaveFile does not create it; until commit succeeds, the
    // old file remains in place.
    if (!QDir().mkpath(QFileInfo(m_path).absolutePath()) || !file.open(QIODevice::WriteOnly) ||
        file.write(text) != text.size() || !file.commit()) {
        qCDebug(lcInterfaceFonts).noquote()
            << "Cannot keep the interface's fonts in" << m_path << ":" << file.errorString();
        return false;
    }
    return true;
}
