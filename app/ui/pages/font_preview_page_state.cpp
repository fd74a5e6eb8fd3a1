/*
 * Keeps the state of a font preview page and announces changes to it through update(), which also
 * restarts a delayed save when a saved aspect is touched. A font list arrives asynchronously in
 * loadFonts(), is merged with the opened fonts and ordered in applyLoadedList(), is narrowed by
 * refreshDisplayedFonts(), and then feeds the style queue with the families near the view.
 * Prepared faces come back through applyPreparedStyles(), which stores them or drops the families
 * that failed. Generation counters let a late result recognise that a newer load has replaced it.
 * The owner connects to the signals first and then calls setUp(), because restoring the workspace
 * can already emit messages.
 */
#include "font_preview_page_state.h"

#include "base/logging.h"
#include "base/when_ready.h"
#include "core/background_image_loader.h"
#include "core/favorites_manager.h"
#include "core/font_collection.h"
#include "core/opened_fonts.h"
#include "core/style_reach.h"
#include "core/text_coverage.h"
#include "l10n/app_localizations.h"
#include "text/font_face_loader.h"
#include "text/text_limit.h"

#include <QFile>
#include <QFileInfo>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>

#include <utility>

namespace {
constexpr int maxPreviewTexts = 3;
// A drag or a run of keystrokes is written once, this long after it settles.
constexpr int saveDelayMs = 500;

using FileStamps = QHash<QString, StylePreparationQueue::FileStamp>;

// Off the UI thread: a stat of every listed file.
QFuture<FileStamps> readFileStamps(const QHash<QString, QString>& files)
{
    // The lambda captures the hash by value, so the worker iterates its own copy while the UI
    // thread may replace the list. The result is keyed by path, not family: two families in one
    // file share one stamp.
    return QtConcurrent::run([files] {
        FileStamps stamps;
        stamps.reserve(files.size());
        for (const QString& path : files)
            stamps.insert(path, StylePreparationQueue::FileStamp::of(path));
        return stamps;
    });
}
} // namespace

// Fills in the dependencies that were left empty and connects the collaborators. The state itself
// restores nothing and loads no list here; that is left to setUp(), so the owner has time to
// connect to the signals.
FontPreviewPageState::FontPreviewPageState(Dependencies dependencies, QObject* parent)
    : QObject(parent), m_deps(std::move(dependencies))
{
    if (!m_deps.fontSource)
        m_deps.fontSource = [](std::optional<FontCategory> category) {
            return FontManager::instance().getFonts(category);
        };
    if (!m_deps.favoritesManager)
        m_deps.favoritesManager = &FavoritesManager::instance();
    if (m_deps.stylePreparer)
        m_styleQueue = new StylePreparationQueue(m_deps.stylePreparer, this);
    else
        m_styleQueue = new StylePreparationQueue(
            StylePreparationQueue::FacePreparer([](const QString& filePath, int faceIndex, QString* error) {
                // The error text is handed over whatever the outcome. It is the missing style, not
                // the text, that applyPreparedStyles() takes as a failure.
                FontFaceLoader::Result result = FontFaceLoader::load(filePath, faceIndex);
                *error = result.error;
                return result.style;
            }),
            this);
    connect(m_styleQueue, &StylePreparationQueue::prepared, this, &FontPreviewPageState::applyPreparedStyles);

    // A loader created here is a child of this object; one that was passed in keeps the owner it
    // came with.
    m_imageLoader = m_deps.imageLoader ? m_deps.imageLoader : new BackgroundImageLoader(this);
    connect(m_imageLoader, &BackgroundImageLoader::imageReady, this,
            &FontPreviewPageState::applyImageOutcome);

    m_openedFonts = new OpenedFonts(this);
    connect(m_openedFonts, &OpenedFonts::changed, this, &FontPreviewPageState::applyOpenedFonts);
    connect(m_openedFonts, &OpenedFonts::opened, this, &FontPreviewPageState::reportOpened);
    connect(m_openedFonts, &OpenedFonts::readingFinished, this, [this] {
        // The flag is cleared before the list is applied, so a parked list is taken up once.
        // Reading that ends with no list parked does nothing here.
        if (std::exchange(m_listAwaitsOpened, false)) {
            applyLoadedList(m_installedFonts);
            noteFileStamps();
        }
    });

    // Each start() restarts the single shot: changes at 0, 200 and 400 ms lead to one write at 900
    // ms.
    m_saveTimer = new QTimer(this);
    m_saveTimer->setSingleShot(true);
    m_saveTimer->setInterval(saveDelayMs);
    connect(m_saveTimer, &QTimer::timeout, this, &FontPreviewPageState::saveWorkspace);

    m_coverage = new TextCoverage(this);
    connect(m_coverage, &TextCoverage::mapsRead, this, [this] {
        // Newly read maps can bring families into a grid filtered by coverage, so the displayed
        // list is rebuilt before listeners hear of it.
        if (m_coversTextsOnly)
            refreshDisplayedFonts();
        update(m_coversTextsOnly ? Aspects(Coverage | Fonts) : Aspects(Coverage));
    });
}

// A change still inside the save delay is written now. The body runs before QObject deletes its
// children, so the timer and the opened fonts that saving uses still exist.
FontPreviewPageState::~FontPreviewPageState()
{
    saveNow();
}

