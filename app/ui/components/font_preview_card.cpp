/*
 * Draws one font card into a cell rectangle and tells which part of it a point falls on. The
 * rectangle helpers derive the check box, name, heart and picture from the cell alone, and both
 * painting and hit testing go through them, so what is drawn and what reacts stay in the same
 * place. Preview texts are measured and drawn through the CardRenderCache passed in, with
 * parameters built in a single function so that both uses ask for the same layer. The card holds
 * nothing but its props, and an empty card has no height, paints nothing and is never hit.
 */
#include "font_preview_card.h"

#include "card_render_cache.h"
#include "ui/app_theme.h"

#include <QApplication>
#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

FontPreviewCard::FontPreviewCard(Props props) : m_props(std::move(props)) {}

// Only the width of the rectangle passed to pictureRect matters, so its height can be 0. With a
// 1600 × 900 background, a width of 400 gives a picture 225 high, to which the header and the gap
// are added.
int FontPreviewCard::heightForWidth(int width) const
{
    if (isEmpty() || width <= 0)
        return 0;
    return headerHeight + pictureGap + pictureRect(QRect(0, 0, width, 0)).height();
}

QRect FontPreviewCard::checkBoxRect(const QRect& cell) const
{
    return QRect(cell.left(), cell.top(), headerHeight, headerHeight);
}

QRect FontPreviewCard::favoriteRect(const QRect& cell) const
{
    return QRect(cell.left() + cell.width() - headerHeight, cell.top(), headerHeight, headerHeight);
}

// The name takes what is left between the two square buttons. QRect::right() is the last column
// inside the rectangle, hence the + 1; a cell too narrow for a name gets width 0 instead of a
// negative one.
QRect FontPreviewCard::nameRect(const QRect& cell) const
{
    const int left = checkBoxRect(cell).right() + 1 + nameGap;
    return QRect(left, cell.top(), qMax(0, favoriteRect(cell).left() - left), headerHeight);
}

// The height follows from the cell's width and the image's proportions; the cell's own height is
// ignored, so the picture can end above or below the cell's bottom edge. Without an image, a width
// of 400 gives a height of 200.
QRect FontPreviewCard::pictureRect(const QRect& cell) const
{
    const int width = qMax(0, cell.width());
    const QImage& image = m_props.background;
    // A missing or undecodable image leaves a white area twice as wide as high.
    const int height = image.isNull() || image.width() <= 0
                           ? qRound(width / 2.0)
                           : qRound(double(width) * image.height() / image.width());
    return QRect(cell.left(), cell.top() + headerHeight + pictureGap, width, height);
}

// The font size is a share of the cardWidth prop, not of the cell's width: at cardWidth 400 a
// ratio of 0.1 gives 40. The index must be valid, since at() does not tolerate one out of range.
// Anything that changes how a text looks has to enter here, or measuring and drawing would
// disagree.
OutlinedText::Params FontPreviewCard::textParams(int index, QSizeF pictureSize, qreal devicePixelRatio) const
{
    const PreviewTextConfig& text = m_props.previewTexts.at(index);
    return {m_props.textStyle.value_or(TextStyle()),
            text.text(),
            m_props.cardWidth * text.fontSizeRatio(),
            text.fontWeight(),
            text.fontColor(),
            text.outlineWidth(),
            text.outlineColor(),
            pictureSize,
            Qt::AlignHCenter,
            devicePixelRatio};
}

// A position is a fraction of the free space, not of the picture: 0 puts the block against the
// left or top edge and 1 against the right or bottom. In a picture 400 wide, a block of 100 at x
// 0.5 starts at 150. A block of 500 has a free space of -100 and starts at -50, so it stays
// centred and overhangs both sides.
QRectF FontPreviewCard::textRect(int index, const QRect& cell, CardRenderCache& cache,
                                 qreal devicePixelRatio) const
{
    if (isEmpty() || index < 0 || index >= m_props.previewTexts.size())
        return {};
    const QRect picture = pictureRect(cell);
    const QSizeF block = cache.texts().layer(textParams(index, picture.size(), devicePixelRatio))->blockSize;
    const QPointF position = m_props.previewTexts.at(index).position();
    return QRectF(QPointF(picture.left() + position.x() * (picture.width() - block.width()),
                          picture.top() + position.y() * (picture.height() - block.height())),
                  block);
}

// The header has to come first: it switches on the antialiasing that the picture's rounded corners
// also rely on. The outer save and restore keep pens, font and hints from leaking into whatever
// the caller paints next.
void FontPreviewCard::paint(QPainter& painter, const QRect& cell, CardRenderCache& cache) const
{
    if (isEmpty() || cell.isEmpty())
        return;
    painter.save();
    paintHeader(painter, cell);
    paintPicture(painter, cell, cache);
    painter.restore();
}

// Needs the device pixel ratio used for painting, as the text blocks are looked up with it. A
// point on the name or in the gap gives a default Hit, just like one outside the card.
FontPreviewCard::Hit FontPreviewCard::hitTest(QPointF point, const QRect& cell, CardRenderCache& cache,
                                              qreal devicePixelRatio) const
{
    if (isEmpty())
        return {};
    if (QRectF(checkBoxRect(cell)).contains(point))
        return {Part::checkBox, -1};
    if (QRectF(favoriteRect(cell)).contains(point))
        return {Part::favoriteButton, -1};
    // Tested before the texts because painting clips them to the picture: the overhanging part of
    // a block is invisible and must not react.
    if (!QRectF(pictureRect(cell)).contains(point))
        return {};
    // Runs backwards because painting draws the texts in list order, so where two overlap the
    // later one is on top and gets the hit.
    for (int i = int(m_props.previewTexts.size()) - 1; i >= 0; --i) {
        if (textRect(i, cell, cache, devicePixelRatio).contains(point))
            return {Part::text, i};
    }
    return {};
}

