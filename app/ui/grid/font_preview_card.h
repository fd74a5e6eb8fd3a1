#pragma once

#include "card_composition.h"
#include "card_geometry.h"
#include "models/preview_text_config.h"
#include "text/outlined_text.h"
#include "text/text_style.h"

#include <QImage>
#include <QList>
#include <QRect>
#include <QString>

#include <memory>
#include <optional>

class CardRenderCache;
class QPainter;

// One family's card, as a value the grid view paints for its visible cells: a header with the
// selection check box, the family name and the favourite heart, and below it the picture area with the
// background and every sample text drawn from the family's own file. The card holds no state; the view
// reports presses on its parts (hitTest) and drags (CardDragTracker) to the workspace.
class FontPreviewCard final {
public:
    struct Props {
        // The name shown in the header.
        QString fontFamily;
        // None while the family has no prepared style: the card then takes no space and paints nothing.
        std::optional<TextStyle> textStyle;
        QList<PreviewTextConfig> previewTexts;
        // The decoded background; null while there is none or it cannot be decoded (a white area then).
        QImage background;
        // The nominal width of the card size: the base of every text size, whatever the laid-out width.
        double cardWidth = 400;
        bool isFavorite = false;
        bool isSelected = false;
        // The characters of the sample texts the family's file lacks; the card draws them from another
        // font and says so with a mark in its header.
        QString foreignCharacters;
        // A font file opened without installing it: its header says so.
        bool isNotInstalled = false;
        // A file switched off for the other programs: the card is dimmed and its header says so.
        bool isDisabled = false;
        // Where a variable file's texts are drawn on each axis, whatever their weights; empty: each text
        // follows its own weight.
        QList<double> coordinates;
        // Which of a colour font's palettes the texts take; 0 is its first.
        int palette = 0;
        // The background's size as shown, when it is known before the image is decoded (from its header):
        // the picture takes its shape from it, so the texts are drawn once for the area they will show in.
        // Empty: the decoded image's size.
        QSize backgroundSize;
        // The picture's width as the card is laid out in the grid, which an exported picture shows scaled
        // to its own size; 0: a picture is composed at the nominal width.
        double shownWidth = 0;
        // A text's size is its share of the picture's own width rather than of the nominal width.
        bool textsScaleWithCard = false;
        // A card standing for a whole typographic family: the header names the family and the number of its
        // styles ("Noto Sans · 18 styles") in place of fontFamily; empty for a card of one style.
        QString familyHeader;
        // By text index, on a family card: the family's file each text is drawn from, where on a variable
        // file's axes (empty: at the text's weight) and at which weight (0: the text's own). A text past
        // the lists takes textStyle.
        QList<TextStyle> textStyles;
        QList<QList<double>> textCoordinates;
        QList<int> textWeights;
    };

    using Part = CardGeometry::Part;
    // The text's index is one in previewTexts.
    using Hit = CardGeometry::Hit;

    static constexpr int headerHeight = CardGeometry::headerHeight;
    static constexpr int pictureGap = CardGeometry::pictureGap;
    static constexpr int checkBoxSize = 18;
    static constexpr int nameGap = CardGeometry::nameGap;
    static constexpr int favoriteIconSize = 20;
    static constexpr qreal cornerRadius = 12;
    static constexpr QRgb favoriteColor = 0xFFF44336;
    static constexpr QRgb notFavoriteColor = 0xFF9E9E9E;
    // How much of a switched-off card's picture shows.
    static constexpr qreal disabledOpacity = 0.45;

    explicit FontPreviewCard(Props props);

    const Props& props() const { return m_props; }
    bool isEmpty() const { return !m_props.textStyle.has_value(); }
    // What the header names.
    const QString& headerName() const
    {
        return m_props.familyHeader.isEmpty() ? m_props.fontFamily : m_props.familyHeader;
    }