void FontPreviewPageState::setUp()
{
    // The workspace comes first: the load started below reads the restored category and the font
    // collection switch.
    restoreWorkspace();
    // The default image comes after the first frame.
    QTimer::singleShot(0, this, [this] {
        // showImage() clears the flag, so an image chosen before this timer fires is not replaced
        // by the default one.
        if (m_defaultImagePending)
            showDefaultImage();
    });
    initializeFonts();

    // Hands the restored texts to the coverage for the first time. It also starts the save timer,
    // but saveWorkspace() skips the write when nothing differs from the snapshot taken in
    // restoreWorkspace().
    update(Texts);
    if (m_deps.favoritesManager->takeDroppedEntriesNotice())
        emit message(AppLocalizations::current().favoritesPartlyUnreadable());
}

bool FontPreviewPageState::isPreparingStyles() const
{
    return m_styleQueue->isBusy();
}

bool FontPreviewPageState::isFavorite(const QString& family) const
{
    return m_deps.favoritesManager->isFavorite(family);
}

QStringList FontPreviewPageState::favorites() const
{
    return m_deps.favoritesManager->favorites();
}

double FontPreviewPageState::cellAspectRatio() const
{
    return cellAspectRatio(CardSizes::width(m_cardSize),
                           m_backgroundImage.isNone() ? std::nullopt : m_backgroundImageSize);
}

// Width divided by height of a cell. A 200 wide card with a 400 x 300 picture gives 200 / (150 +
// 30), about 1.11. The empty check keeps a zero width out of the division; an unknown size falls
// back to 1.5.
double FontPreviewPageState::cellAspectRatio(double cardWidth, std::optional<QSize> imageSize)
{
    if (!imageSize || imageSize->isEmpty())
        return 1.5;
    // The card's header adds 30 logical pixels to the picture's height.
    return cardWidth / (cardWidth * imageSize->height() / imageSize->width() + 30.0);
}

// Common exit of the setters: the members are changed first, then this is called, so listeners to
// changed() read the new state. The displayed list is brought up to date before the signal for the
// same reason.
void FontPreviewPageState::update(Aspects aspects)
{
    // Every change of the sample texts passes here: the marks and the switch follow each keystroke.
    if ((aspects & Texts) && m_coverage->setTexts([this] {
            QStringList texts;
            for (const PreviewTextConfig& text : std::as_const(m_previewTexts))
                texts.append(text.text());
            return texts;
        }())) {
        if (m_coversTextsOnly)
            refreshDisplayedFonts();
        aspects |= m_coversTextsOnly ? Aspects(Coverage | Fonts) : Aspects(Coverage);
    }
    // The remaining aspects, such as Selection, Styles or Dragging, cover nothing that
    // savedWorkspace() records, so on their own they start no save.
    if (m_deps.workspaceStore && (aspects & (Texts | Image | CardSizeAspect | Filters | Panel)))
        m_saveTimer->start();
    emit changed(aspects);
}

// ---------------------------------------------------------------- saved workspace

SavedWorkspace FontPreviewPageState::savedWorkspace() const
{
    SavedWorkspace saved;
    saved.texts = m_previewTexts;
    // An image held as bytes has no path to store, so it is recorded as the default image.
    switch (m_backgroundImage.kind()) {
    case BackgroundImage::Kind::bytes:
        saved.image = SavedWorkspace::Image::defaultImage;
        break;
    case BackgroundImage::Kind::file:
        saved.image = SavedWorkspace::Image::file;
        saved.imagePath = m_backgroundImage.path();
        break;
    case BackgroundImage::Kind::none:
        // While the default image is still to come, no image is shown yet. Saving at that moment
        // must record the default, not a deliberate choice of no image.
        saved.image =
            m_defaultImagePending ? SavedWorkspace::Image::defaultImage : SavedWorkspace::Image::none;
        break;
    }
    // Overrides the switch above: the default image may be on screen in place of a file that could
    // not be shown, and the file is still what gets saved. The path goes once another image is set
    // or the defaults are restored.
    if (!m_lostImagePath.isEmpty()) {
        saved.image = SavedWorkspace::Image::file;
        saved.imagePath = m_lostImagePath;
    }
    saved.cardSize = m_cardSize;
    saved.sortType = m_sortType;
    saved.category = m_selectedCategory;
    saved.settingsPanelOpen = m_isSettingsPanelOpen;
    saved.openedFonts = m_openedFonts->files();
    saved.includeFontCollections = m_includeFontCollections;
    return saved;
}

// Loads the saved state into the members, or the values of a default constructed SavedWorkspace
// when there is no store. It has to run before the first font load and leaves the default image to
// the timer in setUp().
void FontPreviewPageState::restoreWorkspace()
{
    const AppLocalizations& l10n = AppLocalizations::current();
    SavedWorkspace saved;
    if (m_deps.workspaceStore) {
        WorkspaceStore::Loaded loaded = m_deps.workspaceStore->load();
        if (loaded.status == WorkspaceStore::Loaded::Status::unreadable)
            emit message(l10n.workspaceUnreadable());
        saved = std::move(loaded.workspace);
    }
    m_previewTexts = saved.texts.isEmpty()
                         ? PreviewTextConfig::initialTexts(l10n.helloWorld(), l10n.sampleText())
                         : saved.texts;
    // Whatever store gave them, no wording outgrows what the settings field can lay out at once.
    for (PreviewTextConfig& text : m_previewTexts) {
        if (text.text().size() > TextLimit::maxLength)
            text = text.copyWith({.text = TextLimit::capped(text.text())});
    }
    m_cardSize = saved.cardSize;
    m_sortType = saved.sortType;
    m_selectedCategory = saved.category;
    m_isSettingsPanelOpen = saved.settingsPanelOpen;
    m_includeFontCollections = saved.includeFontCollections;
    m_openedFonts->restore(saved.openedFonts);
    m_defaultImagePending = saved.image == SavedWorkspace::Image::defaultImage;
    if (saved.image == SavedWorkspace::Image::file) {
        const QFileInfo file(saved.imagePath);
        if (file.isFile() && file.isReadable()) {
            // The mark is set before the image is shown: showImage() drops m_restoredImage when it
            // differs from the image it is given, and applyImageOutcome() needs it to tell a
            // restored image from a newly chosen one.
            m_restoredImage = BackgroundImage::fromFile(saved.imagePath);
            setBackgroundImage(m_restoredImage);
        } else {
            qCWarning(lcWorkspace).noquote() << "The last background image is gone:" << saved.imagePath;
            emit message(l10n.lastImageNotFound());
            // The default image stands in on screen, while the lost path keeps savedWorkspace()
            // pointing at the file for the next start.
            m_defaultImagePending = true;
            m_lostImagePath = saved.imagePath;
        }
    }
    // The baseline is taken from the members, after fallbacks and capping, not from what was
    // loaded. Substituted sample texts therefore cause no write until something changes.
    m_savedWorkspace = savedWorkspace();
}

