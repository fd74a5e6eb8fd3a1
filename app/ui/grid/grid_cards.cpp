/*
 * Turns a model row plus the values shared by the grid into a card that can be painted, measured
 * or queued for text rendering. pictureProps() is the common base: card() adds the header's marks
 * to it, while appendTexts() and the focus ring use it as it is. Nothing is cached here, so each
 * call reads the model again.
 */
#include "grid_cards.h"

#include "grid_geometry.h"

#include "font_list_model.h"

FontPreviewCard GridCards::card(int index) const
{
    FontPreviewCard::Props props = pictureProps(index);
    props.isFavorite = m_model.isFavorite(index);
    props.isSelected = m_model.isSelected(index);
    props.foreignCharacters = m_model.foreignCharacters(index);
    props.isNotInstalled = m_model.isNotInstalled(index);
    props.isDisabled = m_model.isDisabled(index);
    return FontPreviewCard(std::move(props));
}

FontPreviewCard::Props GridCards::pictureProps(int index) const
{
    const QString family = m_model.family(index);
    // A family whose face is still being prepared shows its header and picture without texts.
    FontPreviewCard::Props props;
    props.fontFamily = family;
    // The default style keeps the optional engaged: with an empty one the card would count as
    // empty and take no space in the grid.
    props.textStyle = m_model.style(index).value_or(TextStyle());
    props.previewTexts = m_shared.previewTexts;
    props.background = m_shared.background;
    props.cardWidth = m_shared.cardWidth;
    // Other families keep an empty list, so their texts follow their own weights.
    if (family == m_shared.coordinatesFamily)
        props.coordinates = m_shared.coordinates;
    // A family missing from the hash yields 0, its font's first palette.
    props.palette = m_shared.palettes.value(family);
    props.backgroundSize = m_shared.imageSize;
    props.textsScaleWithCard = m_shared.textsScaleWithCard;
    FontListModel::FamilyCard familyCard = m_model.familyCard(index);
    props.familyHeader = std::move(familyCard.header);
    props.textStyles = std::move(familyCard.textStyles);
    props.textCoordinates = std::move(familyCard.textCoordinates);
    props.textWeights = std::move(familyCard.textWeights);
    return props;
}

void GridCards::appendTexts(QList<TextLayerRenderer::Request>& requests, int index, const QRect& cell,
                            qreal devicePixelRatio) const
{
    // A family whose face is still being prepared has no texts to draw yet.
    if (!m_model.hasCard(index) || !m_model.hasStyle(m_model.family(index)))
        return;
    const FontPreviewCard shown(pictureProps(index));
    const QSize picture = shown.pictureRect(cell).size();
    // Requests go out in text order, each carrying the family and the text's index in
    // previewTexts.
    for (int i = 0; i < m_shared.previewTexts.size(); ++i)
        requests.append({shown.textParams(i, picture, devicePixelRatio), shown.props().fontFamily, i});
}

QRectF GridCards::focusRing(int index, const QRect& cell) const
{
    // The ring's height is computed from the cell's width; the cell's own height isn't consulted
    // for it.
    return GridGeometry::focusRing(cell, FontPreviewCard(pictureProps(index)).heightForWidth(cell.width()));
}

QRegion GridCards::focusRingArea(int index, const QRect& cell) const
{
    return GridGeometry::focusRingArea(focusRing(index, cell), int(FontPreviewCard::cornerRadius));
}
