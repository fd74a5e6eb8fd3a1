#include "base/background_pool.h"
#include "core/favorites_manager.h"
#include "fake_documents_folder.h"
#include "fake_font_source.h"
#include "l10n/app_localizations.h"
#include "models/font_name_filter.h"
#include "test_main.h"
#include "ui/dialogs/file_dialogs.h"
#include "ui/dialogs/file_open_dialog.h"
#include "ui/dialogs/file_pickers.h"
#include "workspace/font_preview_page_state.h"

#include <QElapsedTimer>
#include <QFutureWatcher>
#include <QMutex>
#include <QRandomGenerator>
#include <QSet>
#include <QThreadPool>
#include <QWaitCondition>

// A long session of random user actions on the workspace, checked after every action against a small
// model of what the user did. A failure prints its seed, the action's number and the actions before it;
// GLYPHORA_RANDOM_SEED and GLYPHORA_RANDOM_ACTIONS replay it:
//   GLYPHORA_RANDOM_SEED=7 GLYPHORA_RANDOM_ACTIONS=1234 ./tst_random_session
// The session only processes events in its own action that answers loads, after waiting for every worker
// (style preparation, favourites saves) or while holding the style worker still, so a seed plays the same
// way on every run.

namespace {

// Seeds run when GLYPHORA_RANDOM_SEED is not set.
const QList<quint32> defaultSeeds = {20261216, 7, 424242};
constexpr int defaultActions = 10000;
constexpr int logTail = 40;

// Families whose file cannot be used as a font: they drop out of every list once their style fails.
bool isBroken(const QString& family)
{
    return family.startsWith(QLatin1String("Broken"));
}

QStringList universe()
{
    QStringList families;
    const QStringList stems = {"Noto", "Liberation", "Courier", "Comic", "Broken", "Fira", "源ノ角", "Ｍ＋"};
    const QStringList kinds = {"Sans", "Serif", "Mono", "Script", "Display", "Code", "ゴシック"};
    for (const QString& stem : stems) {
        for (const QString& kind : kinds)
            families << stem + ' ' + kind;
    }
    families << "Roboto"
             << "Arial Black"
             << "Times New Roman"
             << "Consolas";
    std::sort(families.begin(), families.end());
    return families;
}

// Picks a file as the dialog does; cancels when the path is empty.
class ScriptedDialog final : public FileOpenDialog {
public:
    QString path;
    void openFile(QWidget*, const QString&, std::function<void(const Result&)> done) override
    {
        done(path.isEmpty() ? Result{} : Result{Result::Outcome::picked, path, {}});
    }
};

// Holds the style worker at the start of its next family while the session lets loads arrive, so a
// batch is in flight at a known moment and the session still plays the same way on every run.
class WorkerGate final {
public:
    void hold()
    {
        QMutexLocker lock(&m_mutex);
        m_held = true;
    }
    void open()
    {
        QMutexLocker lock(&m_mutex);
        m_held = false;
        m_opened.wakeAll();
    }
    void pass()
    {
        QMutexLocker lock(&m_mutex);
        while (m_held)
            m_opened.wait(&m_mutex);
    }

private:
    QMutex m_mutex;
    QWaitCondition m_opened;
    bool m_held = false;
};

int workspaceWarnings = 0;
// The families found not to be fonts, each to be logged once.
QSet<QString> loggedFamilies;
QString loggedTwice;
QtMessageHandler previousHandler = nullptr;

// Failed loads and broken fonts are expected by the thousand; they are counted, not printed.
void countWorkspaceWarnings(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (!context.category || QLatin1String(context.category) != QLatin1String("glyphora.workspace"))
        return previousHandler(type, context, message);
    ++workspaceWarnings;
    static const QLatin1String prefix("Error loading font ");
    if (!message.startsWith(prefix))
        return;
    const QString family = message.mid(prefix.size()).section(QLatin1String(": "), 0, 0);
    if (loggedFamilies.contains(family))
        loggedTwice = family;
    loggedFamilies.insert(family);
}

// What the user did, as far as it decides what the workspace must hold.
struct Model {
    QList<PreviewTextConfig> texts;
    QStringList selected;
    QStringList favorites;
    bool compare = false;
    FontSortType sort = FontSortType::name;
    FontCategory category = FontCategory::all;
    QString search;
    CardSize cardSize = CardSize::small;
    bool panelOpen = true;
    bool dragging = false;
    BackgroundImage image;
    std::optional<QSize> imageSize;
    // The list the latest load must have stored, before failed families are taken out.
    QStringList expectedFonts;
};

class Session final {
public:
    Session(quint32 seed, FavoritesManager* favorites, ScriptedDialog* dialog)
        : m_random(seed), m_favorites(favorites), m_dialog(dialog), m_universe(universe())
    {
        m_state = std::make_unique<FontPreviewPageState>(FontPreviewPageState::Dependencies{
            .fontSource = m_source.source(),
            .favoritesManager = favorites,
            .stylePreparer = [gate = m_gate](const QString& path,
                                             QString* error) -> std::optional<TextStyle> {
                gate->pass();
                if (path.contains(QLatin1String("Broken"))) {
                    *error = QStringLiteral("not a font");
                    return std::nullopt;
                }
                return TextStyle{.filePath = path};
            },
            .defaultImageResource = ":/no-default-image.png"});
        // The list a load stores is decided when it arrives, from what holds at that moment.
        QObject::connect(m_state.get(), &FontPreviewPageState::changed, m_state.get(),
                         [this] { noteLoaded(); });
        m_state->setUp();
        m_pickers = std::make_unique<FilePickers>(*m_state, nullptr);
        m_model.texts = PreviewTextConfig::initialTexts(AppLocalizations::current().helloWorld(),
                                                        AppLocalizations::current().sampleText());
        m_model.favorites = favorites->favorites();
    }