// Goes through showImage() and not setBackgroundImage(), which would clear m_lostImagePath and
// make the workspace forget the file that the default image stands in for.
void FontPreviewPageState::showDefaultImage()
{
    QFile asset(m_deps.defaultImageResource);
    if (!asset.open(QIODevice::ReadOnly)) {
        qCWarning(lcImages).noquote() << "Default image not available:" << asset.errorString();
        if (!m_backgroundImage.isNone())
            showImage(BackgroundImage());
        // Set after showImage(), which clears it. With the flag up, the workspace still records
        // the default image although none could be shown.
        m_defaultImagePending = true;
        return;
    }
    showImage(BackgroundImage::fromBytes(asset.readAll()));
}

// Writes in the background if the state differs from the last snapshot handed to the store.
// Stopping the timer first spares a second run when this is called directly.
void FontPreviewPageState::saveWorkspace()
{
    m_saveTimer->stop();
    const SavedWorkspace saved = savedWorkspace();
    if (!m_deps.workspaceStore || saved == m_savedWorkspace)
        return;
    m_savedWorkspace = saved;
    whenReady(this, m_deps.workspaceStore->saveInBackground(saved), [this](const QFuture<bool>& done) {
        // One message for a run of failures: of the outcomes failed, failed, saved, failed, the
        // first and the last are reported.
        const bool failed = !done.result();
        if (failed && !m_saveFailureShown)
            emit message(AppLocalizations::current().workspaceNotSaved());
        m_saveFailureShown = failed;
    });
}

// Blocks the calling thread until the store is done. The wait also takes place when there is
// nothing new to write, since an earlier background save may still be running.
void FontPreviewPageState::saveNow()
{
    if (!m_deps.workspaceStore)
        return;
    saveWorkspace();
    m_deps.workspaceStore->waitForSaves();
}

void FontPreviewPageState::restoreDefaults()
{
    const AppLocalizations& l10n = AppLocalizations::current();
    // Compared before the members are overwritten below; afterwards the question whether the list
    // has to be loaded again could no longer be answered.
    const bool listChanges = m_sortType != FontSortType::name || m_selectedCategory != FontCategory::all;
    m_previewTexts = PreviewTextConfig::initialTexts(l10n.helloWorld(), l10n.sampleText());
    m_cardSize = CardSize::small;
    m_sortType = FontSortType::name;
    m_selectedCategory = FontCategory::all;
    m_isSettingsPanelOpen = true;
    // Cleared by hand, because showDefaultImage() leaves the lost path alone and the next save
    // would point at the old file again.
    m_lostImagePath.clear();
    update(Texts | CardSizeAspect | Filters | Panel);
    showDefaultImage();
    if (listChanges)
        initializeFonts();
    saveWorkspace();
}

// ---------------------------------------------------------------- font list

void FontPreviewPageState::initializeFonts()
{
    loadFonts(true);
}

void FontPreviewPageState::refreshFonts()
{
    // A load the user is waiting for is started again, still shown: it may have read the folders before
    // the change.
    loadFonts(m_isLoading);
}

// Starts a load that replaces any earlier one. A shown load raises m_isLoading and goes straight
// to applyLoadedList(); a refresh leaves the grid in place and goes through applyRefreshedList(),
// which first compares the files on disk.
void FontPreviewPageState::loadFonts(bool shown)
{
    const quint64 generation = ++m_loadGeneration;
    m_isLoading = shown;
    m_isRefreshing = !shown;
    // A list parked by an earlier load is outdated now; without this, the end of reading would
    // apply it while the new load is under way.
    m_listAwaitsOpened = false;
    if (shown)
        update(Fonts);
    // Compare mode asks for no particular category, because the selected families may come from
    // several.
    const std::optional<FontCategory> category =
        m_isCompareMode ? std::nullopt : std::optional<FontCategory>(m_selectedCategory);
    QFuture<FontList> future;
    // Covers a source that throws during the call itself. Errors carried by the future surface in
    // the callback below.
    try {
        future = m_deps.fontSource(category);
        if (m_includeFontCollections)
            future = FontCollection::withFaces(future, category);
    } catch (const std::exception& error) {
        m_isRefreshing = false;
        qCWarning(lcWorkspace).noquote() << "Error loading fonts:" << error.what();
        emit message(AppLocalizations::current().failedToLoadFonts());
        return;
    }
    // A load started later decides the list: results of a superseded load are dropped.
    whenReady(this, future, [this, generation, shown](QFuture<FontList> done) {
        if (generation != m_loadGeneration)
            return;
        QString error;
        try {
            if (done.resultCount() > 0 && m_openedFonts->isReading()) {
                // Files given at start (or dropped meanwhile) join the list before it is shown: one first
                // screen, rather than the installed one and its faces, then another.
                m_isRefreshing = false;
                m_installedFonts = done.result();
                // The readingFinished handler takes the list from m_installedFonts. For a shown
                // load m_isLoading stays set meanwhile, which keeps applyOpenedFonts() from
                // applying the list early.
                m_listAwaitsOpened = true;
                return;
            }
            // m_isRefreshing stays set here; applyRefreshedList() clears it when the comparison is
            // done.
            if (done.resultCount() > 0 && !shown)
                return applyRefreshedList(generation, done.result());
            if (done.resultCount() > 0) {
                // The order matters: applyLoadedList() stores m_installedFonts, and
                // noteFileStamps() reads its files.
                applyLoadedList(done.result());
                return noteFileStamps();
            }
            done.waitForFinished(); // rethrows what the load failed with
            error = QStringLiteral("no result");
        } catch (const std::exception& failure) {
            error = QString::fromLocal8Bit(failure.what());
        } catch (...) {
            error = QStringLiteral("unknown error");
        }
        m_isRefreshing = false;
        qCWarning(lcWorkspace).noquote() << "Error loading fonts:" << error;
        emit message(AppLocalizations::current().failedToLoadFonts());
    });
}

