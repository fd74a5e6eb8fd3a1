#pragma once

#include "card_drag_tracker.h"
#include "card_layer_scheduler.h"
#include "font_preview_card.h"
#include "grid_cards.h"
#include "grid_geometry.h"
#include "grid_navigation.h"
#include "models/preview_text_config.h"
#include "text/text_layer_renderer.h"
#include "text/text_style.h"

#include <QAbstractScrollArea>
#include <QHash>
#include <QImage>
#include <QRegion>
#include <QSet>
#include <QStringList>

#include <functional>
#include <memory>

class CardRenderCache;
class FontListModel;

// The scrolling grid of font cards, one cell per row of its FontListModel. Cells are laid out from the
// card width; only the cards of visible cells are painted, so the number of listed families costs nothing
// until they scroll into view. A row that changes repaints and announces its own card only.
//
// Keyboard: one card is current. The arrow keys move it (up and down by a row), Home and End to the
// first and last card, Page Up and Page Down by a screenful; Space ticks it, as clicking its check box
// does, and F toggles its favourite. The Menu key and Shift+F10 ask for the current card's menu, as a
// right click does for the card under the pointer. Enter asks for its details, as a double click on a
// card's header does. While the grid has focus the current card wears a
// focus ring.
// Sample texts are drawn on worker threads: a card whose texts are not drawn yet shows its header and
// picture, an edited text keeps its previous picture until the new one is there, and the cards of a screen
// below and above are drawn ahead once the visible ones are done.
// Screen readers see the visible cards through FontGridAccessible.
class FontGridView final : public QAbstractScrollArea {
    Q_OBJECT
public:
    // What every card shares; what differs from card to card comes from the model.
    struct Values {
        QList<PreviewTextConfig> previewTexts;
        QImage background; // decoded; null while there is none or it cannot be read
        double cardWidth = 400.0;
        double cellAspectRatio = 1.5;
        // The background's pixel size once known, else empty: cells then fit the picture at their own width.
        QSize imageSize;
        int rightInset = 8;
        // When set, every card's picture is exactly this size (the card width and the image size then
        // follow it), whatever room the row has; empty: cells share the row's width.
        QSize exactPicture;
        // The colour palette of each family whose card draws its colour font with another than the first.
        QHash<QString, int> palettes;
        // A text's size is a share of the card's own width rather than of cardWidth.
        bool textsScaleWithCard = false;

        bool operator==(const Values&) const = default;
    };

    using Layout = GridGeometry::Layout;
    static constexpr int spacing = GridGeometry::spacing;
    static constexpr int inset = GridGeometry::inset;
    static Layout layoutFor(int viewportWidth, int count, double cardWidth, double aspectRatio,
                            int rightInset, QSize imageSize = {})
    {
        return GridGeometry::layoutFor(viewportWidth, count, cardWidth, aspectRatio, rightInset, imageSize);
    }

    explicit FontGridView(QWidget* parent = nullptr);
    ~FontGridView() override;

    // The view does not own the model; without one it shows an empty list of its own.
    void setModel(FontListModel* model);
    FontListModel* model() const { return m_model; }
    void setValues(Values values);
    const Values& values() const { return m_values; }
    const Layout& gridLayout() const { return m_layout; }

    // Draws the card of one family at an instance of its variable file, whatever its texts' weights; an
    // empty family or empty coordinates draw every card from its texts' weights again.
    void setCardCoordinates(const QString& family, const QList<double>& coordinates);

    // The viewport width a resize under way ends at, such as the settings panel sliding open; 0 when none
    // is. Meanwhile the texts asked for are those of the cards at the width to come, so they are ready when
    // the resize ends and no worker draws a size that lasts a frame; the cards show the texts they have
    // until then. A width, not a difference: the viewport follows its layout a moment later, and a
    // difference from its present width would name a width of its own at each step.
    void setWidthToCome(int viewportWidth);
    int widthToCome() const { return m_widthToCome; }

    // Closes the font files the cards were drawn from and drops every picture made from them, so the next
    // paint reads the files afresh (after fonts changed on disk, a file overwritten in place included).
    void clearFontCaches();

    // The cell rectangle of entry i in viewport coordinates.
    QRect cellRect(int index) const { return cellRect(index, m_layout); }
    // The width the family's card picture is laid out at (its cell's), which its exports compose at; a
    // family the list does not show takes the cells' width; 0 while the grid is not shown. During a resize
    // under way, the width at its end.
    int shownPictureWidth(const QString& family) const;
    // Entries whose cells intersect the viewport (the cards that exist on screen).
    QList<int> visibleIndexes() const { return visibleIndexes(m_layout); }
    // Whether entry i has a card (in compare mode only the selected families have one).
    bool hasCard(int index) const;
    // Visible entries that have a card, in order: what a screen reader lists.
    QList<int> visibleCards() const;
    // The card of entry i as it is painted.
    FontPreviewCard card(int index) const { return cards().card(index); }
    // Whether every visible card's sample texts are drawn, so the next paint shows them finished; while a
    // resize is under way (setWidthToCome), drawn for the width to come.
    bool layersReady() const;
    // Whether, besides, nothing for the visible cards' texts is still on its way: no text on a worker, no
    // layer waiting to be shown and no paint of one to come. What a look at the screen waits for.
    bool layersShown() const { return m_scheduler->isSettled() && layersReady(); }
    // What the cards' pictures and texts are drawn from and kept in (its caches' figures).
    const CardRenderCache& renderCache() const { return *m_cache; }

