/*
 * Puts the main page together and keeps its widgets in step with one FontPreviewPageState. Control
 * runs in a circle: a widget's signal calls the state or one of its helpers, the state emits
 * changed with the aspects touched, and render hands the new values back to the widgets concerned.
 * The settings panel's slide runs beside this, with the animation writing a progress value from
 * which updatePanel derives the widths. The constructor relies on order: the widgets exist before
 * they are connected, and the state is set up last.
 */
#include "font_preview_page.h"

#include "card_grid_values.h"
#include "core/background_image_loader.h"
#include "core/opened_fonts.h"
#include "filter_bar_values.h"
#include "image_eyedropper.h"
#include "l10n/app_localizations.h"
#include "legibility_sample.h"
#include "library_wiring.h"
#include "text/text_limit.h"
#include "ui/actions/card_menu.h"
#include "ui/actions/font_details_opener.h"
#include "ui/actions/font_install_action.h"
#include "ui/actions/font_remove_action.h"
#include "ui/actions/font_switch_action.h"
#include "ui/actions/workspace_questions.h"
#include "ui/app_theme.h"
#include "ui/dialogs/file_pickers.h"
#include "ui/drop/drag_drop_target.h"
#include "ui/export/card_drag.h"
#include "ui/export/card_exporter.h"
#include "ui/export/family_card_props.h"
#include "ui/filter/font_filter_bar.h"
#include "ui/grid/font_grid_view.h"
#include "ui/grid/font_list_model.h"
#include "ui/settings/card_size_bar.h"
#include "ui/settings/settings_panel.h"
#include "ui/widgets/busy_indicator.h"
#include "ui/widgets/message_bar.h"
#include "ui/widgets/tinted_svg_icon.h"
#include "workspace/font_finder.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QPropertyAnimation>
#include <QShortcut>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {
// The name of the family filter that lists the fonts switched off.
const QString disabledFilter = QStringLiteral("disabled");
// A window 1200 pixels wide gives the panel 360, unless its controls need more.
constexpr double panelWidthShare = 0.3;
constexpr int panelDurationMs = 300;
constexpr int settingsTabTop = 84;
constexpr int titleBarHeight = 56;

// The place beside the grid that the settings panel slides into. It takes the width it is given while
// there is room, and gives way down to the panel's narrowest when the window is made smaller in one step,
// so the window's minimum width does not grow with the width it had.
class SidePlace final : public QWidget {
public:
    using QWidget::QWidget;

    // With a width of 360 and a narrowest of 280 the place may shrink to 280. Early in the slide,
    // at a width of 100, both limits are 100 and the place is held at exactly that. m_width has to
    // be set before updateGeometry, which makes the layout ask for sizeHint again.
    void setWidths(int width, int narrowest)
    {
        m_width = width;
        setMinimumWidth(std::min(width, narrowest));
        setMaximumWidth(width);
        updateGeometry();
    }
    QSize sizeHint() const override { return {m_width, 0}; }

private:
    int m_width = 0;
};
} // namespace

