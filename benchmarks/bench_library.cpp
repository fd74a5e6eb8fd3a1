// Prints how long switching fonts off takes with a large library already switched off (the file read,
// changed and written whole for each change), how long collections.json takes to change at that size, and
// how long the copies among the installed font files take to find, by their bytes alone and with the names
// the font index read.

#include "core/collection_store.h"
#include "core/disabled_fonts.h"
#include "core/duplicate_finder.h"
#include "core/font_manager.h"
#include "index/font_index.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>

namespace {

QStringList makeFiles(int count, const QString& prefix)
{
    QStringList files;
    files.reserve(count);
    for (int i = 0; i < count; ++i)
        files.append(
            QStringLiteral("/home/user/.local/share/fonts/%1/Family %2 & Co.ttf").arg(prefix).arg(i));
    return files;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    constexpr int libraryFiles = 20000;

    DisabledFonts disabled(dir.filePath("conf.d/90-glyphora-disabled.conf"));
    QElapsedTimer timer;
    timer.start();
    disabled.disable(makeFiles(libraryFiles, QStringLiteral("off")));
    std::printf("switch off %d files at once: %lld ms, file %lld KB\n", libraryFiles, timer.elapsed(),
                QFileInfo(disabled.path()).size() / 1024);
    timer.restart();
    disabled.disable({QStringLiteral("/home/user/.local/share/fonts/one more.ttf")});
    std::printf("switch off one more with %d off: %lld ms\n", libraryFiles, timer.elapsed());
    timer.restart();
    const qsizetype read = disabled.files().size();
    std::printf("read the %lld files switched off: %lld ms\n", qlonglong(read), timer.elapsed());

    CollectionStore collections(dir.filePath("collections.json"));
    for (int i = 0; i < 100; ++i)
        collections.add(QStringLiteral("Client %1").arg(i), makeFiles(200, QStringLiteral("c%1").arg(i)));
    timer.restart();
    collections.add(QStringLiteral("Client 0"), {QStringLiteral("One More")});
    std::printf("add one family with 100 collections of 200: %lld ms\n", timer.elapsed());

    const FontList installed = FontManager::scanFolders(FontManager::platformFontFolders());
    QList<DuplicateFinder::Face> faces;
    for (const QString& family : installed.families)
        faces.append({installed.files.value(family), {}, {}});
    timer.restart();
    const QList<QStringList> groups = DuplicateFinder::groups(faces);
    std::printf("identical files among %lld installed: %lld groups in %lld ms\n", qlonglong(faces.size()),
                qlonglong(groups.size()), timer.elapsed());

    // What the Duplicates switch runs after each index build: the faces' names and the bytes together.
    QStringList files;
    for (const QString& family : installed.families)
        files.append(installed.files.value(family));
    const QList<FaceFacts> indexed = FontIndex::buildNow(files, {}).faces;
    QList<DuplicateFinder::Face> named;
    for (const FaceFacts& face : indexed)
        named.append({face.file, face.family, face.style});
    timer.restart();
    const QList<QStringList> copies = DuplicateFinder::groups(named);
    qsizetype inGroups = 0;
    for (const QStringList& group : copies)
        inGroups += group.size();
    std::printf(
        "copies by family and style or bytes among %lld faces: %lld groups of %lld files in %lld ms\n",
        qlonglong(named.size()), qlonglong(copies.size()), qlonglong(inGroups), timer.elapsed());
    return 0;
}