// Records what the installed files look like now, as the baseline for the next refresh. Until the
// worker is done m_fileStamps is empty, meaning unknown; a result overtaken by a newer stamp read
// is ignored.
void FontPreviewPageState::noteFileStamps()
{
    const quint64 generation = ++m_stampsGeneration;
    m_fileStamps.reset();
    m_stampsRead = readFileStamps(m_installedFonts.files);
    whenReady(this, m_stampsRead, [this, generation](QFuture<FileStamps> done) {
        if (generation == m_stampsGeneration)
            m_fileStamps = done.result();
    });
}

// Finds out which files changed since the baseline stamps, drops the styles read from them and
// applies the list. It runs in up to two waits, first for the baseline and then for the stamps of
// the new files, and checks after each that no newer load has begun.
void FontPreviewPageState::applyRefreshedList(quint64 generation, FontList fonts)
{
    // The files of the list on screen are still being looked at: the comparison waits for them.
    if (!m_fileStamps && m_stampsRead.isValid() && !m_stampsRead.isFinished()) {
        const quint64 stampsGeneration = m_stampsGeneration;
        whenReady(this, m_stampsRead,
                  [this, generation, stampsGeneration, fonts = std::move(fonts)](QFuture<FileStamps> done) {
                      if (generation != m_loadGeneration)
                          return;
                      // noteFileStamps() waits on the same future. Whichever callback runs first
                      // stores the stamps, so the order of the two does not matter.
                      if (!m_fileStamps && stampsGeneration == m_stampsGeneration)
                          m_fileStamps = done.result();
                      // Starts over with the baseline in place. If another stamp read has begun
                      // meanwhile, the check at the top waits for that one.
                      applyRefreshedList(generation, fonts);
                  });
        return;
    }
    // Copied out beforehand: the call below moves fonts into the lambda, and the order in which
    // its arguments are evaluated is not fixed.
    const QHash<QString, QString> files = fonts.files;
    whenReady(this, readFileStamps(files),
              [this, generation, fonts = std::move(fonts)](QFuture<FileStamps> done) mutable {
                  if (generation != m_loadGeneration)
                      return;
                  m_isRefreshing = false;
                  const FileStamps stamps = done.result();
                  // Families still listed whose file is another, or was replaced or rewritten on disk: their
                  // faces are read again. Before the first stamps are known every file counts as changed.
                  QStringList changed;
                  for (auto it = fonts.files.cbegin(); it != fonts.files.cend(); ++it) {
                      const auto was = m_fontFiles.constFind(it.key());
                      // A family that was not listed before has no earlier face to throw away.
                      if (was == m_fontFiles.cend())
                          continue;
                      if (*was != *it || !m_fileStamps || m_fileStamps->value(*it) != stamps.value(*it) ||
                          m_fontFaces.value(it.key()) != fonts.faces.value(it.key()))
                          changed.append(it.key());
                  }
                  // A stamp read that began earlier now carries an old generation and cannot
                  // overwrite the newer stamps stored here.
                  ++m_stampsGeneration;
                  m_fileStamps = stamps;
                  // With its style gone, a family counts as missing in queueStylesNearView() and
                  // is prepared again from the changed file.
                  for (const QString& family : std::as_const(changed))
                      m_fontStyles.remove(family);
                  if (!changed.isEmpty()) {
                      qCDebug(lcFonts) << "Font files changed on disk:" << changed.size();
                      emit fontFilesChanged();
                  }
                  // Quiet only when no style was dropped: the quiet path returns before
                  // updateFontStyles(), and removed styles would not be queued again.
                  applyLoadedList(std::move(fonts), changed.isEmpty());
              });
}

QStringList FontPreviewPageState::failedFontFiles() const
{
    QStringList files;
    for (const auto& [path, stamp] : std::as_const(m_failedFiles))
        files.append(path);
    // Hash iteration has no dependable order; sorting gives callers a stable list.
    files.sort();
    return files;
}

// Forgets all failures, so files that have not changed since they failed are tried again too. A
// plain initializeFonts() keeps those out.
void FontPreviewPageState::reloadFonts()
{
    m_coverage->clear();
    m_failedFonts.clear();
    m_failedFiles.clear();
    initializeFonts();
}