// The state comes first in the initialiser list because the file pickers take a reference to it.
// buildTitleBar and buildBody then connect to both, and buildBody creates the grid, filter bar and
// settings panel that the connections after it use.
FontPreviewPage::FontPreviewPage(FontPreviewPageState::Dependencies dependencies, QWidget* parent)
    : QWidget(parent), m_state(new FontPreviewPageState(std::move(dependencies), this)),
      m_panelAnimation(new QPropertyAnimation(this, "settingsPanelProgress", this)),
      m_filePickers(new FilePickers(*m_state, this))
{
    // The standard ease-in-out cubic, applied to the progress so a reversal midway carries on smoothly.
    m_panelCurve.addCubicBezierSegment(QPointF(0.42, 0.0), QPointF(0.58, 1.0), QPointF(1.0, 1.0));
    // The last progress step arrives while the animation still counts as running. Another pass
    // after the end lets updatePanel set the grid's width to come back to 0.
    connect(m_panelAnimation, &QAbstractAnimation::finished, this, &FontPreviewPage::updatePanel);

    setAutoFillBackground(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(buildTitleBar());
    layout->addWidget(buildBody(), 1);

    const AppLocalizations& l10n = AppLocalizations::current();
    // The tab, the card size bar and the message bar are children of the page but belong to no
    // layout. placeFloatingControls positions the first two, and resizeEvent has the message bar
    // reposition itself.
    m_settingsTab = new QToolButton(this);
    m_settingsTab->setObjectName(QStringLiteral("settingsTab"));
    m_settingsTab->setIcon(tintedSvgIcon(QStringLiteral(":/assets/icons/gear.svg"), AppTheme::onPrimary(),
                                         AppTheme::onPrimary()));
    m_settingsTab->setIconSize(QSize(24, 24));
    m_settingsTab->setToolTip(l10n.settingsTitle());
    m_settingsTab->setAccessibleName(l10n.settingsTitle());
    m_settingsTab->setStyleSheet(
        QStringLiteral("QToolButton { background: %1; border: none; padding: 8px;"
                       " border-top-left-radius: 12px; border-bottom-left-radius: 12px; }")
            .arg(AppTheme::primary().name()));
    connect(m_settingsTab, &QToolButton::clicked, m_state, &FontPreviewPageState::toggleSettingsPanel);

    m_cardSizeBar = new CardSizeBar(this);
    connect(m_cardSizeBar, &CardSizeBar::cardSizeChanged, m_state, &FontPreviewPageState::setCardSize);

    m_messageBar = new MessageBar(this);
    connect(m_state, &FontPreviewPageState::message, m_messageBar, &MessageBar::showMessage);
    connect(m_filePickers, &FilePickers::message, m_messageBar, &MessageBar::showMessage);
    connect(m_state, &FontPreviewPageState::changed, this, &FontPreviewPage::render);
    connect(m_state, &FontPreviewPageState::fontFilesChanged, m_grid, &FontGridView::clearFontCaches);
    // The state hears of the size first; the grid then takes the decoded pixels.
    connect(m_state->imageLoader(), &BackgroundImageLoader::imageReady, this, &FontPreviewPage::updateGrid);
    // Slots of one signal run in the order they were connected, so the grid already has the new
    // picture when the legibility is measured.
    connect(m_state->imageLoader(), &BackgroundImageLoader::imageReady, this,
            &FontPreviewPage::measureLegibility);
    connect(m_grid, &FontGridView::visibleFamiliesChanged, this, &FontPreviewPage::measureLegibility);
    LegibilityState& legibility = m_state->legibility();
    connect(&legibility, &LegibilityState::contrastsChanged, this, &FontPreviewPage::updateSettingsPanel);
    connect(m_settingsPanel, &SettingsPanel::viewSizeChanged, &legibility, &LegibilityState::setViewSize);
    connect(m_cardSizeBar, &CardSizeBar::viewSizeChanged, &legibility, &LegibilityState::setViewSize);
    connect(m_settingsPanel, &SettingsPanel::checksContrastChanged, &legibility,
            &LegibilityState::setChecksContrast);
    auto* find = new QShortcut(QKeySequence::Find, this);
    connect(find, &QShortcut::activated, m_filterBar, &FontFilterBar::focusSearch);
    m_eyedropper = new ImageEyedropper(*m_state, *m_grid, this);
    connect(m_settingsPanel, &SettingsPanel::eyedropperRequested, m_eyedropper, &ImageEyedropper::start);
    connect(m_eyedropper, &ImageEyedropper::message, m_messageBar, &MessageBar::showMessage);

    m_cardExporter = new CardExporter(*m_state, this);
    connect(m_cardExporter, &CardExporter::message, m_messageBar, &MessageBar::showMessage);
    // Asked for at export time, so an export follows the width the card has then and not the one
    // at start-up.
    m_cardExporter->setShownWidth([this](const QString& family) {
        return CardGridValues::composedWidth(*m_state, m_grid->shownPictureWidth(family));
    });
    connect(m_filterBar, &FontFilterBar::exportSelectedRequested, m_cardExporter,
            [this] { m_cardExporter->exportSelected(m_state->selectedFonts(), this); });
    m_cardMenu = new CardMenu(*m_state, *m_cardExporter, this);
    connect(m_grid, &FontGridView::cardMenuRequested, m_cardMenu, &CardMenu::popup);
    // The drag takes along the families that the card menu would act on, so dragging and the menu
    // agree on what a selected card stands for.
    connect(m_grid, &FontGridView::cardDragRequested, this,
            [this](const QString& family, Qt::KeyboardModifiers keys) {
                CardDrag::start(*m_cardExporter, m_grid, family, keys, m_cardMenu->collectionTargets(family));
            });
    m_detailsOpener = new FontDetailsOpener(*m_state, this);
    connect(m_grid, &FontGridView::cardDetailsRequested, m_detailsOpener, &FontDetailsOpener::open);
    connect(m_cardMenu, &CardMenu::detailsRequested, m_detailsOpener, &FontDetailsOpener::open);
    connect(m_detailsOpener, &FontDetailsOpener::showInFolderRequested, m_cardMenu, &CardMenu::showInFolder);
    connect(m_detailsOpener, &FontDetailsOpener::cardRequested, m_grid,
            [this](const QString& family) { m_grid->scrollToIndex(m_fontList->rowOf(family)); });
    connect(m_detailsOpener, &FontDetailsOpener::cardCoordinatesChanged, m_grid,
            &FontGridView::setCardCoordinates);
    m_installAction = new FontInstallAction(*m_state, this);
    connect(m_cardMenu, &CardMenu::installRequested, m_installAction, &FontInstallAction::install);
    m_removeAction = new FontRemoveAction(*m_state, this);
    m_cardMenu->setRemoveAction(m_removeAction);
    connect(m_removeAction, &FontRemoveAction::message, m_messageBar, &MessageBar::showMessage);
    connect(m_removeAction, &FontRemoveAction::removed, m_messageBar, &MessageBar::showMessageWithAction);
    // Where switching fonts is not available m_switchAction stays null, which is why the update
    // functions below test it before use.
    if (FontSwitchAction::isAvailable()) {
        m_switchAction = new FontSwitchAction(*m_state, this);
        m_cardMenu->setSwitchAction(m_switchAction);
        connect(m_switchAction, &FontSwitchAction::message, m_messageBar, &MessageBar::showMessage);
        // The marks in the list are renewed first, then the names behind the filter, then the bar
        // that offers it.
        connect(m_switchAction, &FontSwitchAction::changed, this, [this] {
            m_fontList->setDisabled(m_switchAction->disabledAmong(m_fontList->families()));
            updateDisabledFilter();
            updateFilterBar();
        });
        connect(m_filterBar, &FontFilterBar::disabledOnlyToggled, this, [this](bool on) {
            // The empty set merely registers the filter. updateDisabledFilter works on a filter
            // that exists, so it fills in the names right after; turning the filter off passes no
            // set at all.
            m_state->setFamilyFilter(disabledFilter, on ? std::optional(QSet<QString>()) : std::nullopt);
            updateDisabledFilter();
        });
    }
    connect(m_installAction, &FontInstallAction::message, m_messageBar, &MessageBar::showMessage);
    m_collections = &m_state->collections();
    // Takes the whole page, so it is made once the widgets and actions above exist.
    m_library = new LibraryWiring(*this);
    connect(m_library, &LibraryWiring::changed, this, &FontPreviewPage::updateFilterBar);

    // Runs after the connections, so what the state announces while setting up already reaches the
    // widgets. The full render after it fills each of them even where no change was announced.
    m_state->setUp();
    render(FontPreviewPageState::Everything);
}

// Tells whether the first screen can be seen complete: the fonts are loaded, the grid has laid out
// its cells, each visible card has its style and the grid's layers are done. An empty list passes
// the style test, as there is nothing to wait for.
bool FontPreviewPage::isFirstScreenReady() const
{
    if (m_state->isLoading())
        return false;
    const QList<int> visible = m_grid->visibleIndexes();
    // Rows without a visible entry mean that the grid has no usable size yet.
    if (visible.isEmpty() && m_fontList->rowCount() > 0)
        return false;
    // An entry without a card draws no text, so its missing style does not hold up the answer.
    return std::all_of(visible.begin(), visible.end(),
                       [this](int index) { return !m_grid->hasCard(index) || m_fontList->style(index); }) &&
           m_grid->layersReady();
}

FontPreviewPage::~FontPreviewPage()
{
    // A further step would call updatePanel on widgets that are about to go. The state and the
    // grid are children and are deleted after this destructor's body, when slots of this class
    // must no longer be reached.
    m_panelAnimation->stop();
    disconnect(m_state, nullptr, this, nullptr);
    // The grid reports its cards going while the page's children are taken down.
    disconnect(m_grid, nullptr, this, nullptr);
}

// Until this is called m_fontWatcher is null and render leaves it out. The watcher is a child of
// the page and goes with it.
void FontPreviewPage::reloadOnFontChanges(const QStringList& folders, int settleMs)
{
    auto* watcher = new FontChangeWatcher(folders, this, settleMs);
    m_fontWatcher = watcher;
    // Files that failed to load are watched one by one, so a file that is completed later can
    // still bring its font in. render renews this set whenever the fonts change.
    watcher->watchFiles(m_state->failedFontFiles());
    // The list on screen stays while the new one is read, and a list that comes back the same changes
    // nothing; only pictures drawn from files that changed are made again.
    connect(watcher, &FontChangeWatcher::fontsChanged, m_state, &FontPreviewPageState::refreshFonts);
}

QWidget* FontPreviewPage::buildTitleBar()
{
    const AppLocalizations& l10n = AppLocalizations::current();
    auto* bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("titleBar"));
    bar->setFixedHeight(titleBarHeight);
    auto* layout = new QHBoxLayout(bar);
    layout->setContentsMargins(16, 0, 8, 0);
    auto* title = new QLabel(l10n.appTitle(), bar);
    title->setObjectName(QStringLiteral("title"));
    QFont font = title->font();
    font.setPixelSize(22);
    title->setFont(font);
    layout->addWidget(title);
    layout->addStretch(1);

    // Makes the two buttons that carry a text beside their icon. The bar is captured by value
    // because it is a local pointer.
    const auto titleButton = [bar](const QString& name, const QString& icon, const QString& text) {
        auto* button = new QToolButton(bar);
        button->setObjectName(name);
        button->setIcon(tintedSvgIcon(icon, AppTheme::onSurfaceVariant(), AppTheme::onSurfaceVariant()));
        button->setIconSize(QSize(24, 24));
        button->setAutoRaise(true);
        button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        button->setText(text);
        button->setAccessibleName(text);
        return button;
    };
    m_closeOpened = titleButton(QStringLiteral("closeOpenedFontsButton"),
                                QStringLiteral(":/assets/icons/close.svg"), l10n.closeOpenedFonts());
    // Hidden until render finds opened fonts.
    m_closeOpened->hide();
    connect(m_closeOpened, &QToolButton::clicked, m_state, &FontPreviewPageState::closeOpenedFonts);
    layout->addWidget(m_closeOpened);
    m_openFonts = titleButton(QStringLiteral("openFontsButton"), QStringLiteral(":/assets/icons/add.svg"),
                              l10n.openFonts());
    // A click asks for files; the arrow beside offers a folder, read with its subfolders.
    m_openFonts->setPopupMode(QToolButton::MenuButtonPopup);
    auto* openMenu = new QMenu(m_openFonts);
    openMenu->addAction(l10n.openFonts(), this, [this] { m_filePickers->pickFonts(); });
    openMenu->addAction(l10n.openFontFolder(), this, [this] { m_filePickers->pickFontFolder(); });
    m_openFonts->setMenu(openMenu);
    connect(m_openFonts, &QToolButton::clicked, this, [this] { m_filePickers->pickFonts(); });
    layout->addWidget(m_openFonts);

    auto* reload = new QToolButton(bar);
    reload->setObjectName(QStringLiteral("reloadButton"));
    reload->setIcon(tintedSvgIcon(QStringLiteral(":/assets/icons/refresh.svg"), AppTheme::onSurfaceVariant(),
                                  AppTheme::onSurfaceVariant()));
    reload->setIconSize(QSize(24, 24));
    reload->setAutoRaise(true);
    reload->setToolTip(l10n.reloadFonts());
    reload->setAccessibleName(l10n.reloadFonts());
    // The drawn pictures are dropped before the fonts are read again, so that cards are not shown
    // from the old files' caches.
    connect(reload, &QToolButton::clicked, this, [this] {
        m_grid->clearFontCaches();
        m_state->reloadFonts();
    });
    layout->addWidget(reload);
    return bar;
}