// The outline starts at the lower tip, rises along the left lobe to the notch at (12, 5.09) and
// comes down the right one. The result has its box's corner at the origin, so callers have to move
// it into place.
QPainterPath FontPreviewCard::heartPath(qreal size)
{
    // Two lobes meeting in a point, drawn in a 24-unit box and scaled to the icon.
    QPainterPath heart;
    heart.moveTo(12, 21.35);
    heart.lineTo(10.55, 20.03);
    heart.cubicTo(5.4, 15.36, 2, 12.28, 2, 8.5);
    heart.cubicTo(2, 5.42, 4.42, 3, 7.5, 3);
    heart.cubicTo(9.24, 3, 10.91, 3.81, 12, 5.09);
    heart.cubicTo(13.09, 3.81, 14.76, 3, 16.5, 3);
    heart.cubicTo(19.58, 3, 22, 5.42, 22, 8.5);
    heart.cubicTo(22, 12.28, 18.6, 15.36, 13.45, 20.04);
    heart.closeSubpath();
    return QTransform::fromScale(size / 24, size / 24).map(heart);
}

void FontPreviewCard::paintHeader(QPainter& painter, const QRect& cell) const
{
    painter.setRenderHint(QPainter::Antialiasing);

    const QRectF box = QRectF(0, 0, checkBoxSize, checkBoxSize)
                           .translated(QRectF(checkBoxRect(cell)).center() -
                                       QPointF(checkBoxSize / 2.0, checkBoxSize / 2.0));
    if (m_props.isSelected) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(AppTheme::primary());
        painter.drawRoundedRect(box, 2, 2);
        QPen tick(AppTheme::onPrimary(), 2);
        tick.setCapStyle(Qt::FlatCap);
        painter.setPen(tick);
        painter.setBrush(Qt::NoBrush);
        const QPointF at = box.topLeft();
        // These offsets are plain pixels from the corner of the box and do not scale, so a change
        // of checkBoxSize needs new ones.
        painter.drawPolyline(
            QList<QPointF>{at + QPointF(4, 9.5), at + QPointF(7.5, 13), at + QPointF(14, 5.5)});
    } else {
        painter.setPen(QPen(AppTheme::onSurfaceVariant(), 2));
        painter.setBrush(Qt::NoBrush);
        // A 2-pixel pen paints one pixel to either side of its path. Moving the path in by 1 makes
        // the empty box exactly as large as the filled one.
        painter.drawRoundedRect(box.adjusted(1, 1, -1, -1), 2, 2);
    }

    // The name is set in the interface's font, not in the family it names.
    QFont font = QApplication::font();
    font.setPixelSize(14);
    font.setWeight(QFont::Bold);
    painter.setFont(font);
    painter.setPen(AppTheme::onSurface());
    const QRect name = nameRect(cell);
    painter.drawText(name, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                     QFontMetrics(font).elidedText(m_props.fontFamily, Qt::ElideRight, name.width()));

    const QRectF favorite = favoriteRect(cell);
    const QPainterPath heart =
        heartPath(favoriteIconSize)
            .translated(favorite.center() - QPointF(favoriteIconSize / 2.0, favoriteIconSize / 2.0));
    if (m_props.isFavorite) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor::fromRgba(favoriteColor));
    } else {
        painter.setPen(QPen(QColor::fromRgba(notFavoriteColor), 2));
        painter.setBrush(Qt::NoBrush);
    }
    painter.drawPath(heart);
}

void FontPreviewCard::paintPicture(QPainter& painter, const QRect& cell, CardRenderCache& cache) const
{
    const QRect picture = pictureRect(cell);
    if (picture.isEmpty())
        return;
    // Pictures and texts are prepared in the target's own pixels so they stay sharp on scaled
    // screens.
    const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    QPainterPath outline;
    outline.addRoundedRect(QRectF(picture), cornerRadius, cornerRadius);
    painter.setPen(Qt::NoPen);
    // The white shape shows when there is no background and through the transparent parts of one.
    painter.setBrush(Qt::white);
    painter.drawPath(outline);

    painter.save();
    // Intersecting keeps a clip the caller has already set, while the rounded outline cuts off the
    // corners of the image and any overhanging text.
    painter.setClipPath(outline, Qt::IntersectClip);
    const QSize deviceSize(qRound(picture.width() * ratio), qRound(picture.height() * ratio));
    QImage background = cache.scaledBackground(m_props.background, deviceSize);
    if (!background.isNull()) {
        // The image is already at device size: at ratio 2 a 400 × 225 picture gets 800 × 450
        // pixels, and the ratio makes it cover 400 × 225 again. QImage shares its data until
        // written to, so the cache's own image keeps its ratio.
        background.setDevicePixelRatio(ratio);
        painter.drawImage(picture.topLeft(), background);
    }
    for (int i = 0; i < m_props.previewTexts.size(); ++i) {
        const OutlinedText::Params params = textParams(i, picture.size(), ratio);
        cache.texts().draw(painter, params, textRect(i, cell, cache, ratio).topLeft());
    }
    painter.restore();

    // Drawn after the restore so that the clip cannot shave the border, and last so that image and
    // texts cannot cover it. The half-pixel inset centres the 1-pixel line on whole pixels.
    painter.setPen(QPen(AppTheme::outlineVariant(), 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(QRectF(picture).adjusted(0.5, 0.5, -0.5, -0.5), cornerRadius, cornerRadius);
}
