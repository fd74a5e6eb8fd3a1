// Opening a pack of 2,000 font files against listing 2,000 installed ones: the time until the first
// screenful of cards is drawn in their own faces, three times each, in turn, after one unmeasured window.
// Both lists are hard links of a few real font files, so the files cost no disk space and every one of them
// opens. Prints one line per measure; the opened list should reach its first screen about as fast as the
// installed one, plus the load of every opened file that tells the broken ones at once (some 20 ms for
// 2,000 files on 8 cores).
#include "bench_fixtures.h"
#include "core/favorites_manager.h"
#include "core/font_collection.h"
#include "core/font_manager.h"
#include "core/opened_fonts.h"
#include "fake_documents_folder.h"
#include "ui/grid/font_grid_view.h"
#include "ui/grid/font_list_model.h"
#include "ui/pages/font_preview_page.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <memory>

#include <unistd.h>

using namespace BenchFixtures;

namespace {

constexpr int fileCount = 2000;
// Each list is measured this many times, in turn.
constexpr int runs = 3;

// count hard links named "<prefix> 0001.ttf"... of the given fonts, in turn; false when linking fails.
bool linkFonts(const QString& folder, const QString& prefix, const QStringList& fonts, int count)
{
    QDir().mkpath(folder);
    for (int i = 0; i < count; ++i) {
        const QString target =
            QStringLiteral("%1/%2 %3.ttf").arg(folder, prefix).arg(i, 4, 10, QLatin1Char('0'));
        if (::link(QFile::encodeName(fonts[i % fonts.size()]).constData(),
                   QFile::encodeName(target).constData()) != 0)
            return false;
    }
    return true;
}

// Whether every card on screen has its style.
bool firstScreenReady(FontPreviewPage& page)
{
    const QList<int> visible = page.grid()->visibleCards();
    if (page.state().isLoading() || page.fontList()->rowCount() == 0 || visible.isEmpty())
        return false;
    for (int row : visible) {
        if (!page.fontList()->hasStyle(page.fontList()->family(row)))
            return false;
    }
    return true;
}

} // namespace

int main(int argc, char* argv[])
{
    QTemporaryDir home;
    qputenv("HOME", QFile::encodeName(home.path()));
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QString dejaVu = QStringLiteral("/usr/share/fonts/truetype/dejavu/");
    const QStringList fonts{dejaVu + "DejaVuSans.ttf", dejaVu + "DejaVuSerif.ttf",
                            dejaVu + "DejaVuSansMono.ttf", dejaVu + "DejaVuSans-Bold.ttf"};
    QTemporaryDir dir;
    if (!linkFonts(dir.filePath("installed"), "Installed", fonts, fileCount) ||
        !linkFonts(dir.filePath("pack/a/b"), "Opened", fonts, fileCount) ||
        !QDir().mkpath(dir.filePath("empty"))) {
        std::printf("could not make the font folders (fonts-dejavu-core installed?)\n");
        return 1;
    }
    FakeDocumentsFolder documents(dir.path());
    FavoritesManager favorites(&documents);

    // From the page's construction to its first screen: the installed fonts listed, or, over an empty
    // installed folder, the pack opened at once, before the window shows, as the application does with the
    // paths it is given.
    const auto measure = [&](const QString& installedFolder, const QStringList& opened) {
        FontManager installed({installedFolder});
        QElapsedTimer timer;
        timer.start();
        FontPreviewPage page(FontPreviewPageState::Dependencies{
            .fontSource = [&](std::optional<FontCategory> category) { return installed.getFonts(category); },
            .favoritesManager = &favorites,
            .defaultImageResource = ":/no-image.png"});
        page.state().openFonts(opened);
        page.resize(1280, 720);
        page.show();
        return QTest::qWaitFor([&] { return firstScreenReady(page); }, 60000) ? timer.nsecsElapsed() / 1e6
                                                                              : -1.0;
    };
    // The process's first window pays for what Qt sets up once; it is not measured.
    measure(dir.filePath("installed"), {});
    QList<double> installedMs;
    QList<double> openedMs;
    for (int run = 0; run < runs; ++run) {
        installedMs.append(measure(dir.filePath("installed"), {}));
        openedMs.append(measure(dir.filePath("empty"), {dir.filePath("pack")}));
    }

    QElapsedTimer gatherTimer;
    gatherTimer.start();
    const OpenedFonts::Gathered gathered = OpenedFonts::gather({dir.filePath("pack")});
    const double gatherMs = gatherTimer.nsecsElapsed() / 1e6;

    // The installed collections of this machine: what "Include font collections" adds, and at what cost.
    QElapsedTimer scanTimer;
    scanTimer.start();
    const FontList plain = FontManager::scanFolders(FontManager::platformFontFolders());
    const double scanMs = scanTimer.nsecsElapsed() / 1e6;
    scanTimer.restart();
    FontList withFaces = plain;
    FontCollection::addFaces(withFaces, std::nullopt);
    const double facesMs = scanTimer.nsecsElapsed() / 1e6;

    std::printf(
        "installed fonts of this machine: %lld families in %.1f ms; %lld collections add %lld faces in "
        "%.1f ms more\n",
        qlonglong(plain.families.size()), scanMs, qlonglong(plain.collections.size()),
        qlonglong(withFaces.families.size() - plain.families.size()), facesMs);
    const auto runsText = [](const QList<double>& ms) {
        QStringList texts;
        for (double m : ms)
            texts.append(QString::number(m, 'f', 1));
        return texts.join(QStringLiteral(" / "));
    };
    std::printf("first screen, %d installed fonts: %s ms (median %.1f)\n", fileCount,
                qPrintable(runsText(installedMs)), median(installedMs));
    std::printf("first screen, %d opened font files (folder with subfolders): %s ms (median %.1f)\n",
                fileCount, qPrintable(runsText(openedMs)), median(openedMs));
    std::printf("opened / installed, ratio of the medians: %.2f\n", median(openedMs) / median(installedMs));
    std::printf("reading the opened folder alone (%lld files): %.1f ms\n", qlonglong(gathered.files.size()),
                gatherMs);
    return 0;
}