// Builds the part below the title bar: the filter bar on top, and under it the grid beside the
// settings panel. The drop target that takes the body in is returned in its place, so files can be
// dropped anywhere on it.
QWidget* FontPreviewPage::buildBody()
{
    auto* body = new QWidget;
    body->setObjectName(QStringLiteral("body"));
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    m_filterBar = new FontFilterBar(body);
    // The bar folds onto more rows on a narrow window; the settings tab keeps clear of it.
    m_filterBar->installEventFilter(this);
    column->addWidget(m_filterBar);
    connect(m_filterBar, &FontFilterBar::sortChanged, m_state, &FontPreviewPageState::setSortType);
    connect(m_filterBar, &FontFilterBar::categoryChanged, m_state,
            [this](FontCategory category) { m_state->setCategory(category); });
    connect(m_filterBar, &FontFilterBar::compareToggled, m_state, &FontPreviewPageState::toggleCompareMode);
    connect(m_filterBar, &FontFilterBar::clearSelectionRequested, m_state,
            &FontPreviewPageState::clearSelection);
    connect(m_filterBar, &FontFilterBar::searchTextChanged, m_state, &FontPreviewPageState::setSearchText);
    // Some choices go to the finder directly and others through the state. The bar gets its values
    // back from updateFilterBar in either case, so what it shows follows the state and not the
    // click.
    FontFinder* finder = &m_state->finder();
    connect(m_filterBar, &FontFilterBar::categoriesFromFontToggled, m_state,
            &FontPreviewPageState::setCategoriesFromFont);
    connect(m_filterBar, &FontFilterBar::fontCategoryChanged, finder, &FontFinder::setCategory);
    connect(m_filterBar, &FontFilterBar::facetsChanged, finder, &FontFinder::setFacets);
    connect(m_filterBar, &FontFilterBar::groupFamiliesToggled, finder, &FontFinder::setGroupsFamilies);
    connect(m_filterBar, &FontFilterBar::smartFilterSaved, finder, &FontFinder::saveSmartFilter);
    connect(m_filterBar, &FontFilterBar::smartFilterChosen, finder, &FontFinder::applySmartFilter);
    connect(m_filterBar, &FontFilterBar::smartFilterRemoved, finder, &FontFinder::removeSmartFilter);
    connect(m_filterBar, &FontFilterBar::coversTextsToggled, m_state,
            &FontPreviewPageState::setCoversTextsOnly);
    connect(m_filterBar, &FontFilterBar::moreLikeThisEnded, m_state, &FontPreviewPageState::endMoreLikeThis);

    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    column->addLayout(row, 1);

    // render picks the pages by number, so they must be added in this order: 0 for busy, 1 for no
    // fonts, 2 for the grid.
    m_content = new QStackedWidget(body);
    auto* busyPage = new QWidget(m_content);
    auto* busyLayout = new QVBoxLayout(busyPage);
    m_busy = new BusyIndicator(busyPage);
    busyLayout->addWidget(m_busy, 0, Qt::AlignCenter);
    m_content->addWidget(busyPage);
    m_noFonts = new QLabel(AppLocalizations::current().noFontsFound(), m_content);
    m_noFonts->setObjectName(QStringLiteral("noFontsFound"));
    m_noFonts->setAlignment(Qt::AlignCenter);
    m_content->addWidget(m_noFonts);
    m_grid = new FontGridView(m_content);
    m_fontList = new FontListModel(this);
    m_grid->setModel(m_fontList);
    m_content->addWidget(m_grid);
    // The viewport's width decides the width of the cards, and it can change without the page
    // being resized, as when a scroll bar appears. eventFilter then renews the pixel field.
    m_grid->viewport()->installEventFilter(this);
    row->addWidget(m_content, 1);

    connect(m_grid, &FontGridView::textPositionChanged, m_state, &FontPreviewPageState::setTextPosition);
    connect(m_grid, &FontGridView::favoriteToggled, m_state,
            [this](const QString& family) { m_state->toggleFavorite(family); });
    connect(m_grid, &FontGridView::selectionChanged, m_state, &FontPreviewPageState::setSelected);
    // Families that scroll into view are passed to the state so that their styles can be prepared
    // ahead of the others.
    connect(m_grid, &FontGridView::visibleFamiliesChanged, m_state, &FontPreviewPageState::prioritizeStyles);

    // The side place shows as much of the panel as the opening animation has revealed.
    m_sidePlace = new SidePlace(body);
    m_sidePlace->setObjectName(QStringLiteral("sidePlace"));
    m_sidePlace->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred);
    // Put into the side place without a layout. updatePanel sets its geometry by hand, which lets
    // it keep its full width while the place around it is still narrow.
    m_settingsPanel = new SettingsPanel(m_sidePlace);
    row->addWidget(m_sidePlace);
    using State = FontPreviewPageState;
    connect(m_settingsPanel, &SettingsPanel::closeRequested, m_state, &State::toggleSettingsPanel);
    connect(m_settingsPanel, &SettingsPanel::selectImageRequested, m_filePickers, &FilePickers::pickImage);
    connect(m_settingsPanel, &SettingsPanel::deleteImageRequested, m_state, &State::clearImageAndResetTexts);
    connect(m_settingsPanel, &SettingsPanel::cardSizeChanged, m_state, &State::setCardSize);
    connect(m_settingsPanel, &SettingsPanel::resetTextsRequested, m_state, &State::resetPreviewTexts);
    connect(m_settingsPanel, &SettingsPanel::addTextRequested, m_state, &State::addPreviewText);
    connect(m_settingsPanel, &SettingsPanel::restoreDefaultsRequested, this,
            [this] { WorkspaceQuestions::restoreDefaults(this, *m_state); });
    connect(m_settingsPanel, &SettingsPanel::deleteTextRequested, m_state, &State::removePreviewText);
    // Each of these handlers names the one member it changes, so the text's other settings stay as
    // they are. The index is the text's place in the list of preview texts.
    connect(m_settingsPanel, &SettingsPanel::textChanged, m_state,
            [this](int index, const QString& text) { m_state->changeText(index, {.text = text}); });
    connect(m_settingsPanel, &SettingsPanel::fontSizeRatioChanged, m_state,
            [this](int index, double ratio) { m_state->changeText(index, {.fontSizeRatio = ratio}); });
    connect(m_settingsPanel, &SettingsPanel::fontWeightChanged, m_state,
            [this](int index, int weight) { m_state->changeText(index, {.fontWeight = weight}); });
    connect(m_settingsPanel, &SettingsPanel::fontColorChanged, m_state,
            [this](int index, QRgb color) { m_state->changeText(index, {.fontColor = color}); });
    connect(m_settingsPanel, &SettingsPanel::outlineWidthChanged, m_state,
            [this](int index, double width) { m_state->changeText(index, {.outlineWidth = width}); });
    connect(m_settingsPanel, &SettingsPanel::outlineColorChanged, m_state,
            [this](int index, QRgb color) { m_state->changeText(index, {.outlineColor = color}); });
    connect(m_settingsPanel, &SettingsPanel::typographyChanged, m_state,
            [this](int index, const TextTypography& typography) {
                m_state->changeText(index, {.typography = typography});
            });
    // Positions are fractions of the picture, so 0.5 and 0.5 is the middle at any card size.
    connect(m_settingsPanel, &SettingsPanel::centerRequested, m_state,
            [this](int index) { m_state->changeText(index, {.position = QPointF(0.5, 0.5)}); });

    m_dropTarget = new DragDropTarget(body, this);
    connect(m_dropTarget, &DragDropTarget::draggingChanged, m_state, &State::setDragging);
    connect(m_dropTarget, &DragDropTarget::imageDropped, m_state, &State::imageDropped);
    connect(m_dropTarget, &DragDropTarget::fontsDropped, m_state, &State::fontsDropped);
    connect(m_settingsPanel, &SettingsPanel::includeFontCollectionsChanged, m_state,
            &State::setIncludeFontCollections);
    connect(m_settingsPanel, &SettingsPanel::textsScaleWithCardChanged, m_state,
            &State::setTextsScaleWithCard);
    return m_dropTarget;
}

