/*
 * Holds the state of the font preview screen and connects the parts that load, filter, arrange and
 * save it. A font list comes from the loader into applyLoadedList(), which merges the opened
 * fonts, orders the families and hands them to the catalogue; refreshDisplayedFonts() then picks
 * the cards that show. Setters change one part and call update(), which schedules a save where
 * needed and emits changed() with the aspects touched. m_installedFonts keeps the list without the
 * opened fonts, so it can be merged again whenever those change.
 */
#include "font_preview_page_state.h"

#include "base/logging.h"
#include "base/when_ready.h"
#include "collections_state.h"
#include "core/favorites_manager.h"
#include "core/opened_fonts.h"
#include "coverage_filter.h"
#include "font_finder.h"
#include "font_list_loader.h"
#include "index/font_index.h"
#include "l10n/app_localizations.h"
#include "legibility_state.h"
#include "opened_fonts_report.h"
#include "saved_session.h"
#include "workspace_background.h"

#include <QTimer>

#include <algorithm>
#include <utility>

FontPreviewPageState::FontPreviewPageState(Dependencies dependencies, QObject* parent)
    : QObject(parent), m_deps(std::move(dependencies))
{
    // The fallbacks must be set before the parts below are built, as the loader is given
    // fontSource in this constructor.
    if (!m_deps.fontSource)
        m_deps.fontSource = [](std::optional<FontCategory> category) {
            return FontManager::instance().getFonts(category);
        };
    if (!m_deps.favoritesManager)
        m_deps.favoritesManager = &FavoritesManager::instance();
    m_catalogue = new FontCatalogue(m_deps.stylePreparer, this);
    // The displayed list is refreshed before update() runs, so whoever handles changed() already
    // finds the new cards.
    connect(m_catalogue, &FontCatalogue::stylesPrepared, this, [this](bool failed, bool listChanged) {
        // Families that dropped out of the list leave room near the view for the next ones.
        if (listChanged)
            refreshDisplayedFonts();
        // A batch of faces alone is reported as such: at tens of thousands of families, going over the
        // whole list for each batch cost more than painting the cards they were for.
        update(failed ? Fonts : Styles);
    });

    m_background = new WorkspaceBackground(m_deps.imageLoader, m_deps.defaultImageResource, this);
    connect(m_background, &WorkspaceBackground::changed, this, [this] { update(Image); });
    connect(m_background, &WorkspaceBackground::message, this, &FontPreviewPageState::message);

    m_openedFonts = new OpenedFonts(this);
    connect(m_openedFonts, &OpenedFonts::changed, this, &FontPreviewPageState::applyOpenedFonts);
    connect(m_openedFonts, &OpenedFonts::opened, this, &FontPreviewPageState::reportOpened);
    connect(m_openedFonts, &OpenedFonts::readingFinished, this, [this] {
        // The flag is read and cleared in one step, so a held list is applied once. loadFonts()
        // clears it too, so a list held for an earlier load is not shown after a newer one began.
        if (std::exchange(m_listAwaitsOpened, false)) {
            applyLoadedList(m_installedFonts);
            m_loader->noteFileStamps(m_installedFonts.files);
        }
    });

    // The lambda is asked when a list arrives, not now, so files opened while the load runs still
    // hold it back.
    m_loader = new FontListLoader(
        m_deps.fontSource, *m_catalogue, [this] { return m_openedFonts->isReading(); }, this);
    connect(m_loader, &FontListLoader::started, this, [this](bool shown) {
        if (shown)
            update(Fonts);
    });
    connect(m_loader, &FontListLoader::arrived, this, [this](FontList fonts) {
        applyLoadedList(std::move(fonts));
        // Must follow applyLoadedList(), which fills m_installedFonts; fonts itself has been moved
        // away by then.
        m_loader->noteFileStamps(m_installedFonts.files);
    });
    // Files given at start (or dropped meanwhile) join the list before it is shown: one first screen,
    // rather than the installed one and its faces, then another.
    connect(m_loader, &FontListLoader::held, this, [this](FontList fonts) {
        m_installedFonts = std::move(fonts);
        m_listAwaitsOpened = true;
    });
    connect(m_loader, &FontListLoader::refreshed, this, [this](FontList fonts, const QStringList& changed) {
        // Styles of changed files go before the list is applied, because applying it queues styles
        // again. File stamps need no new read here: the loader has already stored those it
        // compared with.
        m_catalogue->forgetStyles(changed);
        // Rewritten files are read again; the index's cache tells them by size and time.
        if (!changed.isEmpty())
            emit fontFilesChanged();
        applyLoadedList(std::move(fonts), changed.isEmpty());
    });
    connect(m_loader, &FontListLoader::message, this, &FontPreviewPageState::message);

    m_session = new SavedSession(
        m_deps.workspaceStore, [this] { return savedWorkspace(); }, this);
    connect(m_session, &SavedSession::message, this, &FontPreviewPageState::message);

    m_coverage = new CoverageFilter(*m_catalogue, this);
    connect(m_catalogue, &FontCatalogue::dropped, m_coverage, &CoverageFilter::dropped);
    // New maps can alter which cards show only while the filter is on; otherwise just the coverage
    // marks are reported.
    connect(m_coverage, &CoverageFilter::mapsRead, this, [this] {
        if (m_coverage->isOn())
            refreshDisplayedFonts();
        update(m_coverage->isOn() ? Aspects(Coverage | Fonts) : Aspects(Coverage));
    });

    m_finder = new FontFinder(FontIndex::defaultCacheFile(), this);
    connect(m_finder, &FontFinder::matchesChanged, this, [this] {
        // An index built behind a list nothing narrows changes no card.
        const QStringList before = m_displayed.families();
        refreshDisplayedFonts();
        update(m_displayed.families() != before ? Aspects(Finding | Fonts) : Aspects(Finding));
    });
    connect(m_finder, &FontFinder::optionsChanged, this, [this] { update(Finding); });
    connect(this, &FontPreviewPageState::fontFilesChanged, m_finder, &FontFinder::reindex);
    // "More Like This" orders by the faces the finder's index read, one index for both.
    connect(&m_finder->index(), &FontIndex::finished, this, [this] {
        // The faces have to be in place before the order that is worked out from them.
        m_similarity.setFaces(m_finder->index().faces());
        applyLikenessOrder();
    });

    m_collections = new CollectionsState(*this, this);
    // The chosen collection is kept with the workspace, also when only its name changed.
    connect(m_collections, &CollectionsState::changed, this, [this] { update(Filters); });
    m_legibility = new LegibilityState(this);
    // Cards of another size and the editors' contrast lines: saved as the card size is.
    connect(m_legibility, &LegibilityState::settingsChanged, this, [this] { update(CardSizeAspect); });
}