    // A session that ended early may leave the worker held; it must not wait forever.
    ~Session() { m_gate->open(); }

    // Runs the actions; the first broken rule ends the session with its description.
    QString run(int actions)
    {
        QString failure = check();
        for (m_index = 0; m_index < actions && failure.isEmpty(); ++m_index) {
            act();
            failure = check();
        }
        if (failure.isEmpty()) {
            settle();
            failure = check();
        }
        return failure;
    }

    QStringList log() const { return m_log; }
    int index() const { return m_index; }
    int requests() const { return int(m_source.requests.size()); }

private:
    int pick(int count) { return int(m_random.bounded(quint32(count))); }
    bool chance(int percent) { return pick(100) < percent; }
    QString anyFamily() { return m_universe[pick(int(m_universe.size()))]; }

    void note(const QString& action)
    {
        m_log.append(QStringLiteral("#%1 %2").arg(m_index).arg(action));
        if (m_log.size() > logTail)
            m_log.removeFirst();
    }

    // What the grid offers: cards are shown once the list is loaded, and in compare mode only the
    // selected families have one.
    bool hasCard(const QString& family) const
    {
        return !m_state->isLoading() && m_state->displayedFonts().contains(family) &&
               (!m_model.compare || m_model.selected.contains(family));
    }

    void act()
    {
        FontPreviewPageState& state = *m_state;
        const int textCount = int(m_model.texts.size());
        const int text = pick(textCount + 1) - 1; // now and then -1, an index out of range
        switch (pick(24)) {
        case 0:
        case 1: {
            const QString family = anyFamily();
            if (!hasCard(family))
                return note("tick " + family + " (no card)");
            const bool select = !m_model.selected.contains(family);
            note(QStringLiteral("%1 %2").arg(select ? "tick" : "untick", family));
            state.setSelected(family, select);
            if (select)
                m_model.selected.append(family);
            else
                m_model.selected.removeOne(family);
            return;
        }
        case 2: {
            const QString family = anyFamily();
            if (!hasCard(family))
                return note("heart " + family + " (no card)");
            note("heart " + family);
            state.toggleFavorite(family);
            if (!m_model.favorites.removeOne(family))
                m_model.favorites.append(family);
            return;
        }
        case 3:
        case 4: {
            const QPointF position(pick(1001) / 1000.0, pick(1001) / 1000.0);
            note(QStringLiteral("drag text %1 to (%2, %3)").arg(text).arg(position.x()).arg(position.y()));
            state.setTextPosition(text, position);
            return change(text, {.position = position});
        }
        case 5: {
            static const QStringList words = {"",     "Aa",         "縦書き", "Hello, World!",
                                              "A\nB", "🙂 emoji", "  "};
            const QString typed = words[pick(int(words.size()))];
            note(QStringLiteral("type \"%1\" into text %2").arg(typed, QString::number(text)));
            state.changeText(text, {.text = typed});
            return change(text, {.text = typed});
        }
        case 6:
            note("add text");
            state.addPreviewText();
            if (textCount < 3)
                m_model.texts.append(PreviewTextConfig::newText(AppLocalizations::current().newText()));
            return;
        case 7:
            note(QStringLiteral("remove text %1").arg(text));
            state.removePreviewText(text);
            if (textCount > 1 && text >= 0 && text < textCount)
                m_model.texts.removeAt(text);
            return;
        case 8:
            note("reset texts");
            state.resetPreviewTexts();
            m_model.texts = {PreviewTextConfig::resetText(AppLocalizations::current().helloWorld())};
            return;
        case 9: {
            const QRgb colour = m_random.generate();
            const bool outline = chance(50);
            note(QStringLiteral("%1 colour of text %2 to #%3")
                     .arg(outline ? "outline" : "fill")
                     .arg(text)
                     .arg(colour, 8, 16, QLatin1Char('0')));
            PreviewTextConfig::Changes changes;
            (outline ? changes.outlineColor : changes.fontColor) = colour;
            state.changeText(text, changes);
            return change(text, changes);
        }
        case 10: {
            const double width = pick(11);
            note(QStringLiteral("outline width of text %1 to %2").arg(text).arg(width));
            state.changeText(text, {.outlineWidth = width});
            return change(text, {.outlineWidth = width});
        }
        case 11: {
            const int weight = 100 * (1 + pick(9));
            const double ratio = 0.02 + pick(30) / 100.0;
            note(QStringLiteral("weight %1, size %2 for text %3").arg(weight).arg(ratio).arg(text));
            state.changeText(text, {.fontSizeRatio = ratio, .fontWeight = weight});
            return change(text, {.fontSizeRatio = ratio, .fontWeight = weight});
        }
        case 12: {
            // The filter bar disables the order and the category in compare mode.
            if (m_model.compare)
                return note("sort (disabled)");
            const FontSortType sort = chance(50) ? FontSortType::name : FontSortType::favorites;
            note(QStringLiteral("sort by %1").arg(sort == FontSortType::name ? "name" : "favourites"));
            state.setSortType(sort);
            m_model.sort = sort;
            return;
        }
        case 13: {
            if (m_model.compare)
                return note("category (disabled)");
            const QList<FontCategory>& categories = FontCategories::desktopCategories();
            const std::optional<FontCategory> category =
                chance(10) ? std::nullopt : std::optional(categories[pick(int(categories.size()))]);
            note("category " +
                 (category ? FontCategories::categoryKey(*category) : QStringLiteral("(none)")));
            state.setCategory(category);
            m_model.category = category.value_or(FontCategory::all);
            return;
        }
        case 14:
            if (m_model.selected.isEmpty() && !m_model.compare)
                return note("compare (disabled)");
            note(m_model.compare ? "close comparison" : "compare");
            state.toggleCompareMode();
            m_model.compare = !m_model.compare;
            return;
        case 15:
            if (m_model.selected.isEmpty())
                return note("clear selection (hidden)");
            note("clear selection");
            state.clearSelection();
            m_model.selected.clear();
            m_model.compare = false;
            return;
        case 16: {
            const CardSize size = CardSizes::all()[pick(3)];
            note("card size " + CardSizes::name(size));
            state.setCardSize(size);
            m_model.cardSize = size;
            return;
        }
        case 17:
            return chooseImage();
        case 18: {
            static const QStringList queries = {"",        "",   "sans", "Mono", "ｓａｎｓ",
                                                " serif ", "zz", "源",   "o"};
            const QString query = queries[pick(int(queries.size()))];
            note("search \"" + query + "\"");
            state.setSearchText(query);
            m_model.search = query;
            return;
        }
        case 19:
            note("reload");
            return state.initializeFonts();
        case 20:
            note("settings panel");
            state.toggleSettingsPanel();
            m_model.panelOpen = !m_model.panelOpen;
            return;
        default:
            return answerLoads();
        }
    }