// Passes a change on to the widgets its aspects concern. The order counts: the slide starts before
// the panel is measured, and the grid and the list are brought up to date before the legibility is
// taken from them. The constructor calls it with Everything to fill the page the first time.
void FontPreviewPage::render(FontPreviewPageState::Aspects aspects)
{
    using S = FontPreviewPageState;
    if (aspects & (S::Fonts | S::Filters | S::Coverage)) {
        // The switch's first use reads every file's character map: busy until the first cards qualify.
        const bool loading =
            m_state->isLoading() || (m_state->isReadingCoverage() && m_state->displayedFonts().isEmpty());
        // Page 0 shows while fonts load, or while coverage is read with no card found yet; once
        // one qualifies the grid appears, even if reading goes on. An empty list after that gives
        // page 1.
        m_content->setCurrentIndex(loading ? 0 : m_state->displayedFonts().isEmpty() ? 1 : 2);
    }
    // Started before updatePanel, which then finds the animation running and can tell the grid the
    // width it is going to have.
    if (aspects & S::Panel)
        slidePanel();
    if (aspects & (S::Panel | S::CardSizeAspect)) {
        updatePanel();
        m_cardSizeBar->setCardSize(m_state->cardSize());
        m_cardSizeBar->setViewSize(m_state->legibility().viewSize());
    }
    if (aspects & (S::Texts | S::Image | S::CardSizeAspect | S::Panel))
        updateSettingsPanel();
    if (aspects & S::Fonts)
        m_closeOpened->setVisible(!m_state->openedFonts().isEmpty());
    if (aspects & (S::Filters | S::Selection | S::Fonts | S::Finding))
        updateFilterBar();
    // Comes after the settings panel's update, since updateGrid ends by checking whether the new
    // values moved the pixel field's width and refreshes the panel again if they did.
    if (aspects & (S::Texts | S::Image | S::CardSizeAspect | S::Panel))
        updateGrid();
    updateFontList(aspects);
    // Measured last, because the first card is read from the grid and the list that were just
    // updated. Selection, favourites and filters alone do not start a measurement here.
    if (aspects & (S::Texts | S::Image | S::CardSizeAspect | S::Fonts | S::Styles))
        measureLegibility();
    // A new font list can come with other failed files, so the watcher gets the current ones.
    if ((aspects & S::Fonts) && m_fontWatcher)
        m_fontWatcher->watchFiles(m_state->failedFontFiles());
}

