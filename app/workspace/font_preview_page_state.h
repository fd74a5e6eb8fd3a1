#pragma once

#include "core/font_manager.h"
#include "core/workspace_store.h"
#include "displayed_fonts.h"
#include "font_catalogue.h"
#include "list_arrangement.h"
#include "models/background_image.h"
#include "models/card_size.h"
#include "models/font_category.h"
#include "models/font_sort_type.h"
#include "models/preview_text_config.h"
#include "sample_texts.h"
#include "similarity_order.h"
#include "text/text_style.h"
#include "window_placement.h"

#include <QFuture>
#include <QHash>
#include <QObject>
#include <QSet>
#include <QSize>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class BackgroundImageLoader;
class CollectionsState;
class LegibilityState;
class FontFinder;
class CoverageFilter;
class FontListLoader;
class FavoritesManager;
class FontIndex;
class OpenedFonts;
class SavedSession;
class WorkspaceBackground;

// What the workspace loads its data through; tests put their own in.
struct FontPreviewPageDependencies {
    using FontSource = std::function<QFuture<FontList>(std::optional<FontCategory>)>;
    // Prepares the style of one family from its file; runs off the UI thread, so it must be thread-safe.
    // Returns no style and sets the error text when the file cannot be used as a font.
    using StylePreparer = std::function<std::optional<TextStyle>(const QString& filePath, QString* error)>;

    FontSource fontSource;                        // default: FontManager::instance().getFonts
    FavoritesManager* favoritesManager = nullptr; // default: the process-wide instance
    StylePreparer stylePreparer;                  // default: the font file loader
    BackgroundImageLoader* imageLoader = nullptr; // default: one of the state's own
    QString defaultImageResource = QStringLiteral(":/assets/images/default_image.png");
    // Where the workspace is restored from at start and saved to after changes; none: nothing is kept.
    std::shared_ptr<WorkspaceStore> workspaceStore;
};

// Everything the workspace screen shows, and every action on it. Holds no widgets: the screen draws this
// state after each change and forwards the user's actions here, so tests drive the actions and read the
// state directly. A front: each piece of state has its owner among the parts in this folder (the font
// catalogue, the list's loader and arrangement, the families shown, the coverage filter, the sample texts,
// the background image, the saved session); this class combines them and reports what changed.
class FontPreviewPageState final : public QObject {
    Q_OBJECT
public:
    // What a state update touched, so the screen redraws only those parts.
    enum Aspect {
        Fonts = 1 << 0,     // the list, its styles, loading
        Texts = 1 << 1,     // sample texts
        Selection = 1 << 2, // selection and compare mode
        Favorites = 1 << 3,
        Image = 1 << 4, // background image and the cell ratio
        CardSizeAspect = 1 << 5,
        Filters = 1 << 6, // sort, category, search
        Panel = 1 << 7,   // settings panel open or closed
        Dragging = 1 << 8,
        Coverage = 1 << 9, // which characters of the sample texts each family's file lacks
        Styles = 1 << 10,  // faces prepared for listed families, the list unchanged (preparedStyles())
        Finding = 1 << 11, // the finder's facets, options, smart filters or index (finder())
        Everything = 0xFFFF,
    };
    Q_DECLARE_FLAGS(Aspects, Aspect)

    using Dependencies = FontPreviewPageDependencies;

    explicit FontPreviewPageState(Dependencies dependencies = {}, QObject* parent = nullptr);
    ~FontPreviewPageState() override;

    // Restores the saved workspace (or the first start's), then starts the default image and the first
    // font load.
    void setUp();
    // Writes the workspace now if it changed since the last save, and waits until the file holds it.
    void saveNow();
    // What of this state outlives the window.
    SavedWorkspace savedWorkspace() const;

