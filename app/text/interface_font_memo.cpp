/*
 * Stores a list of font faces as a small text file and gives it back only under the fingerprint it
 * was written with. Both directions share one layout: a header line, the fingerprint in hex, then
 * one line per face in list order. Whatever does not match reads as an empty list, the same answer
 * as for a file that holds no faces.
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
constexpr char header[] = "glyphora interface fonts 1";
// Far more than the interface ever takes: a file this long is not ours.
constexpr qint64 maxBytes = 1 << 20;

} // namespace

QString InterfaceFontMemo::defaultPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) +
           QStringLiteral("/glyphora/interface-fonts");
}

QList<FontConfiguration::Face> InterfaceFontMemo::read(const QByteArray& fingerprint) const
{
    QFile file(m_path);
    if (fingerprint.isEmpty() || !file.open(QIODevice::ReadOnly) || file.size() > maxBytes)
        return {};
    const QList<QByteArray> lines = file.readAll().split('\n');
    // Even without faces a written file splits into three parts, the last being the empty one
    // after the final line break.
    if (lines.size() < 3 || lines[0] != header || lines[1] != fingerprint.toHex())
        return {};
    QList<FontConfiguration::Face> faces;
    for (qsizetype i = 2; i < lines.size(); ++i) {
        if (lines[i].isEmpty())
            continue;
        // "index<TAB>path": the path last, since it may hold any character but a line break.
        const qsizetype tab = lines[i].indexOf('\t');
        bool isNumber = false;
        // With no tab, or a tab first, isNumber stays false and the whole list is refused below,
        // not just this line.
        const int index = tab > 0 ? lines[i].left(tab).toInt(&isNumber) : 0;
        const QString path = QString::fromUtf8(lines[i].mid(tab + 1));
        if (!isNumber || index < 0 || path.isEmpty())
            return {};
        faces.append({path, index});
    }
    return faces;
}

bool InterfaceFontMemo::write(const QByteArray& fingerprint,
                              const QList<FontConfiguration::Face>& faces) const
{
    QByteArray text = QByteArray(header) + '\n' + fingerprint.toHex() + '\n';
    for (const FontConfiguration::Face& face : faces) {
        if (face.file.contains(QLatin1Char('\n')))
            return false;
        text += QByteArray::number(face.index) + '\t' + face.file.toUtf8() + '\n';
    }
    QSaveFile file(m_path);
    // The folder must exist before open(), since QSaveFile puts its temporary file there; until
    // commit() succeeds, the earlier file stays as it was.
    if (!QDir().mkpath(QFileInfo(m_path).absolutePath()) || !file.open(QIODevice::WriteOnly) ||
        file.write(text) != text.size() || !file.commit()) {
        qCDebug(lcInterfaceFonts).noquote()
            << "Cannot keep the interface's fonts in" << m_path << ":" << file.errorString();
        return false;
    }
    return true;
}
