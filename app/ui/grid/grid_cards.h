#pragma once

#include "font_preview_card.h"
#include "text/text_layer_renderer.h"

#include <QHash>
#include <QImage>
#include <QList>
#include <QRegion>
#include <QSize>
#include <QString>

class FontListModel;

// The cards of the grid's entries as values: each built from its row of the model (family, prepared
// style, marks) and what every card shares, with the one family shown at an instance of its variable file
// drawn at it. Made for a call and dropped; it refers to the model and values its view owns.
class GridCards final {
public:
    // What every card shares.
    struct Shared {
        const QList<PreviewTextConfig>& previewTexts;
        const QImage& background;
        double cardWidth;
        QSize imageSize;
        // The family drawn at coordinates of its variable file; empty when none is.
        const QString& coordinatesFamily;
        const QList<double>& coordinates;
        // The colour palette of each family drawn with another than its font's first.
        const QHash<QString, int>& palettes;
        bool textsScaleWithCard = false;
    };

    GridCards(const FontListModel& model, const Shared& shared) : m_model(model), m_shared(shared) {}

    // The card of entry i as it is painted.
    FontPreviewCard card(int index) const;
    // What entry i's picture and texts are drawn from; the header's marks are left out (looking up the
    // characters from another font costs the most in building a card, and no text depends on it).
    FontPreviewCard::Props pictureProps(int index) const;
    // The texts of entry i's card laid out in the cell, if it has a card and its face is prepared.
    void appendTexts(QList<TextLayerRenderer::Request>& requests, int index, const QRect& cell,
                     qreal devicePixelRatio) const;
    // Where the focus ring around entry i's card in the cell is stroked, and the pixels it touches.
    QRectF focusRing(int index, const QRect& cell) const;
    QRegion focusRingArea(int index, const QRect& cell) const;

private:
    const FontListModel& m_model;
    Shared m_shared;
};