void FontPreviewPageState::forgetChangedFailures(const QHash<QString, QString>& files)
{
    // A file read mid-copy fails; once it is complete (or replaced) it gets another chance.
    m_failedFonts.removeIf([&](const QString& family) {
        // A failure stands while the family is not in the list, has no record, or still has the
        // same path and stamp. Another path or another stamp clears both records, and the caller
        // can list the family again.
        const auto failed = m_failedFiles.constFind(family);
        const QString path = files.value(family);
        if (path.isEmpty() || failed == m_failedFiles.cend())
            return false;
        if (failed->first == path && failed->second == StylePreparationQueue::FileStamp::of(path))
            return false;
        m_failedFiles.erase(failed);
        return true;
    });
}

// Turns a loaded list into the one the page works with: merge the opened fonts, order, drop
// failures, then renew the state derived from it. It also runs without a new load when the opened
// fonts change.
void FontPreviewPageState::applyLoadedList(FontList fonts, bool quietWhenUnchanged)
{
    // The list is kept as it was before merging. Later changes of the opened fonts merge into it
    // afresh, so closed ones disappear.
    m_installedFonts = fonts;
    fonts = m_openedFonts->mergedWith(std::move(fonts),
                                      m_isCompareMode ? std::nullopt : std::optional(m_selectedCategory));
    forgetChangedFailures(fonts.files);
    QStringList list = std::move(fonts.families);
    if (m_sortType == FontSortType::favorites) {
        // With favourites marked *, the sorted list A*, o1*, B, o2 in which o1 and o2 are opened
        // becomes o1*, o2, A*, B. The partition has to be stable to keep the favourites first
        // within both groups.
        list = m_deps.favoritesManager->sortByFavorites(list);
        // The opened fonts stay ahead of the installed ones, favourites first among each.
        std::stable_partition(list.begin(), list.end(), [this](const QString& f) { return isOpened(f); });
    }
    if (m_isCompareMode) {
        // The selection leads, in the order it was made: with C, A selected, the list A, B, C, D
        // becomes C, A, B, D.
        const QSet<QString> selected(m_selectedFonts.begin(), m_selectedFonts.end());
        QStringList compared = m_selectedFonts;
        for (const QString& family : std::as_const(list)) {
            if (!selected.contains(family))
                compared.append(family);
        }
        list = std::move(compared);
    }
    list.removeIf([this](const QString& family) { return m_failedFonts.contains(family); });
    // The queue has to know the files and faces before families are put in line below, and also
    // when the list turns out unchanged.
    m_styleQueue->addFiles(fonts.files, fonts.faces);
    // Evaluated before the files and faces are moved into the members. While a load is shown, the
    // list never counts as unchanged, since m_isLoading must be cleared and the page told.
    const bool unchanged = quietWhenUnchanged && !m_isLoading && list == m_fonts &&
                           fonts.files == m_fontFiles && fonts.faces == m_fontFaces;
    m_fontFiles = std::move(fonts.files);
    m_fontFaces = std::move(fonts.faces);
    // Read again after a change on disk and found the same: the grid goes on as it was.
    if (unchanged)
        return;

    m_fonts = std::move(list);
    m_listed = QSet<QString>(m_fonts.cbegin(), m_fonts.cend());
    m_coverage->reserve(m_fonts.size());
    // The ids are matched to m_fonts by position, so a new list makes them invalid.
    m_fontCoverageIds.reset();
    m_isLoading = false;
    if (m_coversTextsOnly)
        m_coverage->request(fontCoverageIds());
    refreshDisplayedFonts();
    updateFontStyles();
    update(Fonts | Coverage);
}

// Drops the styles of families that left the list, so it relies on m_listed having been renewed
// first.
void FontPreviewPageState::updateFontStyles()
{
    m_fontStyles.removeIf([&](const auto& entry) { return !m_listed.contains(entry.key()); });
    queueStylesNearView();
}

// Rebuilds the waiting list from the view and the displayed families. Families that have a style
// or have failed are left out, so calling it repeatedly asks for nothing twice that has already
// arrived.
void FontPreviewPageState::queueStylesNearView()
{
    QStringList missing;
    const QSet<QString> visible(m_visibleFamilies.begin(), m_visibleFamilies.end());
    qsizetype onScreen = 0;
    // The families on screen come first.
    for (const QString& family : StyleReach::near(m_displayedFonts, m_visibleFamilies)) {
        if (!m_fontStyles.contains(family) && !m_failedFonts.contains(family)) {
            missing.append(family);
            onScreen += visible.contains(family) ? 1 : 0;
        }
    }
    // onScreen counts the missing families that are visible: with A, B and C on screen and A
    // already prepared, it is 2. The middle argument tells the queue that no style is held yet.
    m_styleQueue->setWaiting(missing, m_fontStyles.isEmpty(), onScreen);
}

// The visible families are remembered, so that a later change of list or filter can queue around
// the same view without being told again.
void FontPreviewPageState::prioritizeStyles(const QStringList& families)
{
    m_visibleFamilies = families;
    queueStylesNearView();
    requestCoverage(families, true);
}

void FontPreviewPageState::applyPreparedStyles(const QList<StylePreparationQueue::Result>& results)
{
    // Holds the current batch alone, so a listener to the Styles aspect can go through the new
    // faces without searching m_fontStyles.
    m_preparedStyles.clear();
    bool failed = false;
    bool listChanged = false;
    for (const auto& [family, style, error, filePath, stamp] : results) {
        if (style) {
            // The family may have left the list while its face was being read; its style is then
            // discarded.
            if (m_listed.contains(family)) {
                m_fontStyles.insert(family, *style);
                m_preparedStyles.insert(family, *style);
            }
            continue;
        }
        qCWarning(lcWorkspace).noquote().nospace() << "Error loading font " << family << ": " << error;
        failed = true;
        m_failedFonts.insert(family);
        // The path and stamp of the failed read are kept so that forgetChangedFailures() can tell
        // later whether the file is a different one.
        m_failedFiles.insert(family, {filePath, stamp});
        // m_fonts, m_listed and the coverage ids change together. Removing the same position from
        // the ids keeps id i matched to m_fonts[i] without building them anew.
        if (const qsizetype at = m_fonts.indexOf(family); at >= 0) {
            m_fonts.remove(at);
            m_listed.remove(family);
            if (m_fontCoverageIds)
                m_fontCoverageIds->remove(at);
            listChanged = true;
        }
    }
    // Families that dropped out of the list leave room near the view for the next ones.
    if (listChanged)
        refreshDisplayedFonts();
    // A batch of faces alone is reported as such: at tens of thousands of families, going over the whole
    // list for each batch cost more than painting the cards they were for.
    update(failed ? Fonts : Styles);
}