FontPreviewPageState::~FontPreviewPageState()
{
    // Called in the destructor's body, where the members and child objects still exist; QObject
    // deletes the children afterwards.
    saveNow();
}

void FontPreviewPageState::setUp()
{
    // Comes before initializeFonts(), because loadFonts() reads the category and the collections
    // switch at the moment it is called.
    restoreWorkspace();
    // The default image comes after the first frame.
    QTimer::singleShot(0, m_background, &WorkspaceBackground::showDefaultIfPending);
    initializeFonts();

    // Also hands the sample texts to the coverage filter, by way of update().
    update(Texts);
    if (m_deps.favoritesManager->takeDroppedEntriesNotice())
        emit message(AppLocalizations::current().favoritesPartlyUnreadable());
}

bool FontPreviewPageState::isPreparingStyles() const
{
    return m_catalogue->isPreparingStyles();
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
                           backgroundImage().isNone() ? std::nullopt : backgroundImageSize());
}

// Width divided by height of a whole card. For a card 200 wide and an image of 400 by 300, the
// picture is 150 high, the card 180, and the result about 1.11. Without an image, or with an empty
// size that would lead to a division by zero, it is 1.5.
double FontPreviewPageState::cellAspectRatio(double cardWidth, std::optional<QSize> imageSize)
{
    if (!imageSize || imageSize->isEmpty())
        return 1.5;
    // The card's header adds 30 logical pixels to the picture's height.
    return cardWidth / (cardWidth * imageSize->height() / imageSize->width() + 30.0);
}