    void change(int index, const PreviewTextConfig::Changes& changes)
    {
        if (index >= 0 && index < m_model.texts.size())
            m_model.texts[index] = m_model.texts[index].copyWith(changes);
    }

    void chooseImage()
    {
        static const QStringList paths = {"/pictures/a.png", "/pictures/b.JPG", "/pictures/c.jpeg"};
        FontPreviewPageState& state = *m_state;
        const QString path = paths[pick(int(paths.size()))];
        const BackgroundImage image = BackgroundImage::fromFile(path);
        const auto setImage = [&](const BackgroundImage& chosen) {
            if (!(chosen == m_model.image))
                m_model.imageSize.reset();
            m_model.image = chosen;
        };
        switch (pick(5)) {
        case 0:
            m_dialog->path = chance(25) ? QString() : path;
            note("pick image " + (m_dialog->path.isEmpty() ? QStringLiteral("(cancelled)") : path));
            m_pickers->pickImage();
            if (!m_dialog->path.isEmpty())
                setImage(image);
            return;
        case 1:
            note("drop " + path);
            state.setDragging(true);
            state.imageDropped(path);
            m_model.dragging = false;
            return setImage(image);
        case 2:
            note("drag in and out");
            state.setDragging(true);
            if (chance(50))
                return void(m_model.dragging = true);
            state.setDragging(false);
            m_model.dragging = false;
            return;
        case 3: {
            // The page reports an image's size once its header is read, sometimes after it was replaced.
            const QSize size(1 + pick(4000), 1 + pick(4000));
            note(QStringLiteral("size of %1 is %2 x %3").arg(path).arg(size.width()).arg(size.height()));
            state.setBackgroundImageSize(image, size);
            if (image == m_model.image)
                m_model.imageSize = size;
            return;
        }
        default:
            note("remove image");
            state.clearImageAndResetTexts();
            setImage(BackgroundImage());
            m_model.texts = {PreviewTextConfig::resetText(AppLocalizations::current().helloWorld())};
            return;
        }
    }

