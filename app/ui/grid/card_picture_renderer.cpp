#include "card_picture_renderer.h"

#include "font_preview_card.h"

#include <QPainter>

#include <cmath>

namespace {

// The logical picture area the card composes its texts in: the one of the card as the grid lays it out (at
// its nominal width when no grid shows it), so a picture at any size shows the card's line breaks and the
// texts where the card shows them, only scaled.
QRect logicalPicture(const FontPreviewCard& card)
{
    const int width =
        qMax(1, int(std::lround(CardComposition::composedWidth(
                    {.cardWidth = card.props().cardWidth, .shownWidth = card.props().shownWidth}))));
    return card.pictureRect(QRect(0, 0, width, 0))
        .translated(0, -(FontPreviewCard::headerHeight + FontPreviewCard::pictureGap));
}

} // namespace

QSize CardPictureRenderer::pictureSize(const FontPreviewCard& card, int width)
{
    if (card.isEmpty() || width < 1)
        return {};
    const QRect picture = logicalPicture(card);
    if (picture.isEmpty())
        return {};
    return QSize(width, qMax(1, int(std::lround(double(width) * picture.height() / picture.width()))));
}

QImage CardPictureRenderer::render(const FontPreviewCard& card, QSize size)
{
    const QRect picture = logicalPicture(card);
    if (card.isEmpty() || size.isEmpty() || picture.isEmpty())
        return {};
    const qreal ratio = qreal(size.width()) / picture.width();
    QImage image(size, QImage::Format_RGB32);
    if (image.isNull())
        return {};
    // A size whose proportions differ by a rounding from the card's leaves no unpainted row.
    image.fill(Qt::white);
    image.setDevicePixelRatio(ratio);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    card.paintPlainPicture(painter, picture, m_cache, ratio);
    painter.end();
    image.setDevicePixelRatio(1);
    return image;
}