    // --- State, read by the screen ---
    const QStringList& fonts() const { return m_catalogue->fonts(); }
    // The families the grid lists: fonts() narrowed by the search text (the selection always stays in
    // compare mode).
    const QStringList& displayedFonts() const { return m_displayed.families(); }
    const QHash<QString, TextStyle>& fontStyles() const { return m_catalogue->styles(); }
    // The faces the last Styles change brought: a batch, looked at without walking the whole list.
    const QHash<QString, TextStyle>& preparedStyles() const { return m_catalogue->preparedStyles(); }
    const QSet<QString>& failedFonts() const { return m_catalogue->failedFonts(); }
    // The file a listed family is drawn from; empty for a name that is not listed.
    QString fontFile(const QString& family) const { return m_catalogue->fontFile(family); }
    // The files the failed families were read from, sorted.
    QStringList failedFontFiles() const;
    const QList<PreviewTextConfig>& previewTexts() const { return m_texts.texts(); }
    bool isLoading() const { return m_isLoading; }
    bool isSettingsPanelOpen() const { return m_isSettingsPanelOpen; }
    const BackgroundImage& backgroundImage() const;
    std::optional<QSize> backgroundImageSize() const;
    // Decodes the background image; its size reaches this state once its header is read.
    BackgroundImageLoader* imageLoader() const;
    CardSize cardSize() const { return m_cardSize; }
    FontSortType sortType() const { return m_arrangement.sortType(); }
    FontCategory selectedCategory() const { return m_arrangement.category(); }
    const QStringList& selectedFonts() const { return m_arrangement.selected(); }
    bool isSelected(const QString& family) const { return m_arrangement.isSelected(family); }
    bool isCompareMode() const { return m_arrangement.isCompareMode(); }
    bool isDragging() const { return m_isDragging; }
    const QString& searchText() const { return m_displayed.searchText(); }
    // Only the families whose files hold every character of the sample texts are listed.
    bool coversTextsOnly() const;
    // Whether only the families of the named set are listed (see setFamilyFilter).
    bool hasFamilyFilter(const QString& name) const { return m_displayed.hasFamilySet(name); }
    // The characters of the sample texts a family's file lacks, which its card draws from another font;
    // empty while its file is not read. A few bit tests: cards ask while they paint.
    QString foreignCharacters(const QString& family) const;
    // The same for every listed family whose file is known to lack some; walks the whole list.
    QHash<QString, QString> foreignCharacters() const;
    // True while the character maps the switch needs are still being read.
    bool isReadingCoverage() const;
    bool isFavorite(const QString& family) const;
    // The favourite families, in the order they were marked.
    QStringList favorites() const;
    double cellAspectRatio() const;
    static double cellAspectRatio(double cardWidth, std::optional<QSize> imageSize);
    // "More Like This": the family the list is ordered by likeness to, in place of its sort; empty while
    // the list has its own order.
    const QString& likeFamily() const { return m_similarity.chosen(); }
    // The listed families that look most like one, nearest first; none while the fonts are not indexed.
    QStringList nearestFamilies(const QString& family, int count) const;
    // The font index's last build is done (none is under way).
    bool isFontIndexReady() const;

    // --- Actions ---
    // Reads the font list again. A family whose file failed to load stays out while its file is the same
    // size with the same modification time.
    void initializeFonts();
    // The reload button: reads the font list again and tries every file that failed once more.
    void reloadFonts();
    // The installed fonts changed on disk: reads the list again while the grid keeps showing the one it
    // has. A list that comes back the same changes nothing; one that differs replaces it without the
    // loading state, and families whose files were rewritten get their faces read again.
    void refreshFonts();
    // True while the list is being read again behind the one on screen.
    bool isRefreshingFonts() const;
    void toggleSettingsPanel();
    void setCardSize(CardSize size);
    void setTextPosition(int index, QPointF position);
    QFuture<void> toggleFavorite(const QString& family);
    void setSelected(const QString& family, bool selected);
    void setSortType(FontSortType type);
    void setCategory(std::optional<FontCategory> category);
    void toggleCompareMode();
    void clearSelection();
    void setSearchText(const QString& text);
    void setCoversTextsOnly(bool on);
    // Lists only the families in every set given by name (the fonts switched off, a collection), combined
    // with the other filters; none removes that set's filter.
    void setFamilyFilter(const QString& name, const std::optional<QSet<QString>>& families);
    // Lists every family by how much it looks like this one, this one first; the category, the search and
    // the coverage switch still narrow the list. Choosing a sort order ends it.
    void showMoreLikeThis(const QString& family);
    void endMoreLikeThis();
    // Replaces the text at index with a copy carrying these changes, its wording cut to what the cards draw.
    void changeText(int index, const PreviewTextConfig::Changes& changes);
    void addPreviewText();
    void removePreviewText(int index);
    void resetPreviewTexts();
    void clearImageAndResetTexts();
    void setBackgroundImage(const BackgroundImage& image);
    // The pixel size of an image once its header is read, invalid when it cannot be read; ignored when
    // that image is no longer current. The image loader reports it here.
    void setBackgroundImageSize(const BackgroundImage& image, QSize size);
    void setDragging(bool dragging);
    void imageDropped(const QString& path);
    // The families of the cards on screen: their styles are prepared first, then those of a couple of
    // screens around them; the rest wait until scrolled near (StyleReach).
    void prioritizeStyles(const QStringList& families);
    // Brings back the first start's texts, image, card size, sort order, category and open panel, and
    // saves them.
    void restoreDefaults();