void FontPreviewPage::updateGrid()
{
    m_grid->setValues(CardGridValues::grid(*m_state));
    updateSizeField();
}

// The pixel field counts the first card's pixels, which follow the width the cards are laid out at: the
// panel sliding, the grid's insets, a resize that the grid takes after this page.
void FontPreviewPage::updateSizeField()
{
    // updateSettingsPanel stores the width compared here, so the chain from it through updatePanel
    // back to this function ends at the second comparison.
    if (CardGridValues::sizeFieldWidth(*m_state, *m_grid) != m_settingsPanel->values().referenceWidth)
        updateSettingsPanel();
}

void FontPreviewPage::measureLegibility()
{
    LegibilitySample::measureFirstCard(*m_state, *m_grid, *m_fontList);
}

// Only what the change touched is handed on, so a drag or a keystroke costs no list work and a heart or a
// tick changes one row.
void FontPreviewPage::updateFontList(FontPreviewPageState::Aspects aspects)
{
    using S = FontPreviewPageState;
    // Turned into a set so the model can look each family up without searching a list.
    if (aspects & S::Favorites) {
        const QStringList favorites = m_state->favorites();
        m_fontList->setFavorites(QSet<QString>(favorites.begin(), favorites.end()));
    }
    // A change of fonts replaces the styles as a whole and so covers a change of styles too.
    // Otherwise just the newly prepared ones are added, which is cheaper while they arrive in
    // batches.
    if (aspects & S::Fonts) {
        m_fontList->setStyles(m_state->fontStyles());
        m_fontList->setNotInstalled(m_state->openedFonts().names());
    } else if (aspects & S::Styles) {
        m_fontList->addStyles(m_state->preparedStyles());
    }
    if (aspects & S::Coverage) {
        // The model keeps this function, and both it and the state are children of the page, so
        // the state may be deleted first. The guarded pointer is null by then and the answer is an
        // empty string.
        m_fontList->setForeignCharacters(
            [state = QPointer<FontPreviewPageState>(m_state)](const QString& family) {
                return state ? state->foreignCharacters(family) : QString();
            });
    }
    if (aspects & (S::Finding | S::Fonts))
        m_fontList->setFamilyCards(FamilyCardProps::cards(m_state));
    if (aspects & S::Fonts)
        updateDisabledFilter();
    if (aspects & (S::Fonts | S::Filters | S::Selection)) {
        const QStringList& selected = m_state->selectedFonts();
        // Takes the list, the ticks and the compare mode together, so the model does not show one
        // without the others. The disabled marks come after it because they are asked for the
        // families the model now holds.
        m_fontList->setList(m_state->displayedFonts(), QSet<QString>(selected.begin(), selected.end()),
                            m_state->isCompareMode());
        if (m_switchAction)
            m_fontList->setDisabled(m_switchAction->disabledAmong(m_fontList->families()));
    }
    // "More Like This" shows its list from the top: the chosen card, then its nearest, once they are known.
    if (aspects & (S::Fonts | S::Filters)) {
        // The pair changes when a family is chosen and again when the index becomes ready, say
        // from A and false to A and true, and the grid goes to the top both times. Renders with
        // the same pair leave the scroll position alone, and ending the search is recorded without
        // scrolling.
        const QPair<QString, bool> like{m_state->likeFamily(), m_state->isFontIndexReady()};
        if (like != m_likeShown && !like.first.isEmpty())
            m_grid->scrollToIndex(0);
        m_likeShown = like;
    }
}