// The common exit of the setters. Coverage is settled first and its aspects are added to the
// caller's, so that one changed() signal reports both and is sent when the displayed list is
// already up to date.
void FontPreviewPageState::update(Aspects aspects)
{
    // Every change of the sample texts passes here: the marks and the switch follow each keystroke.
    if ((aspects & Texts) && m_coverage->setTexts(m_texts.wordings())) {
        if (m_coverage->isOn())
            refreshDisplayedFonts();
        aspects |= m_coverage->isOn() ? Aspects(Coverage | Fonts) : Aspects(Coverage);
    }
    // Changes of fonts, styles, selection, favorites or dragging alone schedule no save.
    if (aspects & (Texts | Image | CardSizeAspect | Filters | Panel | Finding))
        m_session->scheduleSave();
    emit changed(aspects);
}

// ---------------------------------------------------------------- saved workspace

void FontPreviewPageState::restoreDefaults()
{
    // Worked out before the values are overwritten. With sorting by name and all categories
    // already set, the list stays and no load is started.
    const bool listChanges =
        m_arrangement.sortType() != FontSortType::name || m_arrangement.category() != FontCategory::all;
    m_texts.setInitial();
    m_cardSize = CardSize::small;
    m_arrangement.setSortType(FontSortType::name);
    m_arrangement.setCategory(FontCategory::all);
    m_similarity.clear();
    m_isSettingsPanelOpen = true;
    m_textsScaleWithCard = false;
    m_background->forgetLostImage();
    m_legibility->setViewSize(ViewSize::fit);
    m_legibility->setChecksContrast(false);
    update(Texts | CardSizeAspect | Filters | Panel);
    m_background->showDefault();
    if (listChanges)
        initializeFonts();
    // update() has merely scheduled a save; the defaults are saved here without waiting for it.
    m_session->save();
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

void FontPreviewPageState::loadFonts(bool shown)
{
    // Set while the screen waits for a list, and cleared in applyLoadedList() once one has been
    // taken over.
    m_isLoading = shown;
    m_listAwaitsOpened = false;
    m_loader->load(shown, listedCategory(), m_includeFontCollections);
}

bool FontPreviewPageState::isRefreshingFonts() const
{
    return m_loader->isRefreshing();
}

QStringList FontPreviewPageState::failedFontFiles() const
{
    return m_catalogue->failedFontFiles();
}

void FontPreviewPageState::reloadFonts()
{
    // Coverage and remembered failures are dropped before the load, so files that failed earlier
    // get another try.
    m_coverage->clear();
    m_catalogue->forgetFailures();
    initializeFonts();
}

// Brings a list of installed fonts onto the screen. It serves fresh loads, refreshes and changes
// of the opened fonts alike, and takes the list by value because callers also pass
// m_installedFonts itself.
void FontPreviewPageState::applyLoadedList(FontList fonts, bool quietWhenUnchanged)
{
    m_installedFonts = fonts;
    fonts = m_openedFonts->mergedWith(std::move(fonts), listedCategory());
    // Done after the merge, so the files of opened fonts are looked at as well.
    m_catalogue->forgetChangedFailures(fonts.files);
    QStringList list = m_arrangement.arranged(
        std::move(fonts.families),
        [this](const QStringList& families) { return m_deps.favoritesManager->sortByFavorites(families); },
        [this](const QString& family) { return isOpened(family); });
    // Likeness comes last and works on the arranged list. Only the families were moved out of
    // fonts above; its files and faces are still whole.
    list = m_similarity.ordered(list, fonts.files, fonts.faces);
    // Read again after a change on disk and found the same: the grid goes on as it was.
    if (!m_catalogue->setList(std::move(list), std::move(fonts.files), std::move(fonts.faces),
                              quietWhenUnchanged && !m_isLoading))
        return;

    // Taken from the catalogue, as the local lists were moved into it. The finder needs its cards
    // before refreshDisplayedFonts() asks it for matches by position.
    m_finder->setCards(m_catalogue->fonts(), m_catalogue->files(), m_catalogue->faces());
    m_coverage->listChanged();
    m_isLoading = false;
    refreshDisplayedFonts();
    updateFontStyles();
    update(Fonts | Coverage);
}

void FontPreviewPageState::updateFontStyles()
{
    m_catalogue->dropUnlistedStyles();
    queueStylesNearView();
}

void FontPreviewPageState::queueStylesNearView()
{
    // Works from the displayed families, so cards that a filter hides are not queued from here.
    m_catalogue->queueStylesNear(m_displayed.families());
}

void FontPreviewPageState::prioritizeStyles(const QStringList& families)
{
    // The view is set first, since the queueing that follows goes by what is near it.
    m_catalogue->setVisible(families);
    queueStylesNearView();
    m_coverage->request(families, true);
}

void FontPreviewPageState::refreshDisplayedFonts()
{
    // In compare mode the selection always shows, whatever is typed and whatever it covers.
    const bool finding = m_finder->narrows() || m_finder->groupsFamilies();
    // An empty Found is passed when the finder neither narrows nor groups, which spares asking it
    // about each card.
    m_displayed.refresh(m_catalogue->fonts(), *m_coverage, m_arrangement.kept(),
                        finding ? DisplayedFonts::Found([this](qsizetype i) { return m_finder->matches(i); })
                                : DisplayedFonts::Found());
    queueStylesNearView();
}

bool FontPreviewPageState::coversTextsOnly() const
{
    return m_coverage->isOn();
}

void FontPreviewPageState::setCoversTextsOnly(bool on)
{
    if (!m_coverage->setOn(on))
        return;
    refreshDisplayedFonts();
    update(Filters | Fonts);
}

bool FontPreviewPageState::isReadingCoverage() const
{
    return m_coverage->isReading();
}

QString FontPreviewPageState::foreignCharacters(const QString& family) const
{
    return m_coverage->foreignCharacters(family);
}

QHash<QString, QString> FontPreviewPageState::foreignCharacters() const
{
    return m_coverage->foreignCharacters();
}

// ---------------------------------------------------------------- card actions

void FontPreviewPageState::setCardSize(CardSize size)
{
    if (size == m_cardSize)
        return;
    m_cardSize = size;
    // The image aspect is included because the card's proportions depend on its width: the
    // header's 30 pixels stay fixed. With an image of 400 by 300, a width of 200 gives about 1.11
    // and one of 400 about 1.21.
    update(CardSizeAspect | Image);
}

void FontPreviewPageState::setTextPosition(int index, QPointF position)
{
    // Only the position is filled in, so the change carries no other property of the text.
    changeText(index, {.position = position});
}

QFuture<void> FontPreviewPageState::toggleFavorite(const QString& family)
{
    QFuture<bool> saved = m_deps.favoritesManager->toggleFavorite(family);
    // The heart changes at once; the list is reordered once the file is written.
    update(Favorites);
    // A new order is needed only when favorites decide it. Otherwise a second update is enough,
    // and it is sent after a failed write too, so the cards show what the manager holds by then.
    whenReady(this, saved, [this](const QFuture<bool>& done) {
        if (!done.result())
            emit message(AppLocalizations::current().favoritesNotSaved());
        if (m_arrangement.sortType() == FontSortType::favorites)
            initializeFonts();
        else
            update(Favorites);
    });
    return QFuture<void>(saved);
}

void FontPreviewPageState::setSelected(const QString& family, bool selected)
{
    if (!m_arrangement.setSelected(family, selected))
        return;
    // Selected families show in compare mode whatever is typed, so with a search text a changed
    // selection can change the visible cards.
    if (m_arrangement.isCompareMode() && !m_displayed.searchText().isEmpty())
        refreshDisplayedFonts();
    update(Selection);
}

// ---------------------------------------------------------------- filter and comparison

void FontPreviewPageState::setSortType(FontSortType type)
{
    // Likeness is applied after sorting in applyLoadedList() and would override the order just
    // chosen.
    m_similarity.clear();
    m_arrangement.setSortType(type);
    update(Filters);
    initializeFonts();
}

void FontPreviewPageState::setCategory(std::optional<FontCategory> category)
{
    // No category stands for all of them.
    m_arrangement.setCategory(category.value_or(FontCategory::all));
    update(Filters);
    initializeFonts();
}

void FontPreviewPageState::toggleCompareMode()
{
    m_arrangement.setCompareMode(!m_arrangement.isCompareMode());
    update(Selection | Filters);
    // Loading again brings the list back through applyLoadedList(), where it is arranged for the
    // new mode.
    initializeFonts();
}

void FontPreviewPageState::clearSelection()
{
    m_arrangement.clearSelection();
    // What the arrangement keeps on screen depends on the selection, so the cards are picked anew
    // from the list already loaded.
    refreshDisplayedFonts();
    update(Selection | Filters | Fonts);
}

void FontPreviewPageState::setSearchText(const QString& text)
{
    if (!m_displayed.setSearchText(text))
        return;
    refreshDisplayedFonts();
    update(Filters | Fonts);
}

// ---------------------------------------------------------------- sample texts

void FontPreviewPageState::changeText(int index, const PreviewTextConfig::Changes& changes)
{
    // When m_texts reports no change, neither a save nor a signal follows; adding and removing a
    // text work the same way.
    if (m_texts.change(index, changes))
        update(Texts);
}

void FontPreviewPageState::addPreviewText()
{
    if (m_texts.add())
        update(Texts);
}

void FontPreviewPageState::removePreviewText(int index)
{
    if (m_texts.remove(index))
        update(Texts);
}

void FontPreviewPageState::resetPreviewTexts()
{
    m_texts.reset();
    update(Texts);
}

// ---------------------------------------------------------------- background image

const BackgroundImage& FontPreviewPageState::backgroundImage() const
{
    return m_background->image();
}

std::optional<QSize> FontPreviewPageState::backgroundImageSize() const
{
    return m_background->size();
}

BackgroundImageLoader* FontPreviewPageState::imageLoader() const
{
    return m_background->loader();
}

void FontPreviewPageState::setBackgroundImage(const BackgroundImage& image)
{
    // No update() here: the background's changed signal, connected in the constructor, leads to
    // it.
    m_background->setImage(image);
}

void FontPreviewPageState::setBackgroundImageSize(const BackgroundImage& image, QSize size)
{
    m_background->setSize(image, size);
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
    // The flag is cleared directly instead of through setDragging(), so that the end of the drag
    // is reported after the new image was handed over.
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
    // The outcome comes back through the signals connected in the constructor: one merges the
    // fonts into the list, one reports to the user, and one releases a list held back meanwhile.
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
    // Scheduled here because the list may be left for the running load to apply, and the Fonts and
    // Coverage aspects save nothing by themselves.
    m_session->scheduleSave();
    // A load under way merges the opened fonts itself once it arrives.
    if (!m_isLoading)
        applyLoadedList(m_installedFonts);
}

void FontPreviewPageState::reportOpened(int notFonts, const QStringList& unreadable, int added)
{
    // The report may have no text, and then no message is sent.
    if (const auto text = OpenedFontsReport::message(notFonts, unreadable, added, m_openedFonts->isEmpty()))
        emit message(*text);
}

void FontPreviewPageState::setPalette(const QString& family, int palette)
{
    // A family without an entry counts as palette 0, so choosing 0 for it changes nothing.
    if (family.isEmpty() || palette == m_palettes.value(family))
        return;
    // Only palettes above 0 are stored. Choosing 2 adds an entry, and going back to 0 removes it,
    // so the hash holds just the families that differ from the default.
    if (palette > 0)
        m_palettes.insert(family, palette);
    else
        m_palettes.remove(family);
    // The cards draw the texts with it: a change of how the texts look, saved as they are.
    update(Texts);
}

void FontPreviewPageState::setTextsScaleWithCard(bool scale)
{
    if (scale == m_textsScaleWithCard)
        return;
    m_textsScaleWithCard = scale;
    // Every text is drawn at another size, and the panel shows the switch.
    update(Texts | Panel);
}

void FontPreviewPageState::setWindowPlacement(const WindowPlacement& placement)
{
    // A placement that is not to be kept leaves the last good one in place.
    if (placement == m_windowPlacement || !placement.isKept())
        return;
    m_windowPlacement = placement;
    // Saved directly rather than through update(), as no part of the page has to be drawn again.
    m_session->scheduleSave();
}

void FontPreviewPageState::setIncludeFontCollections(bool include)
{
    if (include == m_includeFontCollections)
        return;
    m_includeFontCollections = include;
    update(Panel);
    // The switch is passed along with each load, so the list has to be loaded again for it to take
    // effect.
    initializeFonts();
}