    // True while styles are still being prepared in the background.
    bool isPreparingStyles() const;

    // --- Finding a family by what it is: the font index, categories from the font, facets, smart filters,
    // families as one card. The page sets them on the finder; the list follows here.
    FontFinder& finder() const { return *m_finder; }
    // The category box's choice between the name guess and the categories read from the fonts.
    void setCategoriesFromFont(bool on);

    // --- Font files opened without installing them ---
    OpenedFonts& openedFonts() const { return *m_openedFonts; }
    // Whether the card is an opened font's, not an installed family's.
    bool isOpened(const QString& family) const;
    // Opens the fonts among these files and folders; what is not a font is counted in one message.
    void openFonts(const QStringList& paths);
    // Dropped files that are not an image: opened as fonts.
    void fontsDropped(const QStringList& paths);
    void closeOpenedFonts();
    // Whether the faces of installed collections are listed, each as its own card.
    bool includesFontCollections() const { return m_includeFontCollections; }
    void setIncludeFontCollections(bool include);
    // Whether a text's size is a share of the picture's own width rather than of the card size's nominal
    // width: the composition then stays what it is at any window or card width, only its scale changes.
    bool textsScaleWithCard() const { return m_textsScaleWithCard; }
    void setTextsScaleWithCard(bool scale);
    // The window's size and place as last left; nothing on screen follows it, it is only kept.
    const WindowPlacement& windowPlacement() const { return m_windowPlacement; }
    void setWindowPlacement(const WindowPlacement& placement);
    // The colour palette a family's card draws its colour font with, kept in the workspace; 0 is the font's
    // first.
    int palette(const QString& family) const { return m_palettes.value(family); }
    const QHash<QString, int>& palettes() const { return m_palettes; }
    void setPalette(const QString& family, int palette);
    // The view size and the contrast check, kept with the workspace.
    LegibilityState& legibility() const { return *m_legibility; }
    // The user's collections, and the one the list is narrowed to, kept with the workspace.
    CollectionsState& collections() const { return *m_collections; }

signals:
    void changed(FontPreviewPageState::Aspects aspects);
    // A failure the user must see, for the message bar.
    void message(const QString& text);
    // Files of listed families were replaced or rewritten on disk: what was drawn from them is stale.
    void fontFilesChanged();

private:
    void update(Aspects aspects);
    void loadFonts(bool shown);
    // quietWhenUnchanged: a list equal to the one shown reports nothing.
    void applyLoadedList(FontList fonts, bool quietWhenUnchanged = false);
    void applyOpenedFonts();
    void reportOpened(int notFonts, const QStringList& unreadable, int added);
    void updateFontStyles();
    void queueStylesNearView();
    void refreshDisplayedFonts();
    // The category the font list is read for: none in compare mode and with the categories from the font.
    std::optional<FontCategory> listedCategory() const;
    void restoreWorkspace();
    // Builds the font index for the listed files when some are not in it.
    void applyLikenessOrder();

    Dependencies m_deps;
    FontCatalogue* m_catalogue;
    CoverageFilter* m_coverage;
    DisplayedFonts m_displayed;
    SampleTexts m_texts;
    bool m_isLoading = true;
    bool m_isSettingsPanelOpen = true;
    WorkspaceBackground* m_background;
    CardSize m_cardSize = CardSize::small;
    ListArrangement m_arrangement;
    bool m_isDragging = false;
    FontListLoader* m_loader;
    SavedSession* m_session;
    OpenedFonts* m_openedFonts;
    // The installed list as last loaded, before the opened fonts join it.
    FontList m_installedFonts;
    // The installed list arrived while opened files were still being read: it is shown once they join it.
    bool m_listAwaitsOpened = false;
    bool m_includeFontCollections = false;
    bool m_textsScaleWithCard = false;
    WindowPlacement m_windowPlacement;
    QHash<QString, int> m_palettes;
    FontFinder* m_finder;
    LegibilityState* m_legibility;
    CollectionsState* m_collections;
    SimilarityOrder m_similarity;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(FontPreviewPageState::Aspects)