// Rebuilds the displayed list from m_fonts and queues styles for it. It announces nothing: callers
// follow it with update(). Search, coverage and the named family sets must all accept a family.
void FontPreviewPageState::refreshDisplayedFonts()
{
    const bool searching = !FontNameFilter::searchKey(m_searchText).isEmpty();
    // A family whose map is not read yet stays out until it is known to cover the texts.
    const bool dropUncovered = m_coversTextsOnly && !m_coverage->neededCharacters().isEmpty();
    if (!searching && !dropUncovered && m_familyFilters.isEmpty()) {
        m_displayedFonts = m_fonts;
        queueStylesNearView();
        return;
    }
    // Built when first searched: at tens of thousands of families it costs tens of milliseconds.
    if (searching && m_nameFilter.names() != m_fonts)
        m_nameFilter = FontNameFilter(m_fonts);
    const QList<int> matches = searching ? m_nameFilter.matchingIndexes(m_searchText) : QList<int>();
    // The conditional yields a temporary list whose lifetime the reference extends. The empty one
    // is never indexed, because covered is decided by dropUncovered first.
    const QList<int>& coverageIds = dropUncovered ? fontCoverageIds() : QList<int>();
    // In compare mode the selection always shows, whatever is typed and whatever it covers.
    const auto kept = [this](qsizetype i) { return m_isCompareMode && m_selectedFonts.contains(m_fonts[i]); };
    m_displayedFonts.clear();
    // Walks the matches alongside the list, which needs them in ascending order. With matches 1
    // and 4, next moves on at i = 1 and again at i = 4.
    qsizetype next = 0;
    for (qsizetype i = 0; i < m_fonts.size(); ++i) {
        const bool matched = !searching || (next < matches.size() && matches[next] == i);
        // Adds 1 only for a search hit. Without a search matched is true for all families and next
        // has to stay at 0.
        next += searching && matched;
        const bool covered = !dropUncovered || m_coverage->covers(coverageIds[i]);
        // With no sets registered, all_of is true and nothing is filtered.
        const bool inSets = std::all_of(m_familyFilters.cbegin(), m_familyFilters.cend(),
                                        [&](const QSet<QString>& set) { return set.contains(m_fonts[i]); });
        if ((matched && covered && inSets) || kept(i))
            m_displayedFonts.append(m_fonts[i]);
    }
    queueStylesNearView();
}

void FontPreviewPageState::setCoversTextsOnly(bool on)
{
    if (on == m_coversTextsOnly)
        return;
    m_coversTextsOnly = on;
    // Otherwise maps are requested for the families in view; the filter needs those of the whole
    // list. Families appear as the maps are read, through the mapsRead handler.
    if (on)
        m_coverage->request(fontCoverageIds());
    refreshDisplayedFonts();
    update(Filters | Fonts);
}

// Filters are kept by name, so independent ones can be combined. No value removes the filter,
// while an empty set is a real filter that accepts no family.
void FontPreviewPageState::setFamilyFilter(const QString& name, const std::optional<QSet<QString>>& families)
{
    const auto now = m_familyFilters.constFind(name);
    if (families ? (now != m_familyFilters.cend() && *now == *families) : now == m_familyFilters.cend())
        return;
    if (families)
        m_familyFilters.insert(name, *families);
    else
        m_familyFilters.remove(name);
    refreshDisplayedFonts();
    update(Filters | Fonts);
}

bool FontPreviewPageState::isReadingCoverage() const
{
    return m_coversTextsOnly && m_coverage->isReading();
}

void FontPreviewPageState::requestCoverage(const QStringList& families, bool urgent)
{
    QList<int> faces;
    faces.reserve(families.size());
    for (const QString& family : families)
        faces.append(m_coverage->faceId({m_fontFiles.value(family), m_fontFaces.value(family)}));
    m_coverage->request(faces, urgent);
}

// Built on first use, with entry i belonging to m_fonts[i]. Code that changes m_fonts must reset
// this list or edit it at the same position.
const QList<int>& FontPreviewPageState::fontCoverageIds()
{
    if (!m_fontCoverageIds) {
        m_fontCoverageIds.emplace();
        m_fontCoverageIds->reserve(m_fonts.size());
        for (const QString& family : std::as_const(m_fonts))
            m_fontCoverageIds->append(
                m_coverage->faceId({m_fontFiles.value(family), m_fontFaces.value(family)}));
    }
    return *m_fontCoverageIds;
}

int FontPreviewPageState::coverageId(const QString& family) const
{
    return m_coverage->faceIdOf({m_fontFiles.value(family), m_fontFaces.value(family)});
}

// An empty string can mean that nothing is missing, that no characters are needed, or that the
// coverage has no answer for this face.
QString FontPreviewPageState::foreignCharacters(const QString& family) const
{
    if (m_coverage->neededCharacters().isEmpty())
        return {};
    return m_coverage->missingCharacters(coverageId(family)).value_or(QString());
}