    // Finishes some of the loads asked for, in any order, some of them failing; then lets every
    // answer and worker result arrive.
    void answerLoads()
    {
        QStringList answered;
        while (m_firstOpen < m_source.requests.size() &&
               m_source.requests[m_firstOpen].promise->future().isFinished())
            ++m_firstOpen;
        for (std::size_t i = m_firstOpen; i < m_source.requests.size(); ++i) {
            FakeFontSource::Request& request = m_source.requests[i];
            if (request.promise->future().isFinished() || chance(30))
                continue;
            if (chance(5)) {
                m_source.fail(i);
                answered << QStringLiteral("%1 failed").arg(i);
                continue;
            }
            const FontList fonts =
                FontManager::filterFonts(FakeFontSource::list(m_universe), request.category);
            request.promise->addResult(fonts);
            request.promise->finish();
            answered << QString::number(i);
        }
        if (chance(50)) {
            note("settle, loads answered: " + answered.join(", "));
            return settle();
        }
        note("loads arrive while styles wait, answered: " + answered.join(", "));
        m_gate->hold();
        m_favorites->waitForSaves();
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Waits for every worker, then delivers results until none is left waiting for the event loop (the
    // loads still unanswered keep their watchers), so the session goes on the same way on every run.
    void settle()
    {
        const auto undelivered = [this] {
            const auto watchers = m_state->findChildren<QFutureWatcherBase*>();
            return std::any_of(watchers.begin(), watchers.end(),
                               [](const QFutureWatcherBase* watcher) { return watcher->isFinished(); });
        };
        m_gate->open();
        for (int round = 0; round < 100; ++round) {
            m_favorites->waitForSaves();
            QThreadPool::globalInstance()->waitForDone();
            BackgroundPool::instance()->waitForDone();
            QCoreApplication::processEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            if (!m_state->isPreparingStyles() && !undelivered())
                break;
        }
    }

    // Called on every state update: the update that ends the latest load stores the list that the
    // model predicts from what holds at that moment.
    void noteLoaded()
    {
        const std::size_t latest = m_source.requests.size();
        if (m_state->isLoading() || latest == 0 || latest == m_loadedRequest)
            return;
        m_loadedRequest = latest;
        const auto& request = m_source.requests.back();
        QStringList list =
            FontManager::filterFonts(FakeFontSource::list(m_universe), request.category).families;
        if (m_model.sort == FontSortType::favorites) {
            QStringList first;
            for (const QString& family : std::as_const(m_model.favorites)) {
                if (list.contains(family))
                    first.append(family);
            }
            for (const QString& family : std::as_const(list)) {
                if (!first.contains(family))
                    first.append(family);
            }
            list = first;
        }
        if (m_model.compare) {
            QStringList compared = m_model.selected;
            for (const QString& family : std::as_const(list)) {
                if (!compared.contains(family))
                    compared.append(family);
            }
            list = compared;
        }
        m_model.expectedFonts = list;
    }

    QString check() const
    {
        const FontPreviewPageState& state = *m_state;
        const auto differ = [](const char* what, const auto& actual, const auto& expected) {
            QString text;
            QDebug(&text) << what << "is" << actual << "but should be" << expected;
            return text;
        };

        // Texts: one to three, in the order the user left them.
        const QList<PreviewTextConfig>& texts = state.previewTexts();
        if (texts.size() < 1 || texts.size() > 3)
            return differ("the number of texts", texts.size(), "1 to 3");
        if (texts != m_model.texts) {
            QStringList actual, expected;
            for (const auto& t : texts)
                actual << t.text();
            for (const auto& t : m_model.texts)
                expected << t.text();
            return differ("the texts", actual, expected);
        }

        // Selection and compare mode.
        if (state.selectedFonts() != m_model.selected)
            return differ("the selection", state.selectedFonts(), m_model.selected);
        if (state.isCompareMode() != m_model.compare)
            return differ("compare mode", state.isCompareMode(), m_model.compare);

        // Favourites: in memory exactly what was toggled, in marking order.
        if (m_favorites->favorites() != m_model.favorites)
            return differ("the favourites", m_favorites->favorites(), m_model.favorites);

        // Filters, and the latest load asked for the right category.
        if (state.sortType() != m_model.sort || state.selectedCategory() != m_model.category)
            return differ("sort and category", int(state.selectedCategory()), int(m_model.category));
        if (state.searchText() != m_model.search)
            return differ("the search text", state.searchText(), m_model.search);
        if (!m_source.requests.empty()) {
            const std::optional<FontCategory> asked = m_source.requests.back().category;
            // Compare mode asks for every category; clearing the selection leaves compare mode without a
            // load.
            if (m_model.compare && asked)
                return differ("the category asked for in compare mode", int(*asked), "none");
            if (asked && *asked != m_model.category)
                return differ("the category asked for", int(*asked), int(m_model.category));
        }

        // The list: the latest load's, less the families that failed, and each failed family is broken.
        QStringList expected = m_model.expectedFonts;
        expected.removeIf([&](const QString& family) { return state.failedFonts().contains(family); });
        if (state.fonts() != expected)
            return differ("the list", state.fonts(), expected);
        for (const QString& family : state.failedFonts()) {
            if (!isBroken(family))
                return differ("a failed family", family, "a broken one");
        }
        if (!loggedTwice.isEmpty())
            return differ("the family logged as not a font", loggedTwice, "logged once");
        for (auto it = state.fontStyles().begin(); it != state.fontStyles().end(); ++it) {
            if (!state.fonts().contains(it.key()))
                return differ("a style kept for", it.key(), "a listed family");
        }
        // What the grid lists: the search narrows the list; in compare mode the selection always shows.
        if (!state.isLoading()) {
            QStringList displayed;
            for (const QString& family : state.fonts()) {
                if (FontNameFilter::matches(family, m_model.search) ||
                    (m_model.compare && m_model.selected.contains(family)))
                    displayed << family;
            }
            if (state.displayedFonts() != displayed)
                return differ("the listed families", state.displayedFonts(), displayed);
        }

        // The rest of what the screen draws.
        if (state.cardSize() != m_model.cardSize)
            return differ("the card size", CardSizes::name(state.cardSize()),
                          CardSizes::name(m_model.cardSize));
        if (state.isSettingsPanelOpen() != m_model.panelOpen)
            return differ("the panel", state.isSettingsPanelOpen(), m_model.panelOpen);
        if (state.isDragging() != m_model.dragging)
            return differ("the drag overlay", state.isDragging(), m_model.dragging);
        if (!(state.backgroundImage() == m_model.image))
            return differ("the image", state.backgroundImage().path(), m_model.image.path());
        const double ratio = FontPreviewPageState::cellAspectRatio(
            CardSizes::width(m_model.cardSize), m_model.image.isNone() ? std::nullopt : m_model.imageSize);
        if (state.cellAspectRatio() != ratio)
            return differ("the cell ratio", state.cellAspectRatio(), ratio);
        return {};
    }

    const std::shared_ptr<WorkerGate> m_gate = std::make_shared<WorkerGate>();
    QRandomGenerator m_random;
    FavoritesManager* m_favorites;
    ScriptedDialog* m_dialog;
    const QStringList m_universe;
    FakeFontSource m_source;
    std::unique_ptr<FontPreviewPageState> m_state;
    std::unique_ptr<FilePickers> m_pickers;
    Model m_model;
    std::size_t m_loadedRequest = 0;
    // Loads before this one are all answered.
    std::size_t m_firstOpen = 0;
    QStringList m_log;
    int m_index = 0;
};

} // namespace

class TestRandomSession : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        AppLocalizations::install(QLocale::English);
        previousHandler = qInstallMessageHandler(countWorkspaceWarnings);
    }
    void cleanupTestCase() { qInstallMessageHandler(previousHandler); }

