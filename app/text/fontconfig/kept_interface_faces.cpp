/*
 * Decides whether faces chosen earlier can be used again, and stores a new choice.
 * interfaceFingerprint digests the inputs of the choice, while foldersNow stamps folders with
 * their modification times; keptPatterns and keepFaces each compare fresh stamps with earlier
 * ones. Patterns travel as text: keepFaces unparses them for the memo, and keptPatterns parses
 * them back into patterns of their own, tied to no configuration.
 */
#include "kept_interface_faces.h"

#include "interface_face_rules.h"

#include <QCryptographicHash>

#include <algorithm>

#include <sys/stat.h>
#include <unistd.h>

QByteArray KeptInterfaceFaces::interfaceFingerprint(FcConfig* config, const QStringList& folders,
                                                    const QString& interfaceText)
{
    QCryptographicHash hash(QCryptographicHash::Md5);
    const auto addText = [&hash](const char* text) {
        // Without the separator, "ab" then "c" would give the same digest as "a" then "bc".
        hash.addData(QByteArrayView(text, qstrlen(text) + 1)); // with its terminator, as a separator
    };
    hash.addData(interfaceText.toUtf8());
    if (FcStrSet* languages = FcGetDefaultLangs()) {
        FcStrList* list = FcStrListCreate(languages);
        while (FcChar8* language = FcStrListNext(list))
            addText(reinterpret_cast<const char*>(language));
        FcStrListDone(list);
        FcStrSetDestroy(languages);
    }
    if (FcStrList* files = FcConfigGetConfigFiles(config)) {
        while (FcChar8* file = FcStrListNext(files)) {
            const char* path = reinterpret_cast<const char*>(file);
            struct stat status {};
            // A rule file that cannot be found adds -1, so its later appearance changes the
            // fingerprint. A time of 2 s and 5 ns is hashed as 2000000005.
            const bool found = stat(path, &status) == 0;
            addText(path);
            hash.addData(
                QByteArray::number(found ? qint64(status.st_mtim.tv_sec) * 1000000000 + status.st_mtim.tv_nsec
                                         : -1) +
                '\n');
        }
        FcStrListDone(files);
    }
    for (const QString& folder : folders)
        addText(QFile::encodeName(folder).constData());
    return hash.result();
}

QList<QByteArray> KeptInterfaceFaces::fontDirs(FcConfig* config)
{
    QList<QByteArray> dirs;
    if (FcStrList* list = FcConfigGetFontDirs(config)) {
        while (FcChar8* dir = FcStrListNext(list))
            dirs.append(QByteArray(reinterpret_cast<const char*>(dir)));
        FcStrListDone(list);
    }
    return dirs;
}

// The result keeps the order and length of the input, which keptPatterns relies on to compare
// whole lists. A folder that is missing keeps -1, so one missing both then and now counts as
// unchanged.
QList<InterfaceFontMemo::Folder> KeptInterfaceFaces::foldersNow(const QList<QByteArray>& folders)
{
    QList<InterfaceFontMemo::Folder> stamped;
    for (const QByteArray& folder : folders) {
        InterfaceFontMemo::Folder entry{folder};
        struct stat status {};
        if (stat(entry.path.constData(), &status) == 0)
            entry.changed = qint64(status.st_mtim.tv_sec) * 1000000000 + status.st_mtim.tv_nsec;
        stamped.append(entry);
    }
    return stamped;
}

// All or nothing: one unusable face destroys the patterns parsed before it. `changed` is left
// untouched when no faces were kept, and is otherwise set even if the result is then empty.
QList<FcPattern*> KeptInterfaceFaces::keptPatterns(const InterfaceFontMemo::Contents& kept, bool& changed)
{
    QList<QByteArray> folders;
    for (const InterfaceFontMemo::Folder& folder : kept.folders)
        folders.append(folder.path);
    if (kept.faces.isEmpty())
        return {};
    changed = foldersNow(folders) != kept.folders;
    QList<FcPattern*> patterns;
    for (const QByteArray& face : kept.faces) {
        FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(face.constData()));
        FcChar8* file = nullptr;
        struct stat status {};
        // The file is examined by path without being opened, so a FIFO in its place cannot block
        // here.
        if (!pattern || FcPatternGetString(pattern, FC_FILE, 0, &file) != FcResultMatch ||
            access(reinterpret_cast<const char*>(file), R_OK) != 0 ||
            stat(reinterpret_cast<const char*>(file), &status) != 0 || !S_ISREG(status.st_mode)) {
            if (pattern)
                FcPatternDestroy(pattern);
            for (FcPattern* parsed : std::as_const(patterns))
                FcPatternDestroy(parsed);
            return {};
        }
        patterns.append(pattern);
    }
    // Kept by an older program, or under other rules: the interface's first face must write Latin text.
    const FontConfiguration::Face first = faceOf(patterns.first());
    // The list has a first element here, since each kept face either added a pattern or ended the
    // method. Only that first face is opened and checked for its letters.
    if (!InterfaceFaceRules::writesLatin(patterns.first()) ||
        !InterfaceFaceRules::drawsLetters(first.file, first.index)) {
        for (FcPattern* parsed : std::as_const(patterns))
            FcPatternDestroy(parsed);
        return {};
    }
    return patterns;
}

void KeptInterfaceFaces::keepFaces(const InterfaceFontMemo& memo, const QByteArray& fingerprint,
                                   const QList<InterfaceFontMemo::Folder>& before, FcConfig* full,
                                   const QList<FcPattern*>& patterns)
{
    if (fingerprint.isEmpty() || patterns.isEmpty())
        return;
    // These stamps are taken after the fonts were loaded, so comparing them with `before` reveals
    // a change in between.
    InterfaceFontMemo::Contents contents{foldersNow(fontDirs(full)), {}};
    for (FcPattern* pattern : patterns) {
        FcChar8* text = pattern ? FcNameUnparse(pattern) : nullptr;
        if (!text)
            continue;
        contents.faces.append(QByteArray(reinterpret_cast<const char*>(text)));
        // FcNameUnparse allocates its text, which is freed once the byte array holds a copy.
        FcStrFree(text);
    }
    // Looks for each earlier stamp rather than comparing the lists, because the built
    // configuration may also name subfolders. With /fonts at 5 before, finding /fonts at 5 and
    // /fonts/a at 7 keeps the faces; finding /fonts at 6 does not.
    const bool unchanged = std::all_of(before.begin(), before.end(), [&](const InterfaceFontMemo::Folder& f) {
        return contents.folders.contains(f);
    });
    if (unchanged)
        memo.write(fingerprint, contents);
}