QHash<QString, QString> FontPreviewPageState::foreignCharacters() const
{
    QHash<QString, QString> lacking;
    for (const QString& family : m_fonts) {
        if (const QString missing = foreignCharacters(family); !missing.isEmpty())
            lacking.insert(family, missing);
    }
    return lacking;
}

// ---------------------------------------------------------------- card actions

void FontPreviewPageState::setCardSize(CardSize size)
{
    if (size == m_cardSize)
        return;
    m_cardSize = size;
    // The picture's cell depends on the card width as well, because the header has a fixed height:
    // a 4:3 picture gives about 1.11 at width 200 and 1.21 at 400.
    update(CardSizeAspect | Image);
}

void FontPreviewPageState::setTextPosition(int index, QPointF position)
{
    changeText(index, {.position = position});
}

QFuture<void> FontPreviewPageState::toggleFavorite(const QString& family)
{
    QFuture<bool> saved = m_deps.favoritesManager->toggleFavorite(family);
    // The heart changes at once; the list is reordered once the file is written.
    update(Favorites);
    whenReady(this, saved, [this](const QFuture<bool>& done) {
        if (!done.result())
            emit message(AppLocalizations::current().favoritesNotSaved());
        // Only the favourites order depends on the change, so other orders avoid a reload. They
        // are told again after the write, also when it failed, so that the hearts are read anew.
        if (m_sortType == FontSortType::favorites)
            initializeFonts();
        else
            update(Favorites);
    });
    return QFuture<void>(saved);
}

// Families are kept in the order they were selected, which is the order compare mode lists them
// in. Selecting one twice has no effect.
void FontPreviewPageState::setSelected(const QString& family, bool selected)
{
    if (selected == m_selectedFonts.contains(family))
        return;
    if (selected)
        m_selectedFonts.append(family);
    else
        m_selectedFonts.removeOne(family);
    if (m_isCompareMode && !m_searchText.isEmpty())
        refreshDisplayedFonts();
    update(Selection);
}

// ---------------------------------------------------------------- filter and comparison

void FontPreviewPageState::setSortType(FontSortType type)
{
    m_sortType = type;
    update(Filters);
    initializeFonts();
}

void FontPreviewPageState::setCategory(std::optional<FontCategory> category)
{
    m_selectedCategory = category.value_or(FontCategory::all);
    update(Filters);
    initializeFonts();
}

void FontPreviewPageState::toggleCompareMode()
{
    m_isCompareMode = !m_isCompareMode;
    update(Selection | Filters);
    // The list is loaded again because loadFonts() asks for a different range of categories in
    // compare mode.
    initializeFonts();
}

void FontPreviewPageState::clearSelection()
{
    m_selectedFonts.clear();
    m_isCompareMode = false;
    refreshDisplayedFonts();
    update(Selection | Filters | Fonts);
}

void FontPreviewPageState::setSearchText(const QString& text)
{
    if (text == m_searchText)
        return;
    m_searchText = text;
    refreshDisplayedFonts();
    update(Filters | Fonts);
}

// ---------------------------------------------------------------- sample texts

void FontPreviewPageState::changeText(int index, const PreviewTextConfig::Changes& changes)
{
    if (index < 0 || index >= m_previewTexts.size())
        return;
    // A copy is needed because the length limit is applied to the new text. Changes without a
    // text, such as a new position, leave the wording alone.
    PreviewTextConfig::Changes bounded = changes;
    if (bounded.text)
        bounded.text = TextLimit::capped(std::move(*bounded.text));
    const PreviewTextConfig changed = m_previewTexts[index].copyWith(bounded);
    // An edit that changes nothing, for example typing beyond the limit, neither notifies
    // listeners nor restarts the save timer.
    if (changed == m_previewTexts[index])
        return;
    m_previewTexts[index] = changed;
    update(Texts);
}

void FontPreviewPageState::addPreviewText()
{
    if (m_previewTexts.size() >= maxPreviewTexts)
        return;
    const PreviewTextConfig text = PreviewTextConfig::newText(AppLocalizations::current().newText());
    m_previewTexts.append(text);
    update(Texts);
}

void FontPreviewPageState::removePreviewText(int index)
{
    // At least one text stays: with a single one left, any index is ignored.
    if (m_previewTexts.size() <= 1 || index < 0 || index >= m_previewTexts.size())
        return;
    m_previewTexts.removeAt(index);
    update(Texts);
}

void FontPreviewPageState::resetPreviewTexts()
{
    m_previewTexts = {PreviewTextConfig::resetText(AppLocalizations::current().helloWorld())};
    update(Texts);
}

// ---------------------------------------------------------------- background image

void FontPreviewPageState::setBackgroundImage(const BackgroundImage& image)
{
    // A newly set image replaces the lost file for good, so the workspace stops pointing at it.
    // showDefaultImage() bypasses this step.
    m_lostImagePath.clear();
    showImage(image);
}

void FontPreviewPageState::showImage(const BackgroundImage& image)
{
    m_defaultImagePending = false;
    if (!(image == m_restoredImage))
        m_restoredImage = BackgroundImage();
    // The same image chosen again keeps its size: its loader has read it already and reports nothing new.
    if (!(image == m_backgroundImage))
        m_backgroundImageSize.reset();
    // Taken before m_backgroundImage is overwritten, which itself has to happen before setImage():
    // an outcome reported during that call is compared with m_backgroundImage.
    const bool again = image == m_backgroundImage;
    m_backgroundImage = image;
    // If the loader reports during setImage(), applyImageOutcome() raises the counter and has
    // dealt with the failure already. An unchanged count below means the loader stayed silent and
    // the message has to come from here.
    const quint64 outcomes = m_imageOutcomes;
    m_imageLoader->setImage(image);
    // An image in memory tells its size at once: the cards are laid out for it, and their texts drawn for
    // the picture they will show, while it is decoded.
    if (!m_backgroundImageSize && m_imageLoader->image() == image && m_imageLoader->headerSize().isValid())
        m_backgroundImageSize = m_imageLoader->headerSize();
    update(Image);
    // Chosen again unchanged, an image that cannot be shown is told again: the loader has nothing new.
    if (again && outcomes == m_imageOutcomes && m_imageLoader->image() == image && m_imageLoader->hasFailed())
        emit message(AppLocalizations::current().failedToLoadImage());
}

