// Prints what the "Covers my texts" switch costs over 20,000 font files: its first use, which reads every
// file's character map off the UI thread (the longest the window goes unanswered meanwhile), and one
// keystroke in a sample text while it is on (a keystroke should stay well under one 16 ms frame).
//
// The files are links to the installed Debian fonts under distinct names, so each is opened and read as a
// file of its own; the system's file cache is warm after the first pass over them.

#include "bench_fixtures.h"
#include "core/favorites_manager.h"
#include "fake_documents_folder.h"
#include "fake_font_source.h"
#include "test_main.h"
#include "tick_gap_meter.h"
#include "ui/grid/font_list_model.h"
#include "ui/pages/font_preview_page.h"

#include <QDirIterator>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cstdio>

namespace {

QStringList installedFontFiles()
{
    QStringList files;
    QDirIterator it("/usr/share/fonts", {"*.ttf", "*.otf"}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        files.append(it.next());
    files.sort();
    return files;
}

} // namespace

int main(int argc, char* argv[])
{
    TestEnvironment environment;
    TestApplication app(argc, argv);
    const int count = argc > 1 ? QByteArray(argv[1]).toInt() : 20000;

    QTemporaryDir corpus;
    const QStringList sources = installedFontFiles();
    FontList list;
    for (int i = 0; i < count; ++i) {
        const QString family = QStringLiteral("Family %1").arg(i, 5, 10, QLatin1Char('0'));
        const QString& source = sources[i % sources.size()];
        const QString link = corpus.filePath(QStringLiteral("%1.%2").arg(i).arg(QFileInfo(source).suffix()));
        QFile::link(source, link);
        list.families.append(family);
        list.files.insert(family, link);
    }

    QTemporaryDir documents;
    FakeDocumentsFolder folder(documents.path());
    FavoritesManager favorites(&folder);
    FakeFontSource fonts;
    // Styles are not what is measured: every family gets one at once, from its own file.
    FontPreviewPage page(FontPreviewPageState::Dependencies{
        .fontSource = fonts.source(),
        .favoritesManager = &favorites,
        .stylePreparer = [](const QString& path,
                            QString*) { return std::optional<TextStyle>(TextStyle{path}); },
        .defaultImageResource = ":/no-default-image.png"});
    page.resize(1280, 720);
    page.show();
    fonts.requests.back().promise->addResult(list);
    fonts.requests.back().promise->finish();
    FontPreviewPageState& state = page.state();
    if (!QTest::qWaitFor([&] { return state.fonts().size() == count && !state.isPreparingStyles(); }, 600000))
        return 1;
    state.changeText(0, {.text = QStringLiteral("フォントの見本")});

    {
        TickGapMeter gaps;
        QElapsedTimer timer;
        timer.start();
        state.setCoversTextsOnly(true);
        if (!QTest::qWaitFor([&] { return !state.isReadingCoverage(); }, 600000))
            return 1;
        std::printf("first use over %d files: %.0f ms until every character map was read (%d of %d families "
                    "cover the text), longest unanswered window %lld ms\n",
                    count, double(timer.nsecsElapsed()) / 1e6, int(state.displayedFonts().size()), count,
                    gaps.longestGapMs());
    }

    // Typing a Japanese title into the first sample text, one character at a time, then deleting it again.
    const QString title = QStringLiteral("新しい見本のタイトル Title 2025");
    QList<double> keystrokes;
    QElapsedTimer timer;
    for (int pass = 0; pass < 3; ++pass) {
        for (qsizetype length = 1; length <= title.size(); ++length) {
            timer.start();
            state.changeText(0, {.text = title.left(length)});
            keystrokes.append(double(timer.nsecsElapsed()) / 1e6);
        }
        for (qsizetype length = title.size() - 1; length >= 0; --length) {
            timer.start();
            state.changeText(0, {.text = title.left(length)});
            keystrokes.append(double(timer.nsecsElapsed()) / 1e6);
        }
    }
    std::printf(
        "keystroke with the switch on over %d families (the state and the card list): median %.2f ms, "
        "95th percentile %.2f ms, worst %.2f ms\n",
        count, BenchFixtures::percentileMs(keystrokes, 0.5), BenchFixtures::percentileMs(keystrokes, 0.95),
        BenchFixtures::percentileMs(keystrokes, 1.0));
    return 0;
}
