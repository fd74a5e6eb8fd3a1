/*
 * Switches installed fonts off or on by name, for all of the names or for none. The current set of
 * switched-off files is read first, then every name is resolved to files, and only a resolution
 * without errors reaches the call that makes the change. Resolving only gathers files and
 * messages, so it can run before anything is altered.
 */
#include "font_switch.h"

#include "core/disabled_fonts.h"
#include "index/font_index.h"

#include <QFileInfo>
#include <QSet>
#include <QTextStream>

FontSwitch::Resolved FontSwitch::resolve(const QStringList& names, const QList<FontListing::Face>& installed,
                                         const QSet<QString>& disabled)
{
    QSet<QString> installedFiles;
    for (const FontListing::Face& face : installed)
        installedFiles.insert(face.facts.file);
    Resolved resolved;
    for (const QString& name : names) {
        QStringList files;
        for (const FontListing::Face& face : installed) {
            // The loop goes on after a match because a family name stands for all its files. A
            // collection with several matching faces adds its path several times, which
            // removeDuplicates() settles at the end.
            if (face.name == name || (face.facts.isReadable() && face.facts.family == name))
                files.append(face.facts.file);
        }
        // A file switched off and deleted since: its name is still understood, to switch it on.
        for (const QString& file : disabled) {
            // Files still installed are skipped, since the loop above has already judged them by
            // card name and family.
            if (!installedFiles.contains(file) && QFileInfo(file).completeBaseName() == name)
                files.append(file);
        }
        // A name is taken as a path only when nothing matched it and it holds a slash, so a bare
        // "Foo.ttf" is not looked up in the working directory.
        if (files.isEmpty() && name.contains(QLatin1Char('/'))) {
            const QString path = QFileInfo(name).absoluteFilePath();
            // The set of switched-off files is asked as well, so a path whose file is gone from
            // disk can still be switched on.
            if (installedFiles.contains(path) || disabled.contains(path))
                files.append(path);
            else if (QFileInfo::exists(path))
                resolved.errors.append(
                    QStringLiteral("%1 is not an installed font: only installed fonts can be "
                                   "switched off")
                        .arg(name));
            else
                resolved.errors.append(QStringLiteral("%1: no such file").arg(name));
            resolved.files.append(files);
            continue;
        }
        if (files.isEmpty())
            resolved.errors.append(QStringLiteral("no installed font is named %1").arg(name));
        resolved.files.append(files);
    }
    resolved.files.removeDuplicates();
    return resolved;
}

int FontSwitch::run(bool disable, const QStringList& names, QTextStream& out, QTextStream& err)
{
    if (!DisabledFonts::isSupported()) {
        err << "glyphora_app: fonts are switched off through fontconfig, which this system does not use\n";
        return 1;
    }
    if (names.isEmpty()) {
        err << "glyphora_app: name the fonts to switch " << (disable ? "off" : "on") << '\n';
        // Status 2 marks a command given without names; the other failures here return 1.
        return 2;
    }
    DisabledFonts switched;
    QString readError;
    // A failed read must stop the command, since an empty set would otherwise pass for "nothing is
    // switched off" and names of deleted files would not resolve.
    const QSet<QString> off = switched.files(&readError);
    if (!readError.isEmpty()) {
        err << "glyphora_app: " << readError << '\n';
        return 1;
    }
    const Resolved resolved = resolve(names, FontListing::faces({}, FontIndex::defaultCacheFile()), off);
    // All messages are printed before giving up, so one run shows every name that was not
    // understood.
    for (const QString& error : resolved.errors)
        err << "glyphora_app: " << error << '\n';
    if (!resolved.errors.isEmpty())
        return 1;
    // Both calls return an error text, and an empty one means the change was made.
    const QString failed = disable ? switched.disable(resolved.files) : switched.enable(resolved.files);
    if (!failed.isEmpty()) {
        err << "glyphora_app: " << failed << '\n';
        return 1;
    }
    for (const QString& file : resolved.files)
        out << (disable ? "switched off: " : "switched on: ") << file << '\n';
    return 0;
}
