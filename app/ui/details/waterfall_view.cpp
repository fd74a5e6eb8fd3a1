/*
 * Paints the same sample text once per pixel size, in rows stacked from small to large over an
 * optional picture. rowHeight is the one source of the geometry: rowRect adds it up to place a row
 * and sizeHint to ask for the whole height, so the two agree. paintEvent gets each text as a ready
 * image from m_texts and only centres and clips it.
 */
#include "waterfall_view.h"

#include "text/outlined_text.h"
#include "ui/app_theme.h"

#include <QPaintEvent>
#include <QPainter>

namespace {
constexpr int labelWidth = 56;
constexpr int rowPadding = 8;
} // namespace

WaterfallView::WaterfallView(QWidget* parent)
    : QWidget(parent), m_values{TextStyle(), PreviewTextConfig::newText(QString()), QImage()},
      m_texts(std::make_unique<OutlinedText>(16 << 20))
{
    setObjectName(QStringLiteral("waterfall"));
}

// Defined here, where OutlinedText is a complete type, as the unique_ptr needs to delete it.
WaterfallView::~WaterfallView() = default;

const QList<int>& WaterfallView::sizes()
{
    static const QList<int> sizes{12, 16, 24, 32, 48, 72, 120};
    return sizes;
}

void WaterfallView::setValues(Values values)
{
    m_values = std::move(values);
    updateGeometry();
    update();
}

// Half the size again for the line, plus padding above and below: 12 gives 18 + 16 = 34, and 120
// gives 196. All seven rows come to 598.
int WaterfallView::rowHeight(int pixelSize)
{
    return int(pixelSize * 1.5) + 2 * rowPadding;
}

QRect WaterfallView::rowRect(int index) const
{
    int top = 0;
    for (int i = 0; i < index; ++i)
        top += rowHeight(sizes()[i]);
    return QRect(0, top, width(), rowHeight(sizes().value(index)));
}

QSize WaterfallView::sizeHint() const
{
    int height = 0;
    for (int size : sizes())
        height += rowHeight(size);
    return QSize(640, height);
}

void WaterfallView::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    if (!m_values.background.isNull()) {
        // The picture covers the view, cropped around its centre, as it would fill a wide card.
        const QSizeF image = m_values.background.size();
        // The larger ratio makes the picture cover both directions. For a view of 640 by 598 and a
        // picture of 1280 by 598 the ratios are 0.5 and 1, so the scale is 1 and the source is the
        // middle 640 pixels, from x = 320.
        const double scale = qMax(width() / image.width(), height() / image.height());
        const QSizeF shown = QSizeF(width(), height()) / scale;
        const QRectF source(
            QPointF((image.width() - shown.width()) / 2, (image.height() - shown.height()) / 2), shown);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(QRectF(rect()), m_values.background, source);
    }
    const qreal ratio = devicePixelRatioF();
    QFont labelFont = font();
    labelFont.setPixelSize(11);
    painter.setFont(labelFont);
    for (int i = 0; i < sizes().size(); ++i) {
        const QRect row = rowRect(i);
        // Rows outside the area to repaint are skipped before their text layer is requested.
        if (!row.intersects(event->rect()))
            continue;
        painter.setPen(AppTheme::outlineVariant());
        painter.drawLine(row.bottomLeft(), row.bottomRight());
        painter.setPen(AppTheme::onSurfaceVariant());
        painter.drawText(QRect(row.left() + 8, row.top(), labelWidth, row.height()),
                         Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("%1 px").arg(sizes()[i]));
        const PreviewTextConfig& text = m_values.text;
        const QRect box = row.adjusted(labelWidth + 16, rowPadding, -8, -rowPadding);
        OutlinedText::Params params{
            m_values.style,      text.text(),         double(sizes()[i]), text.fontWeight(), text.fontColor(),
            text.outlineWidth(), text.outlineColor(), QSizeF(box.size()), Qt::AlignLeft,     ratio};
        params.coordinates = m_values.coordinates;
        params.palette = m_values.palette;
        const auto layer = m_texts->layer(params);
        if (!layer->image.isNull()) {
            painter.save();
            // A text block taller than its box gets a negative offset from the centring below: 50
            // in a box of 18 starts 16 above it. The clip keeps it out of the neighbouring rows.
            painter.setClipRect(row);
            const QPointF at(box.left(), box.top() + (box.height() - layer->blockSize.height()) / 2);
            painter.drawImage(at + layer->offset, layer->image);
            painter.restore();
        }
    }
}
