#include "font_preview_card.h"

#include "card_render_cache.h"
#include "device_pixel_image.h"
#include "l10n/app_localizations.h"
#include "preview_text_params.h"
#include "ui/app_theme.h"

#include <QApplication>
#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>
#include <QVarLengthArray>

#include <algorithm>
#include <array>
#include <cmath>

FontPreviewCard::FontPreviewCard(Props props) : m_props(std::move(props)) {}

int FontPreviewCard::heightForWidth(int width) const
{
    if (isEmpty() || width <= 0)
        return 0;
    return headerHeight + pictureGap + pictureRect(QRect(0, 0, width, 0)).height();
}

QRect FontPreviewCard::checkBoxRect(const QRect& cell) const
{
    return CardGeometry::checkBoxRect(cell);
}

QRect FontPreviewCard::favoriteRect(const QRect& cell) const
{
    return CardGeometry::favoriteRect(cell);
}

namespace {

QFont notInstalledFont()
{
    QFont font = QApplication::font();
    font.setPixelSize(11);
    return font;
}

QFont foreignMarkFont()
{
    QFont font = QApplication::font();
    font.setPixelSize(11);
    font.setWeight(QFont::DemiBold);
    return font;
}
constexpr int foreignMarkIcon = 10;
constexpr int foreignMarkPadding = 6;

} // namespace

int FontPreviewCard::foreignMarkWidth() const
{
    if (m_props.foreignCharacters.isEmpty())
        return 0;
    // Every rectangle of the header is placed from it, several times a paint.
    if (m_foreignMarkWidth < 0)
        m_foreignMarkWidth = foreignMarkPadding * 2 + foreignMarkIcon + 3 +
                             QFontMetrics(foreignMarkFont()).horizontalAdvance(foreignCount());
    return m_foreignMarkWidth;
}

// An opened file is never switched off, so the two labels share the header's place.
QString FontPreviewCard::labelText() const
{
    if (m_props.isNotInstalled)
        return AppLocalizations::current().notInstalled();
    if (m_props.isDisabled)
        return AppLocalizations::current().disabledMark();
    return {};
}

CardGeometry::Marks FontPreviewCard::marks() const
{
    const QString label = labelText();
    const int labelWidth =
        label.isEmpty() ? 0 : QFontMetrics(notInstalledFont()).horizontalAdvance(label) + 12;
    return {foreignMarkWidth(), labelWidth};
}

QRect FontPreviewCard::notInstalledRect(const QRect& cell) const
{
    return CardGeometry::notInstalledRect(cell, marks());
}

QRect FontPreviewCard::nameRect(const QRect& cell) const
{
    return CardGeometry::nameRect(cell, marks());
}

QString FontPreviewCard::foreignCount() const
{
    return QString::number(m_props.foreignCharacters.toUcs4().size());
}

QRect FontPreviewCard::foreignMarkRect(const QRect& cell) const
{
    return CardGeometry::foreignMarkRect(cell, {foreignMarkWidth(), 0});
}

QString FontPreviewCard::foreignCharactersText() const
{
    const QList<uint> characters = m_props.foreignCharacters.toUcs4();
    if (characters.isEmpty())
        return {};
    return AppLocalizations::current().foreignCharacters(int(characters.size())) + QStringLiteral(": ") +
           m_props.foreignCharacters;
}

QString FontPreviewCard::toolTipAt(QPointF point, const QRect& cell) const
{
    return foreignMarkRect(cell).contains(point.toPoint()) ? foreignCharactersText() : QString();
}

QSize FontPreviewCard::imageSize() const
{
    return m_props.backgroundSize.isEmpty() ? m_props.background.size() : m_props.backgroundSize;
}

QRect FontPreviewCard::pictureRect(const QRect& cell) const
{
    return CardGeometry::pictureRect(cell, imageSize());
}