    // The card that keys act on, -1 while there is none. It follows its family across new lists.
    int currentIndex() const { return m_current; }
    void setCurrentIndex(int index);
    // Scrolls as little as needed to show the whole cell of entry i.
    void scrollToIndex(int index);

    // What a click on the check box or on the heart of entry i reports.
    void toggleSelection(int index);
    void toggleFavorite(int index);
    // Asks for the menu of entry i at globalPos; the point defaults to the card's picture when it is null.
    void requestCardMenu(int index, QPoint globalPos = {});

    // While on, the next left press on a card's picture reports the point instead of acting on the card
    // (the colour picker's eyedropper); any other press reports that the picking ended without a point.
    void setPickingPoint(bool picking);
    bool isPickingPoint() const { return m_pickingPoint; }

signals:
    void textPositionChanged(int textIndex, QPointF position);
    void favoriteToggled(const QString& family);
    void selectionChanged(const QString& family, bool selected);
    // The families on screen changed (after scrolling, resizing or a new list).
    void visibleFamiliesChanged(const QStringList& families);
    // The user asked for the menu of the card of family at globalPos (right click, Menu key, Shift+F10
    // or a screen reader's action).
    void cardMenuRequested(const QString& family, QPoint globalPos);
    // The user asked for the details of the card of family (double click on its header, Enter).
    void cardDetailsRequested(const QString& family);
    // While picking a point: the press, as fractions of the picture's width and height from its top-left
    // corner, or nothing when it missed every picture.
    void picturePointPicked(QPointF fraction);
    void pointPickingMissed();
    // The user dragged the card of family out by its header (the texts keep their own drags), holding
    // these keys when the drag began.
    void cardDragRequested(const QString& family, Qt::KeyboardModifiers modifiers);

protected:
    void paintEvent(QPaintEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void relayout();
    // Keeps the current card on its family; when the family lost its card, on the card now in its place.
    void followCurrent();
    // The pixels these texts cover on the visible cards.
    QRegion textAreas(const QList<int>& texts) const;
    // Every visible cell that holds a card, top to bottom, with its card built without the header's marks
    // (GridCards::pictureProps): for what depends on the pictures and texts alone.
    void forEachVisiblePicture(
        const std::function<void(int index, const QRect& cell, const FontPreviewCard& card)>& visit) const;
    void rowsChanged(int first, int last, const QList<int>& roles);
    GridCards cards() const;
    QRect cellRect(int index, const Layout& layout) const;
    QList<int> visibleIndexes(const Layout& layout) const;
    Layout layoutAt(int viewportWidth) const;
    // The layout the texts are drawn for: the present one, or the one a resize under way ends at.
    Layout settledLayout() const;
    void reportVisibleFamilies();
    int indexAt(QPoint viewportPoint) const;
    GridNavigation navigation() const;
    // Where the focus ring around entry i's card is stroked; empty when it has no card.
    QRectF focusRing(int index) const;
    // The pixels that ring touches.
    QRegion focusRingArea(int index) const;
    void paintFocusRing(QPainter& painter, const QRegion& painted) const;
    // The layers of the visible cards, then of those around them.
    CardLayerScheduler::Requests layerRequests();
    void showArrivedLayers(const QSet<QString>& families);

    FontListModel* m_ownModel;
    FontListModel* m_model = nullptr;
    Values m_values;
    Layout m_layout;
    QStringList m_lastVisible;
    int m_current = -1;
    // The family of the current card, so that the focus stays on it when a reload moves it.
    QString m_currentFamily;
    // Draws the cards' text layers off the UI thread.
    std::unique_ptr<TextLayerRenderer> m_layers;
    // When the cards' layers are asked for and when those that arrive are shown.
    std::unique_ptr<CardLayerScheduler> m_scheduler;
    bool m_pickingPoint = false;
    qreal m_requestedRatio = 0;
    int m_widthToCome = 0;
    // Text layers and card pictures shared by every card, so a frame that changes nothing only copies
    // images.
    std::unique_ptr<CardRenderCache> m_cache;
    CardDragTracker m_drag;
    QString m_coordinatesFamily;
    QList<double> m_coordinates;
};
