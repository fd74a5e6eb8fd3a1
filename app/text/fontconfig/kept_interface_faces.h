#pragma once

#include "fontconfig_handles.h"
#include "interface_font_memo.h"

#include <QList>
#include <QStringList>

// The fontconfig side of keeping the interface's faces between starts (InterfaceFontMemo keeps the file):
// what they were chosen from, the font folders' times, and the kept faces taken back while still valid.
class KeptInterfaceFaces final {
public:
    // What the interface's faces are chosen from, besides the fonts in the folders: the texts, the
    // languages fontconfig prefers, its rule files with their times and the folders they name.
    static QByteArray interfaceFingerprint(FcConfig* config, const QStringList& folders,
                                           const QString& interfaceText);
    // The configuration's font folders as fontconfig spells them; once it is built, their subfolders too.
    static QList<QByteArray> fontDirs(FcConfig* config);
    // Each folder (as fontconfig spells it) with the time it last changed.
    static QList<InterfaceFontMemo::Folder> foldersNow(const QList<QByteArray>& folders);
    // The kept faces' patterns while every face's file is still there (a file, not a FIFO or a device in
    // its place), none otherwise; the caller destroys them. `changed` tells whether a font folder changed
    // since they were kept (a font added or removed), so that they may no longer be the ones to choose.
    static QList<FcPattern*> keptPatterns(const InterfaceFontMemo::Contents& kept, bool& changed);
    // Keeps the faces chosen among every installed font (`full`) for the next start, unless a font folder
    // changed while they were loaded (`before`, the folders' times taken before): its fonts may be newer
    // than those chosen from.
    static void keepFaces(const InterfaceFontMemo& memo, const QByteArray& fingerprint,
                          const QList<InterfaceFontMemo::Folder>& before, FcConfig* full,
                          const QList<FcPattern*>& patterns);
};