OutlinedText::Params FontPreviewCard::textParams(int index, QSizeF pictureSize, qreal devicePixelRatio) const
{
    // The details window's instance of the card's own file outranks the family's choice of file.
    const bool fromFamily = index < m_props.textStyles.size() && m_props.coordinates.isEmpty();
    OutlinedText::Params params = PreviewTextParams::forText(
        m_props.previewTexts.at(index),
        fromFamily ? m_props.textStyles.at(index) : m_props.textStyle.value_or(TextStyle()),
        compositionReference(), pictureSize, devicePixelRatio,
        fromFamily ? m_props.textCoordinates.value(index) : m_props.coordinates);
    if (const int weight = fromFamily ? m_props.textWeights.value(index) : 0; weight > 0)
        params.weight = weight;
    params.palette = m_props.palette;
    return params;
}

CardComposition::Reference FontPreviewCard::compositionReference() const
{
    // A card draws the texts in the picture it is given: the composition's scale is that picture's own, and
    // a picture made for export is composed at the shown width (CardPictureRenderer) and scaled by its ratio.
    return {
        .cardWidth = m_props.cardWidth, .shownWidth = 0, .textsScaleWithCard = m_props.textsScaleWithCard};
}

QRectF FontPreviewCard::placeBlock(int index, const QRect& picture, QSizeF block) const
{
    return CardGeometry::placeBlock(m_props.previewTexts.at(index).position(), picture, block);
}

QRectF FontPreviewCard::textRect(int index, const QRect& cell, CardRenderCache& cache,
                                 qreal devicePixelRatio) const
{
    if (isEmpty() || index < 0 || index >= m_props.previewTexts.size())
        return {};
    const QRect picture = pictureRect(cell);
    const auto layer = shownLayer(index, picture, cache, devicePixelRatio);
    // A text that is not drawn yet shows nothing to find.
    return layer ? placeBlock(index, picture, layer->blockSize) : QRectF();
}

std::shared_ptr<const OutlinedText::Layer> FontPreviewCard::shownLayer(int index, const QRect& picture,
                                                                       CardRenderCache& cache,
                                                                       qreal devicePixelRatio) const
{
    return cache.textLayer(textParams(index, picture.size(), devicePixelRatio), m_props.fontFamily, index);
}

QPointF FontPreviewCard::layerOrigin(int index, const QRect& picture, const OutlinedText::Layer& layer,
                                     qreal devicePixelRatio) const
{
    const QPointF block = placeBlock(index, picture, layer.blockSize).topLeft();
    // Whole device pixels keep the glyphs' sub-pixel placement as it was rendered.
    return QPointF(std::round(block.x() * devicePixelRatio), std::round(block.y() * devicePixelRatio)) /
               devicePixelRatio +
           layer.offset;
}

QRect FontPreviewCard::textPaintedRect(int index, const QRect& cell, CardRenderCache& cache,
                                       qreal devicePixelRatio) const
{
    if (isEmpty() || index < 0 || index >= m_props.previewTexts.size())
        return {};
    const QRect picture = pictureRect(cell);
    const auto layer = shownLayer(index, picture, cache, devicePixelRatio);
    if (!layer || layer->image.isNull())
        return {};
    return QRectF(layerOrigin(index, picture, *layer, devicePixelRatio), layer->image.deviceIndependentSize())
               .toAlignedRect() &
           picture;
}

void FontPreviewCard::paint(QPainter& painter, const QRect& cell, CardRenderCache& cache, Area area) const
{
    if (isEmpty() || cell.isEmpty())
        return;
    const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    painter.save();
    if (area != Area::picture)
        paintHeader(painter, cell, cache, ratio);
    if (area != Area::header) {
        if (m_props.isDisabled)
            painter.setOpacity(disabledOpacity);
        paintPicture(painter, cell, cache, ratio);
    }
    painter.restore();
}

QRect FontPreviewCard::headerRect(const QRect& cell)
{
    return CardGeometry::headerRect(cell);
}