    void session_data()
    {
        QTest::addColumn<quint32>("seed");
        bool given = false;
        const quint32 seed = qEnvironmentVariable("GLYPHORA_RANDOM_SEED").toUInt(&given);
        for (quint32 each : given ? QList<quint32>{seed} : defaultSeeds)
            QTest::addRow("seed %u", each) << each;
    }

    void session()
    {
        QFETCH(quint32, seed);
        bool given = false;
        int actions = qEnvironmentVariableIntValue("GLYPHORA_RANDOM_ACTIONS", &given);
        if (!given)
            actions = defaultActions;

        QTemporaryDir documents;
        FakeDocumentsFolder folder(documents.path());
        FavoritesManager favorites(&folder);
        auto dialog = std::make_unique<ScriptedDialog>();
        ScriptedDialog* scripted = dialog.get();
        FileDialogs::instance().setFileOpenDialog(std::move(dialog));

        QElapsedTimer clock;
        clock.start();
        workspaceWarnings = 0;
        loggedFamilies.clear();
        loggedTwice.clear();
        Session session(seed, &favorites, scripted);
        const QString failure = session.run(actions);
        if (!failure.isEmpty()) {
            const QString replay = QStringLiteral("GLYPHORA_RANDOM_SEED=%1 GLYPHORA_RANDOM_ACTIONS=%2")
                                       .arg(seed)
                                       .arg(session.index());
            QFAIL(
                qPrintable(QStringLiteral("Seed %1, after action #%2: %3\nReplay with %4\nLast actions:\n%5")
                               .arg(seed)
                               .arg(session.index() - 1)
                               .arg(failure, replay, session.log().join('\n'))));
        }
        favorites.waitForSaves();
        qInfo("Seed %u: %d actions, %d loads, %d workspace warnings, %lld ms", seed, actions,
              session.requests(), workspaceWarnings, clock.elapsed());
    }
};

GLYPHORA_TEST_MAIN(TestRandomSession)
#include "tst_random_session.moc"