// The "Disabled" filter lists the families switched off now, also when the list or the file changes.
void FontPreviewPage::updateDisabledFilter()
{
    // Does nothing while the filter is off, so callers need not check. It asks about the full list
    // of fonts and not the displayed one, which the filter itself has already narrowed.
    if (m_switchAction && m_state->hasFamilyFilter(disabledFilter))
        m_state->setFamilyFilter(disabledFilter, m_switchAction->disabledAmong(m_state->fonts()));
}

// Derives the place, the panel and the floating controls from the window's width and the slide's
// progress. It runs for each animation step, after a resize and when the panel opens or closes, so
// it has to give the same result when repeated.
void FontPreviewPage::updatePanel()
{
    const bool open = m_state->isSettingsPanelOpen();
    // A share of the window, but on a narrow window never so narrow that the panel's controls are cut.
    const int fullWidth = std::max(int(width() * panelWidthShare), m_settingsPanel->narrowestWidth());
    // Follows the state and not the progress: closing hides the place at once while the progress
    // still runs down.
    m_sidePlace->setVisible(open);
    // With a full width of 360 and an eased factor of 0.5 the place is 180 pixels wide.
    const int sideWidth = int(fullWidth * settingsPanelFactor());
    static_cast<SidePlace*>(m_sidePlace)->setWidths(sideWidth, m_settingsPanel->narrowestWidth());
    // While the panel slides open the cards' texts are drawn for the width the grid will have: the row's,
    // less the whole panel and the grid's own frame and scroll bar.
    const bool sliding = m_panelAnimation->state() == QAbstractAnimation::Running;
    // What the grid loses to its frame and scroll bar. With a row of 1200, a panel of 360 and
    // edges of 20, the cards are drawn for 820 pixels.
    const int gridEdges = m_grid->width() - m_grid->viewport()->width();
    const int widthToCome = m_content->parentWidget()->width() - fullWidth - gridEdges;
    // 0 means that no width is announced, so the lower limit of 1 keeps a very narrow window from
    // being taken for that.
    m_grid->setWidthToCome(open && sliding ? qMax(1, widthToCome) : 0);
    // The panel has its full width from the first step and the place cuts off what does not fit,
    // so its controls are not laid out anew during the slide.
    m_settingsPanel->setGeometry(0, 0, fullWidth, m_sidePlace->height());
    m_settingsTab->setVisible(!open);
    m_cardSizeBar->setVisible(!open);
    placeFloatingControls();
    updateSizeField();
}