    // The card's height when laid out at the width; 0 for an empty card.
    int heightForWidth(int width) const;
    // The parts' rectangles for a card laid out in the cell (its top-left corner at the cell's).
    QRect checkBoxRect(const QRect& cell) const;
    QRect nameRect(const QRect& cell) const;
    QRect favoriteRect(const QRect& cell) const;
    // The mark for characters drawn from another font, left of the heart; empty when there are none.
    QRect foreignMarkRect(const QRect& cell) const;
    // "3 characters from another font: あいう", for the mark's tooltip and the card's description; empty
    // when the file has every character.
    QString foreignCharactersText() const;
    // What a tooltip at the point says: the characters from another font over their mark, else nothing.
    QString toolTipAt(QPointF point, const QRect& cell) const;
    // The "not installed" label between the name and the heart, which says "disabled" on an installed
    // family switched off; empty for other installed families.
    QRect notInstalledRect(const QRect& cell) const;
    // "not installed", "disabled" or nothing: what that label says.
    QString labelText() const;
    QRect pictureRect(const QRect& cell) const;
    // Where the text's block lies in the cell's coordinates; empty while the text is not drawn yet.
    QRectF textRect(int index, const QRect& cell, CardRenderCache& cache, qreal devicePixelRatio = 1) const;
    // The pixels the text's picture covers (outline included), within the picture area; empty while the
    // text is not drawn yet.
    QRect textPaintedRect(int index, const QRect& cell, CardRenderCache& cache, qreal devicePixelRatio) const;
    // What the text is drawn with in a picture area of that size.
    OutlinedText::Params textParams(int index, QSizeF pictureSize, qreal devicePixelRatio = 1) const;
    // What the texts are composed against.
    CardComposition::Reference compositionReference() const;

    // The header alone, for changes that leave the picture as it was (the mark for characters from another
    // font follows every keystroke that brings a new character), or the picture alone, for changes that
    // leave the header as it was (a dragged text).
    enum class Area { whole, header, picture };
    void paint(QPainter& painter, const QRect& cell, CardRenderCache& cache, Area area = Area::whole) const;
    static QRect headerRect(const QRect& cell);
    // The picture area alone, as an exported picture shows it: the background filling the rectangle and
    // every sample text drawn as paint() draws it, without the card's rounded frame. The texts are rendered
    // at the device pixel ratio, so a large ratio gives sharp outlines rather than enlarged pixels.
    void paintPlainPicture(QPainter& painter, const QRect& picture, CardRenderCache& cache,
                           qreal devicePixelRatio) const;
    // The part under the point; where texts overlap the later one is on top and wins.
    Hit hitTest(QPointF point, const QRect& cell, CardRenderCache& cache, qreal devicePixelRatio = 1) const;

    // The ring around a card that has the keyboard's focus, stroked along the ring's rectangle.
    static void paintFocusRing(QPainter& painter, const QRectF& ring);

    // The hearts, filled and outlined, in a square of the icon size at the origin.
    static QPainterPath heartPath(qreal size);

private:
    // The background's size as the picture takes its shape from it.
    QSize imageSize() const;
    // The header's marks as the interface's font sets them.
    CardGeometry::Marks marks() const;
    int foreignMarkWidth() const;
    QRectF placeBlock(int index, const QRect& picture, QSizeF block) const;
    // The layer the text shows in a picture area: its own, else its slot's previous one, else null.
    std::shared_ptr<const OutlinedText::Layer>
    shownLayer(int index, const QRect& picture, CardRenderCache& cache, qreal devicePixelRatio) const;
    QPointF layerOrigin(int index, const QRect& picture, const OutlinedText::Layer& layer,
                        qreal devicePixelRatio) const;
    void paintHeader(QPainter& painter, const QRect& cell, CardRenderCache& cache,
                     qreal devicePixelRatio) const;
    void paintForeignMark(QPainter& painter, const QRect& cell, CardRenderCache& cache,
                          qreal devicePixelRatio) const;
    // How many characters come from another font, as the mark shows it.
    QString foreignCount() const;
    void paintPicture(QPainter& painter, const QRect& cell, CardRenderCache& cache,
                      qreal devicePixelRatio) const;
    QImage renderPictureBase(QImage canvas, QSize size, bool quick, const QColor& ground) const;
    enum class Corners { square, rounded };
    // The texts over a picture, cut to its corners; opaqueBase, when given, is the picture they are drawn
    // over, which has no transparent pixels.
    void paintTexts(QPainter& painter, const QRect& picture, CardRenderCache& cache, qreal devicePixelRatio,
                    Corners corners, const QImage& opaqueBase = {}) const;

    Props m_props;
    // The foreign characters' mark's width, measured once a card; -1 until then.
    mutable int m_foreignMarkWidth = -1;
};
