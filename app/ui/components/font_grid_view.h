#pragma once

#include "card_drag_tracker.h"
#include "font_preview_card.h"
#include "ui/models/preview_text_config.h"
#include "ui/models/text_style.h"

#include <QAbstractScrollArea>
#include <QHash>
#include <QImage>
#include <QSet>
#include <QStringList>

#include <memory>
#include <optional>

class CardRenderCache;

// The scrolling grid of font cards. Cells are laid out from the card width; only the cards of visible
// cells are painted, so the number of listed families costs nothing until they scroll into view.
class FontGridView final : public QAbstractScrollArea {
    Q_OBJECT
public:
    struct Values {
        QStringList families;
        QHash<QString, TextStyle> styles;
        QList<PreviewTextConfig> previewTexts;
        QImage background; // decoded; null while there is none or it cannot be read
        double cardWidth = 400.0;
        double cellAspectRatio = 1.5;
        QSet<QString> favorites;
        QSet<QString> selected;
        bool isCompareMode = false;
        int rightInset = 8;
    };

    struct Layout {
        int columns = 1;
        double cellWidth = 0;
        double cellHeight = 0;
        int contentHeight = 0;
    };
    static constexpr int spacing = 8;
    static constexpr int inset = 8;
    static Layout layoutFor(int viewportWidth, int count, double cardWidth, double aspectRatio, int rightInset);

    explicit FontGridView(QWidget* parent = nullptr);
    ~FontGridView() override;

    void setValues(Values values);
    const Values& values() const { return m_values; }
    const Layout& gridLayout() const { return m_layout; }

    // The cell rectangle of entry i in viewport coordinates.
    QRect cellRect(int index) const;
    // Entries whose cells intersect the viewport (the cards that exist on screen).
    QList<int> visibleIndexes() const;
    // Whether entry i has a card (in compare mode only the selected families have one).
    bool hasCard(int index) const;

signals:
    void textPositionChanged(int textIndex, QPointF position);
    void favoriteToggled(const QString& family);
    void selectionChanged(const QString& family, bool selected);
    // The families on screen changed (after scrolling, resizing or a new list).
    void visibleFamiliesChanged(const QStringList& families);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    FontPreviewCard cardAt(int index) const;
    void relayout();
    void reportVisibleFamilies();
    int indexAt(QPoint viewportPoint) const;

    Values m_values;
    Layout m_layout;
    QStringList m_lastVisible;
    // Text layers, glyphs and card pictures shared by every card, so a frame that changes nothing only
    // copies images.
    std::unique_ptr<CardRenderCache> m_cache;
    CardDragTracker m_drag;
};