void FontPreviewPage::updateSettingsPanel()
{
    // The field width is worked out from the grid as it is laid out now, which is why
    // updateSizeField calls this again when the grid's width changes.
    m_settingsPanel->setValues(
        FilterBarValues::settingsPanel(*m_state, CardGridValues::sizeFieldWidth(*m_state, *m_grid)));
    // A longer read-out may need a wider panel on a narrow window.
    if (m_settingsPanel->narrowestWidth() > m_settingsPanel->width())
        updatePanel();
}

void FontPreviewPage::updateFilterBar()
{
    // Matched by position with the first members of FontFilterBar::Values; the others are set by
    // name below.
    FontFilterBar::Values values{
        m_state->sortType(),      m_state->selectedCategory(), int(m_state->selectedFonts().size()),
        m_state->isCompareMode(), m_state->searchText(),       m_state->coversTextsOnly()};
    FilterBarValues::addFinding(values, *m_state);
    values.likeFamily = m_state->likeFamily();
    // Stays true while the filter is on even if no family is switched off any more, so the filter
    // can still be turned off.
    values.canDisable =
        (m_switchAction && m_switchAction->hasDisabled()) || m_state->hasFamilyFilter(disabledFilter);
    values.disabledOnly = m_state->hasFamilyFilter(disabledFilter);
    if (m_library)
        m_library->addTo(values);
    m_filterBar->setValues(values);
}