void FontPreviewPageState::applyImageOutcome()
{
    ++m_imageOutcomes;
    const BackgroundImage& image = m_imageLoader->image();
    // The last session's image that cannot be shown any more has its own message and falls back.
    const bool restored = !m_restoredImage.isNone() && image == m_restoredImage;
    // This call clears m_restoredImage, which is why restored is worked out before it. The general
    // failure message is then left out for a restored image.
    setBackgroundImageSize(image, m_imageLoader->pixelSize());
    if (!restored && image == m_backgroundImage && m_imageLoader->hasFailed())
        emit message(AppLocalizations::current().failedToLoadImage());
}

void FontPreviewPageState::setBackgroundImageSize(const BackgroundImage& image, QSize size)
{
    // An outcome for an image that has been replaced meanwhile must not set the size of the
    // current one.
    if (!(image == m_backgroundImage))
        return;
    // No size: the file cannot be read (any more, when it was changed on disk and chosen again).
    const std::optional<QSize> known = size.isEmpty() ? std::nullopt : std::optional<QSize>(size);
    if (!m_restoredImage.isNone()) {
        // The first outcome settles the matter either way: a later failure of the same image is
        // reported like that of any chosen image.
        m_restoredImage = BackgroundImage();
        if (!known) {
            // Perhaps only for a moment (a copy being written): the workspace keeps pointing at it.
            m_lostImagePath = image.path();
            qCWarning(lcWorkspace).noquote() << "The last background image cannot be read:" << image.path();
            // The loader is still reporting: the default image follows once it is done.
            emit message(AppLocalizations::current().lastImageNotFound());
            // The image is compared again when the timer fires, so one chosen in the meantime is
            // not replaced by the default.
            QTimer::singleShot(0, this, [this, image] {
                if (image == m_backgroundImage)
                    showDefaultImage();
            });
        }
    }
    if (known == m_backgroundImageSize)
        return;
    m_backgroundImageSize = known;
    update(Image);
}

void FontPreviewPageState::clearImageAndResetTexts()
{
    setBackgroundImage(BackgroundImage());
    resetPreviewTexts();
}

void FontPreviewPageState::setDragging(bool dragging)
{
    if (dragging == m_isDragging)
        return;
    m_isDragging = dragging;
    update(Dragging);
}

void FontPreviewPageState::imageDropped(const QString& path)
{
    // Cleared before the image is set, since that already notifies listeners, who should not find
    // a drag still in progress.
    m_isDragging = false;
    setBackgroundImage(BackgroundImage::fromFile(path));
    update(Dragging);
}

// ---------------------------------------------------------------- settings panel

void FontPreviewPageState::toggleSettingsPanel()
{
    m_isSettingsPanelOpen = !m_isSettingsPanelOpen;
    update(Panel);
}

// ---------------------------------------------------------------- opened fonts

bool FontPreviewPageState::isOpened(const QString& family) const
{
    return m_openedFonts->contains(family);
}

void FontPreviewPageState::openFonts(const QStringList& paths)
{
    // The outcome comes back through signals: applyOpenedFonts() updates the list and
    // reportOpened() tells the user.
    m_openedFonts->open(paths);
}

void FontPreviewPageState::fontsDropped(const QStringList& paths)
{
    setDragging(false);
    openFonts(paths);
}

void FontPreviewPageState::closeOpenedFonts()
{
    m_openedFonts->close();
}

void FontPreviewPageState::applyOpenedFonts()
{
    // Started by hand: the opened files are part of the workspace, but the Fonts aspect announced
    // for a new list starts no save.
    if (m_deps.workspaceStore)
        m_saveTimer->start();
    // A load under way merges the opened fonts itself once it arrives.
    if (!m_isLoading)
        applyLoadedList(m_installedFonts);
}

// Picks a single message by priority. With two unreadable files and three that are not fonts, only
// the unreadable ones are mentioned, by their number and the first name.
void FontPreviewPageState::reportOpened(int notFonts, const QStringList& unreadable, int added)
{
    const AppLocalizations& l10n = AppLocalizations::current();
    // One message for what was opened together; files meant as fonts that fail matter most.
    if (unreadable.size() == 1)
        emit message(l10n.fontFileNotOpened().arg(QFileInfo(unreadable.first()).fileName()));
    else if (unreadable.size() > 1)
        emit message(l10n.fontFilesNotOpened().arg(QString::number(unreadable.size()),
                                                   QFileInfo(unreadable.first()).fileName()));
    else if (notFonts == 1)
        emit message(l10n.oneFileNotFont());
    else if (notFonts > 1)
        emit message(l10n.filesNotFonts().arg(notFonts));
    else if (added == 0 && m_openedFonts->isEmpty())
        emit message(l10n.noFontsFound());
}

void FontPreviewPageState::setIncludeFontCollections(bool include)
{
    if (include == m_includeFontCollections)
        return;
    m_includeFontCollections = include;
    // The Panel aspect gets the switch saved. The reload is needed because the faces of
    // collections are added while a list is being loaded.
    update(Panel);
    initializeFonts();
}