FontPreviewCard::Hit FontPreviewCard::hitTest(QPointF point, const QRect& cell, CardRenderCache& cache,
                                              qreal devicePixelRatio) const
{
    if (isEmpty())
        return {};
    return CardGeometry::hitTest(point, cell, imageSize(), int(m_props.previewTexts.size()),
                                 [&](int index) { return textRect(index, cell, cache, devicePixelRatio); });
}

void FontPreviewCard::paintFocusRing(QPainter& painter, const QRectF& ring)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(AppTheme::primary(), 3));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(ring, cornerRadius + 3, cornerRadius + 3);
    painter.restore();
}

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

namespace {

QImage transparentImage(QSize size, qreal devicePixelRatio)
{
    QImage image(size * devicePixelRatio, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    image.setDevicePixelRatio(devicePixelRatio);
    return image;
}

// Room past a name's advance for glyphs that reach beyond it.
constexpr int nameOverhang = 4;

// Larger picture areas are drawn afresh each time instead of being kept (a 4K screen's worth).
constexpr double maxCachedPicturePixels = 8.0 * 1024 * 1024;

QString ratioKey(qreal devicePixelRatio)
{
    return QString::number(devicePixelRatio, 'g', 6);
}

} // namespace

// The header's pieces are drawn once into images: stroking a check box and a heart with antialiasing
// costs far more than copying them on every frame of a drag.
void FontPreviewCard::paintHeader(QPainter& painter, const QRect& cell, CardRenderCache& cache,
                                  qreal devicePixelRatio) const
{
    const QString ratio = ratioKey(devicePixelRatio);
    const QRect checkBox = checkBoxRect(cell);
    const bool selected = m_props.isSelected;
    painter.drawImage(checkBox.topLeft(),
                      cache.image(QStringLiteral("checkbox/%1@%2").arg(selected).arg(ratio), [&] {
                          QImage image = transparentImage(checkBox.size(), devicePixelRatio);
                          QPainter p(&image);
                          p.setRenderHint(QPainter::Antialiasing);
                          const QRectF box = QRectF(0, 0, checkBoxSize, checkBoxSize)
                                                 .translated((checkBox.width() - checkBoxSize) / 2.0,
                                                             (checkBox.height() - checkBoxSize) / 2.0);
                          if (selected) {
                              p.setPen(Qt::NoPen);
                              p.setBrush(AppTheme::primary());
                              p.drawRoundedRect(box, 2, 2);
                              QPen tick(AppTheme::onPrimary(), 2);
                              tick.setCapStyle(Qt::FlatCap);
                              p.setPen(tick);
                              p.setBrush(Qt::NoBrush);
                              const QPointF at = box.topLeft();
                              p.drawPolyline(QList<QPointF>{at + QPointF(4, 9.5), at + QPointF(7.5, 13),
                                                            at + QPointF(14, 5.5)});
                          } else {
                              p.setPen(QPen(AppTheme::onSurfaceVariant(), 2));
                              p.setBrush(Qt::NoBrush);
                              p.drawRoundedRect(box.adjusted(1, 1, -1, -1), 2, 2);
                          }
                          return image;
                      }));

    const QRect name = nameRect(cell);
    if (name.width() > 0) {
        const QString key = QStringLiteral("name/%1/%2@%3").arg(name.width()).arg(ratio, headerName());
        const QImage image = cache.image(key, [&] {
            // The name is set in the interface's font, not in the family it names.
            QFont font = QApplication::font();
            font.setPixelSize(14);
            font.setWeight(QFont::Bold);
            const QFontMetrics metrics(font);
            const QString shown = metrics.elidedText(headerName(), Qt::ElideRight, name.width());
            // Kept by what it shows: a card narrowing frame by frame (the settings panel sliding open) draws
            // its name again only when it is cut differently.
            return cache.image(QStringLiteral("name-shown/%1@%2").arg(ratio, shown), [&] {
                const QSize size(metrics.horizontalAdvance(shown) + nameOverhang, name.height());
                QImage image = transparentImage(size, devicePixelRatio);
                QPainter p(&image);
                p.setFont(font);
                p.setPen(AppTheme::onSurface());
                p.drawText(QRect(QPoint(0, 0), size), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                           shown);
                return image;
            });
        });
        const qreal room = std::min<qreal>(image.width(), name.width() * devicePixelRatio);
        painter.drawImage(QPointF(name.topLeft()), image, QRectF(0, 0, room, image.height()));
    }

    paintForeignMark(painter, cell, cache, devicePixelRatio);
    const QRect label = notInstalledRect(cell);
    if (label.width() > 0) {
        painter.drawImage(
            label.topLeft(),
            cache.image(QStringLiteral("label/%1/%2@%3").arg(label.width()).arg(ratio, labelText()), [&] {
                QImage image = transparentImage(label.size(), devicePixelRatio);
                QPainter p(&image);
                p.setRenderHint(QPainter::Antialiasing);
                p.setPen(QPen(AppTheme::primary(), 1));
                p.drawRoundedRect(QRectF(0.5, 0.5, label.width() - 1, label.height() - 1), 4, 4);
                p.setFont(notInstalledFont());
                p.setPen(AppTheme::primary());
                p.drawText(QRect(QPoint(0, 0), label.size()), Qt::AlignCenter | Qt::TextSingleLine,
                           labelText());
                return image;
            }));
    }

    const QRect favorite = favoriteRect(cell);
    const bool filled = m_props.isFavorite;
    painter.drawImage(favorite.topLeft(),
                      cache.image(QStringLiteral("heart/%1@%2").arg(filled).arg(ratio), [&] {
                          QImage image = transparentImage(favorite.size(), devicePixelRatio);
                          QPainter p(&image);
                          p.setRenderHint(QPainter::Antialiasing);
                          if (filled) {
                              p.setPen(Qt::NoPen);
                              p.setBrush(QColor::fromRgba(favoriteColor));
                          } else {
                              p.setPen(QPen(QColor::fromRgba(notFavoriteColor), 2));
                              p.setBrush(Qt::NoBrush);
                          }
                          p.drawPath(heartPath(favoriteIconSize)
                                         .translated((favorite.width() - favoriteIconSize) / 2.0,
                                                     (favorite.height() - favoriteIconSize) / 2.0));
                          return image;
                      }));
}

// A small rounded mark with a dashed box, the usual sign of a missing glyph, and the number of characters.
void FontPreviewCard::paintForeignMark(QPainter& painter, const QRect& cell, CardRenderCache& cache,
                                       qreal devicePixelRatio) const
{
    const QRect mark = foreignMarkRect(cell);
    if (mark.isEmpty())
        return;
    const QString count = foreignCount();
    const QImage image = cache.image(
        QStringLiteral("foreign/%1/%2x%3@%4")
            .arg(count)
            .arg(mark.width())
            .arg(mark.height())
            .arg(ratioKey(devicePixelRatio)),
        [&] {
            QImage image = transparentImage(mark.size(), devicePixelRatio);
            QPainter p(&image);
            p.setRenderHint(QPainter::Antialiasing);
            p.setPen(Qt::NoPen);
            p.setBrush(AppTheme::surfaceContainerHigh());
            p.drawRoundedRect(QRectF(QPointF(0, 0), mark.size()), mark.height() / 2.0, mark.height() / 2.0);
            p.setPen(QPen(AppTheme::onSurfaceVariant(), 1, Qt::DashLine));
            p.setBrush(Qt::NoBrush);
            const QRectF icon(foreignMarkPadding + 0.5, (mark.height() - 1) / 2 - foreignMarkIcon / 2.0 + 1,
                              foreignMarkIcon - 1, foreignMarkIcon - 1);
            p.drawRect(icon);
            p.setPen(AppTheme::onSurfaceVariant());
            p.setFont(foreignMarkFont());
            p.drawText(
                QRect(int(icon.right()) + 3, 0, mark.width() - 1 - int(icon.right()) - 3, mark.height()),
                Qt::AlignLeft | Qt::AlignVCenter, count);
            return image;
        });
    painter.drawImage(mark.topLeft(), image);
}

// The white ground, the background fitted to it and the rounded outline, as one image with
// antialiased transparent corners, drawn on a transparent canvas of the size; with a valid ground, the
// corners are blended onto it and the image is opaque. Quick, for sizes shown for one frame: the background
// filtered straight from the image, several times faster than the exact area-averaged scaling.
QImage FontPreviewCard::renderPictureBase(QImage canvas, QSize size, bool quick, const QColor& ground) const
{
    QImage image = std::move(canvas);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath outline;
    outline.addRoundedRect(QRectF(QPointF(0, 0), size), cornerRadius, cornerRadius);
    painter.fillPath(outline, Qt::white);
    if (!m_props.background.isNull()) {
        painter.setCompositionMode(QPainter::CompositionMode_SourceAtop);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        const QSize deviceSize = image.size();
        painter.drawImage(
            QRectF(QPointF(0, 0), size),
            quick ? m_props.background
                  : m_props.background.scaled(deviceSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    }
    painter.setPen(QPen(AppTheme::outlineVariant(), 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(QRectF(QPointF(0, 0), size).adjusted(0.5, 0.5, -0.5, -0.5), cornerRadius,
                            cornerRadius);
    if (ground.isValid()) {
        painter.setCompositionMode(QPainter::CompositionMode_DestinationOver);
        painter.fillRect(QRectF(QPointF(0, 0), size), QColor(ground.rgb()));
    }
    painter.end();
    // Every pixel is opaque now: marked so, the image is copied where it is drawn instead of blended.
    if (ground.isValid())
        image.reinterpretAsFormat(QImage::Format_RGB32);
    return image;
}

void FontPreviewCard::paintPicture(QPainter& painter, const QRect& cell, CardRenderCache& cache,
                                   qreal devicePixelRatio) const
{
    const QRect picture = pictureRect(cell);
    if (picture.isEmpty())
        return;
    const QColor& ground = cache.ground();
    const QString key = QStringLiteral("picture/%1/%2x%3@%4/%5")
                            .arg(m_props.background.isNull() ? 0 : m_props.background.cacheKey())
                            .arg(picture.width())
                            .arg(picture.height())
                            .arg(ratioKey(devicePixelRatio))
                            .arg(ground.isValid() ? ground.rgb() : 0u);
    QImage base;
    if (double(picture.width()) * picture.height() * devicePixelRatio * devicePixelRatio <=
        maxCachedPicturePixels) {
        base = cache.sizesInPassing()
                   ? cache.passingImage(key, picture.size(), devicePixelRatio,
                                        [&](QImage canvas) {
                                            return renderPictureBase(std::move(canvas), picture.size(), true,
                                                                     ground);
                                        })
                   : cache.image(key, [&] {
                         return renderPictureBase(transparentImage(picture.size(), devicePixelRatio),
                                                  picture.size(), false, ground);
                     });
        DevicePixelImage::draw(painter, picture.topLeft(), base);
    } else {
        // Too tall to keep as one image (a sliver of a background at full width): draw the visible part as
        // it is needed, with square corners.
        painter.fillRect(picture, Qt::white);
        if (!m_props.background.isNull())
            painter.drawImage(QRectF(picture), m_props.background);
    }

    // With the window's colour in its corners the picture is opaque, and a corner is drawn again from it.
    paintTexts(painter, picture, cache, devicePixelRatio, Corners::rounded,
               ground.isValid() ? base : QImage());
}

void FontPreviewCard::paintPlainPicture(QPainter& painter, const QRect& picture, CardRenderCache& cache,
                                        qreal devicePixelRatio) const
{
    if (isEmpty() || picture.isEmpty())
        return;
    painter.save();
    painter.fillRect(picture, Qt::white);
    if (!m_props.background.isNull()) {
        // Scaled once to the device pixels, as the card's own picture is, so both show the same pixels.
        const QSize deviceSize = (QSizeF(picture.size()) * devicePixelRatio).toSize();
        const QString key = QStringLiteral("plain-background/%1/%2x%3")
                                .arg(m_props.background.cacheKey())
                                .arg(deviceSize.width())
                                .arg(deviceSize.height());
        const QImage scaled =
            m_props.background.size() == deviceSize ? m_props.background : cache.image(key, [&] {
                return m_props.background.scaled(deviceSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
            });
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(QRectF(picture), scaled);
    }
    paintTexts(painter, picture, cache, devicePixelRatio, Corners::square);
    painter.restore();
}

void FontPreviewCard::paintTexts(QPainter& painter, const QRect& picture, CardRenderCache& cache,
                                 qreal devicePixelRatio, Corners corners, const QImage& opaqueBase) const
{
    painter.setClipRect(picture, Qt::IntersectClip);
    const int radius = int(std::ceil(cornerRadius));
    const QSize corner(radius, radius);
    const std::array<QRect, 4> squares{QRect(picture.topLeft(), corner),
                                       QRect(picture.topRight() - QPoint(radius - 1, 0), corner),
                                       QRect(picture.bottomLeft() - QPoint(0, radius - 1), corner),
                                       QRect(picture.bottomRight() - QPoint(radius - 1, radius - 1), corner)};
    // Made only for a text that reaches into a corner.
    QPainterPath outline;
    const auto rounded = [&]() -> const QPainterPath& {
        if (outline.isEmpty())
            outline.addRoundedRect(QRectF(picture), cornerRadius, cornerRadius);
        return outline;
    };
    // Texts are cut to the rounded corners. Under a clip path QPainter blends an image span by span and
    // hands a tall one to Qt's thread pool, waiting for it; so over an opaque picture the texts are drawn
    // under its rectangle, and each corner a text reaches into is drawn again from the picture, with the
    // texts reaching into it over it under the path, a few lines each. Without one, a text reaching into a
    // corner is drawn under the path.
    const bool restoreCorners = corners == Corners::rounded && !opaqueBase.isNull();
    QVarLengthArray<std::pair<QPointF, QImage>, 3> drawn;
    const auto reaches = [](const std::pair<QPointF, QImage>& text, const QRect& square) {
        return QRectF(text.first, text.second.deviceIndependentSize()).intersects(square);
    };
    for (int i = 0; i < m_props.previewTexts.size(); ++i) {
        const auto layer = shownLayer(i, picture, cache, devicePixelRatio);
        if (!layer || layer->image.isNull())
            continue;
        const std::pair<QPointF, QImage> text{layerOrigin(i, picture, *layer, devicePixelRatio),
                                              layer->image};
        drawn.append(text);
        const bool inCorner =
            corners == Corners::rounded &&
            std::any_of(squares.cbegin(), squares.cend(), [&](const QRect& c) { return reaches(text, c); });
        if (inCorner && !restoreCorners) {
            painter.save();
            painter.setClipPath(rounded(), Qt::IntersectClip);
            DevicePixelImage::draw(painter, text.first, text.second);
            painter.restore();
        } else {
            DevicePixelImage::draw(painter, text.first, text.second);
        }
    }
    if (!restoreCorners)
        return;
    // A paint of a few rectangles (a dragged text's) mostly leaves the corners alone.
    const QRectF painted = painter.clipBoundingRect();
    for (const QRect& square : squares) {
        if (!painted.intersects(square) || std::none_of(drawn.cbegin(), drawn.cend(), [&](const auto& text) {
                return reaches(text, square);
            }))
            continue;
        painter.save();
        painter.setClipRect(square, Qt::IntersectClip);
        DevicePixelImage::draw(painter, picture.topLeft(), opaqueBase);
        painter.setClipPath(rounded(), Qt::IntersectClip);
        for (const auto& text : std::as_const(drawn)) {
            if (reaches(text, square))
                DevicePixelImage::draw(painter, text.first, text.second);
        }
        painter.restore();
    }
}