// The animation moves m_panelProgress evenly and the easing is applied here. A reversal can
// therefore start from the stored progress without the panel jumping.
double FontPreviewPage::settingsPanelFactor() const
{
    return m_panelCurve.valueForProgress(m_panelProgress);
}

// Called by the animation through the settingsPanelProgress property. The progress is stored first
// because updatePanel reads it.
void FontPreviewPage::setSettingsPanelProgress(double progress)
{
    m_panelProgress = progress;
    updatePanel();
}

void FontPreviewPage::slidePanel()
{
    const double target = m_state->isSettingsPanelOpen() ? 1.0 : 0.0;
    // A render for another reason during the slide would otherwise restart it and stretch it out.
    if (m_panelAnimation->state() == QAbstractAnimation::Running && m_panelAnimation->endValue() == target)
        return;
    m_panelAnimation->stop();
    // From wherever the panel is, over the share of the full time that is left to go.
    const double distance = std::abs(target - m_panelProgress);
    // Already at the target, as on the first render with the panel in its resting place.
    if (distance <= 0.0)
        return;
    m_panelAnimation->setStartValue(m_panelProgress);
    m_panelAnimation->setEndValue(target);
    // Opening from a progress of 0.25 leaves 0.75 of the way, so 225 of the 300 milliseconds. A
    // very short way would be cut to 0, hence the minimum of 1.
    m_panelAnimation->setDuration(std::max(1, int(panelDurationMs * distance)));
    m_panelAnimation->start();
}

// The panel's width is a share of the window and the floating controls hang on its right edge, so
// both are worked out again on each resize.
void FontPreviewPage::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    updatePanel();
    m_messageBar->reposition();
}

void FontPreviewPage::closeEvent(QCloseEvent* event)
{
    // The last change may still wait for its save: the file holds it before the window goes.
    m_state->saveNow();
    // The base class decides whether the event is accepted; the save does not hold up the closing.
    QWidget::closeEvent(event);
}

// Watches the filter bar and the grid's viewport, where buildBody installed it. The events are not
// consumed, so both widgets still handle their resize themselves.
bool FontPreviewPage::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_filterBar && event->type() == QEvent::Resize)
        placeFloatingControls();
    // A filter runs before the widget handles the event, so the grid still has its old layout
    // here. The queued call reads the width once the grid has taken the new size.
    if (watched == m_grid->viewport() && event->type() == QEvent::Resize)
        QMetaObject::invokeMethod(this, &FontPreviewPage::updateSizeField, Qt::QueuedConnection);
    return QWidget::eventFilter(watched, event);
}

void FontPreviewPage::placeFloatingControls()
{
    // The filter bar's size hint stands for one row, so the difference to its real height is what
    // folding added. A bar 96 high with a hint of 48 moves the tab from 56 + 84 = 140 down to 188.
    const QSize tab = m_settingsTab->sizeHint();
    // As far below the filter bar as below a bar of one row.
    const int folded = std::max(0, m_filterBar->height() - m_filterBar->sizeHint().height());
    m_settingsTab->setGeometry(width() - tab.width(), titleBarHeight + settingsTabTop + folded, tab.width(),
                               tab.height());
    // The tab overlaps the body, so it has to be raised above it to be seen and clicked; the same
    // goes for the card size bar below.
    m_settingsTab->raise();
    const QSize bar = m_cardSizeBar->sizeHint();
    // Where a floating action button sits (16 from the corner), 16 higher.
    m_cardSizeBar->setGeometry(width() - bar.width() - 16, height() - bar.height() - 32, bar.width(),
                               bar.height());
    m_cardSizeBar->raise();
}
