#include "font_grid_view.h"

#include "card_render_cache.h"
#include "font_grid_accessible.h"
#include "font_list_model.h"
#include "l10n/app_localizations.h"
#include "text/text_layer_renderer.h"
#include "ui/app_theme.h"

#include <QAccessible>
#include <QContextMenuEvent>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QToolTip>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Layers that arrive sooner than this after a paint wait for the next one; a paint of a whole screen at 2x
// takes as long, so at most half the UI thread's time goes to showing layers while a screenful is drawn.
constexpr qint64 arrivalGapMs = 16;

} // namespace

FontGridView::FontGridView(QWidget* parent)
    : QAbstractScrollArea(parent), m_ownModel(new FontListModel(this)),
      m_layers(std::make_unique<TextLayerRenderer>()), m_arrivalTimer(new QTimer(this)),
      m_cache(std::make_unique<CardRenderCache>(m_layers.get()))
{
    connect(m_layers.get(), &TextLayerRenderer::layersArrived, this, &FontGridView::layersArrived);
    m_arrivalTimer->setSingleShot(true);
    connect(m_arrivalTimer, &QTimer::timeout, this, &FontGridView::showArrivedLayers);
    FontGridAccessible::install();
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(AppLocalizations::current().fontList());
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    verticalScrollBar()->setSingleStep(40);
    AppTheme::flattenScrollBars(*this);
    viewport()->setAutoFillBackground(false);
    // The paint fills every pixel it is asked for: the widgets beneath are not painted first.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    setModel(m_ownModel);
}

FontGridView::~FontGridView() = default;

void FontGridView::clearFontCaches()
{
    m_cache->clear();
    m_layers->clear();
    scheduleLayerRequests();
    viewport()->update();
}

FontGridView::Layout FontGridView::layoutFor(int viewportWidth, int count, double cardWidth,
                                             double aspectRatio, int rightInset, QSize imageSize)
{
    Layout layout;
    const double usable = std::max(1.0, double(viewportWidth - inset - rightInset));
    // As many columns as fit when no cell is wider than the card width.
    layout.columns = std::max(1, int(std::ceil(usable / (cardWidth + spacing))));
    layout.cellWidth = (usable - spacing * (layout.columns - 1)) / layout.columns;
    if (imageSize.isValid() && !imageSize.isEmpty()) {
        // The header keeps its height when cells are narrower than the card width (the panel open), so
        // a ratio taken at the card width would cut off the bottom of every picture.
        constexpr double maxPictureHeight = 1 << 24;
        layout.cellHeight =
            FontPreviewCard::headerHeight + FontPreviewCard::pictureGap +
            std::min(maxPictureHeight, layout.cellWidth * imageSize.height() / imageSize.width());
    } else {
        layout.cellHeight = layout.cellWidth / (aspectRatio > 0 ? aspectRatio : 1.5);
    }
    const int rows = (count + layout.columns - 1) / layout.columns;
    // Bounded so that a sliver of an image in a long list cannot overflow the scroll range.
    const double content =
        rows == 0 ? 0 : std::ceil(2 * inset + rows * layout.cellHeight + (rows - 1) * spacing);
    layout.contentHeight = int(std::min(content, double(std::numeric_limits<int>::max() / 2)));
    return layout;
}

void FontGridView::setModel(FontListModel* model)
{
    if (!model)
        model = m_ownModel;
    if (model == m_model)
        return;
    if (m_model)
        disconnect(m_model, nullptr, this, nullptr);
    m_model = model;
    const auto relist = [this] {
        relayout();
        scheduleLayerRequests();
        followCurrent();
        viewport()->update();
    };
    connect(model, &QAbstractItemModel::modelReset, this, relist);
    if (model != m_ownModel) {
        connect(model, &QObject::destroyed, this, [this] {
            m_model = nullptr;
            setModel(m_ownModel);
        });
    }
    // The workspace hands over whole new lists; rows added or removed one by one redraw it just as well.
    connect(model, &QAbstractItemModel::rowsInserted, this, relist);
    connect(model, &QAbstractItemModel::rowsRemoved, this, relist);
    connect(model, &QAbstractItemModel::layoutChanged, this, relist);
    connect(model, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex& topLeft, const QModelIndex& bottomRight, const QList<int>& roles) {
                rowsChanged(topLeft.row(), bottomRight.row(), roles);
            });
    relayout();
    followCurrent();
    scheduleLayerRequests();
    viewport()->update();
}

void FontGridView::setValues(Values values)
{
    Values otherwiseAsBefore = values;
    otherwiseAsBefore.previewTexts = m_values.previewTexts;
    if (otherwiseAsBefore == m_values && values.previewTexts.size() == m_values.previewTexts.size()) {
        QList<int> moved;
        QList<int> restyled;
        for (int i = 0; i < values.previewTexts.size(); ++i) {
            const PreviewTextConfig& before = m_values.previewTexts.at(i);
            const PreviewTextConfig& after = values.previewTexts.at(i);
            if (after.position() != before.position())
                moved.append(i);
            if (after.copyWith({.position = before.position()}) != before)
                restyled.append(i);
        }
        // A dragged text changes only its place: what it covered and what it covers now are painted again,
        // not every card.
        if (restyled.isEmpty() && !moved.isEmpty()) {
            const QRegion dirty = textAreas(moved);
            m_values = std::move(values);
            viewport()->update(dirty + textAreas(moved));
            return;
        }
        // An edited text keeps its picture until the new one is drawn, so only the cards whose new picture
        // is ready already (a wording typed before) are painted now; the others are painted as their texts
        // arrive.
        if (moved.isEmpty() && !restyled.isEmpty()) {
            m_values = std::move(values);
            scheduleLayerRequests();
            const qreal ratio = viewport()->devicePixelRatioF();
            forEachVisiblePicture([&](int index, const QRect& cell, const FontPreviewCard& shown) {
                const QSize picture = shown.pictureRect(cell).size();
                bool changes = false;
                for (int text = 0; text < m_values.previewTexts.size(); ++text) {
                    const OutlinedText::Params params = shown.textParams(text, picture, ratio);
                    // The texts the card shows are marked as used, as a paint marks them, so layers arriving
                    // for other cards do not push them out of the cache.
                    m_cache->textLayer(params, m_model->family(index), text);
                    changes = changes || (restyled.contains(text) && m_layers->isReady(params));
                }
                if (changes)
                    viewport()->update(cell);
            });
            return;
        }
    }
    m_values = std::move(values);
    relayout();
    scheduleLayerRequests();
    viewport()->update();
}

QRegion FontGridView::textAreas(const QList<int>& texts) const
{
    QRegion area;
    const qreal ratio = viewport()->devicePixelRatioF();
    forEachVisiblePicture([&](int, const QRect& cell, const FontPreviewCard& shown) {
        for (int text : texts)
            area += shown.textPaintedRect(text, cell, *m_cache, ratio);
    });
    return area;
}

void FontGridView::forEachVisiblePicture(
    const std::function<void(int index, const QRect& cell, const FontPreviewCard& card)>& visit) const
{
    for (int index : visibleIndexes()) {
        if (hasCard(index))
            visit(index, cellRect(index), FontPreviewCard(pictureProps(index)));
    }
}

void FontGridView::followCurrent()
{
    const int count = m_model->rowCount();
    int current = m_currentFamily.isEmpty() ? -1 : m_model->rowOf(m_currentFamily);
    if (current < 0 && m_current >= 0 && count > 0) {
        const int place = std::min(m_current, count - 1);
        current = cardFrom(place, 1) >= 0 ? cardFrom(place, 1) : cardFrom(place, -1);
    }
    if (current >= 0 && !hasCard(current))
        current = cardFrom(current, -1) >= 0 ? cardFrom(current, -1) : cardFrom(current, 1);
    const QString family = current >= 0 ? m_model->family(current) : QString();
    const bool moved = current != m_current || family != m_currentFamily;
    m_current = current;
    m_currentFamily = family;
    if (!moved)
        return;
    if (hasFocus() && current >= 0)
        scrollToIndex(current);
    viewport()->update();
    notifyFocus();
}

void FontGridView::rowsChanged(int first, int last, const QList<int>& roles)
{
    const auto changes = [&roles](int role) { return roles.isEmpty() || roles.contains(role); };
    if (changes(FontListModel::HasCardRole)) {
        reportVisibleFamilies();
        followCurrent();
    }
    if (changes(FontListModel::StyleRole) || changes(FontListModel::HasCardRole))
        scheduleLayerRequests();
    const bool selection = changes(FontListModel::SelectedRole);
    const bool favorite = changes(FontListModel::FavoriteRole);
    const QList<int> visible = visibleIndexes();
    if (visible.isEmpty() || last < visible.first() || first > visible.last())
        return;
    // The mark for characters from another font changes with the texts' characters, and only the header.
    const bool headerOnly = roles == QList<int>{FontListModel::ForeignCharactersRole};
    for (int index = std::max(first, visible.first()); index <= std::min(last, visible.last()); ++index) {
        const QRect cell = cellRect(index);
        viewport()->update(headerOnly ? FontPreviewCard::headerRect(cell) : cell.adjusted(-4, -4, 4, 4));
        if ((selection || favorite) && hasCard(index) && QAccessible::isActive())
            FontGridAccessible::notifyCardChanged(this, m_model->family(index), selection, favorite);
    }
}

FontGridView::Layout FontGridView::layoutAt(int viewportWidth) const
{
    return layoutFor(viewportWidth, m_model->rowCount(), m_values.cardWidth, m_values.cellAspectRatio,
                     m_values.rightInset, m_values.imageSize);
}

void FontGridView::relayout()
{
    m_layout = layoutAt(viewport()->width());
    verticalScrollBar()->setPageStep(viewport()->height());
    verticalScrollBar()->setRange(0, std::max(0, m_layout.contentHeight - viewport()->height()));
    reportVisibleFamilies();
}

QRect FontGridView::cellRect(int index, const Layout& layout) const
{
    const int row = index / layout.columns;
    const int column = index % layout.columns;
    const double x = inset + column * (layout.cellWidth + spacing);
    const double y = inset + row * (layout.cellHeight + spacing) - verticalScrollBar()->value();
    return QRectF(x, y, layout.cellWidth, layout.cellHeight).toAlignedRect();
}

QList<int> FontGridView::visibleIndexes(const Layout& layout) const
{
    QList<int> indexes;
    const int count = m_model->rowCount();
    if (count == 0 || layout.cellHeight <= 0)
        return indexes;
    const double rowPitch = layout.cellHeight + spacing;
    const int top = verticalScrollBar()->value();
    const int firstRow = std::max(0, int((top - inset) / rowPitch));
    const int lastRow = int((top + viewport()->height() - inset) / rowPitch);
    for (int row = firstRow; row <= lastRow; ++row) {
        for (int column = 0; column < layout.columns; ++column) {
            const int index = row * layout.columns + column;
            if (index >= count)
                return indexes;
            indexes.append(index);
        }
    }
    return indexes;
}

bool FontGridView::hasCard(int index) const
{
    return m_model->hasCard(index);
}

QList<int> FontGridView::visibleCards() const
{
    QList<int> cards = visibleIndexes();
    cards.removeIf([this](int index) { return !hasCard(index); });
    return cards;
}

FontPreviewCard FontGridView::card(int index) const
{
    FontPreviewCard::Props props = pictureProps(index);
    props.isFavorite = m_model->isFavorite(index);
    props.isSelected = m_model->isSelected(index);
    props.foreignCharacters = m_model->foreignCharacters(index);
    props.isNotInstalled = m_model->isNotInstalled(index);
    return FontPreviewCard(std::move(props));
}

FontPreviewCard::Props FontGridView::pictureProps(int index) const
{
    const QString family = m_model->family(index);
    // A family whose face is still being prepared shows its header and picture without texts.
    FontPreviewCard::Props props;
    props.fontFamily = family;
    props.textStyle = m_model->style(index).value_or(TextStyle());
    props.previewTexts = m_values.previewTexts;
    props.background = m_values.background;
    props.cardWidth = m_values.cardWidth;
    if (family == m_coordinatesFamily)
        props.coordinates = m_coordinates;
    props.palette = m_values.palettes.value(family);
    props.backgroundSize = m_values.imageSize;
    return props;
}

void FontGridView::setCardCoordinates(const QString& family, const QList<double>& coordinates)
{
    const QString shown = coordinates.isEmpty() ? QString() : family;
    if (shown == m_coordinatesFamily && coordinates == m_coordinates)
        return;
    for (const QString& changed : {m_coordinatesFamily, shown}) {
        const int row = m_model->rowOf(changed);
        if (!changed.isEmpty() && row >= 0)
            viewport()->update(cellRect(row));
    }
    m_coordinatesFamily = shown;
    m_coordinates = shown.isEmpty() ? QList<double>() : coordinates;
    scheduleLayerRequests();
}

void FontGridView::reportVisibleFamilies()
{
    QStringList visible;
    for (int index : visibleCards())
        visible.append(m_model->family(index));
    if (visible != m_lastVisible) {
        m_lastVisible = visible;
        emit visibleFamiliesChanged(visible);
        // The cards on screen are the children a screen reader sees.
        if (QAccessible::isActive()) {
            QAccessibleEvent reorder(this, QAccessible::ObjectReorder);
            QAccessible::updateAccessibility(&reorder);
        }
    }
}

void FontGridView::paintEvent(QPaintEvent* event)
{
    m_cache->fitScreen(viewport()->size(), devicePixelRatioF());
    m_cache->setSizesInPassing(m_widthToCome != 0);
    // Moved to a screen of another scale: every text is drawn anew at it.
    if (viewport()->devicePixelRatioF() != m_requestedRatio)
        scheduleLayerRequests();
    // Texts asked for in this turn of the event loop go to the workers before the cards are painted, so
    // they are drawn meanwhile.
    requestLayers();
    const QColor ground = palette().color(QPalette::Window);
    m_cache->setGround(ground);
    std::vector<std::pair<QRect, FontPreviewCard>> shown;
    QRegion bare = event->region();
    for (int index : visibleIndexes()) {
        const QRect cell = cellRect(index);
        // Most paints (a scroll's new rows, texts arriving) leave most cards as they are.
        if (!hasCard(index) || !event->region().intersects(cell))
            continue;
        const FontPreviewCard shownCard = card(index);
        // The pictures are opaque: the window's colour goes only where none is. Their edges, which may be a
        // device pixel short at fractional ratios, get it too.
        if (!shownCard.isEmpty())
            bare -= shownCard.pictureRect(cell).adjusted(1, 1, -1, -1);
        shown.emplace_back(cell, shownCard);
    }
    QPainter painter(viewport());
    for (const QRect& rect : bare)
        painter.fillRect(rect, ground);
    for (const auto& [cell, card] : shown) {
        // Under a clip of several rectangles QPainter draws images span by span, handing large ones to Qt's
        // thread pool and waiting for it; under one rectangle it copies or blends them directly. A dragged
        // text leaves several in a card (where it was and where it is), so each is painted on its own.
        for (const QRect& area : event->region() & cell) {
            painter.save();
            painter.setClipRect(area);
            const bool picture = area.intersects(card.pictureRect(cell));
            const bool header = area.intersects(FontPreviewCard::headerRect(cell));
            card.paint(painter, cell, *m_cache,
                       !picture  ? FontPreviewCard::Area::header
                       : !header ? FontPreviewCard::Area::picture
                                 : FontPreviewCard::Area::whole);
            painter.restore();
        }
    }
    if (hasFocus())
        paintFocusRing(painter, event->region());
    m_sincePaint.start();
    m_arrivedPaintPending = false;
}

QRectF FontGridView::focusRing(int index) const
{
    if (!hasCard(index))
        return {};
    const QRect cell = cellRect(index);
    const int height = FontPreviewCard(pictureProps(index)).heightForWidth(cell.width());
    // Drawn in the spacing around the card, so the ring covers nothing of it.
    return QRectF(cell.left(), cell.top(), cell.width(),
                  height > 0 ? std::min(height, cell.height()) : cell.height())
        .adjusted(-3, -3, 3, 3);
}

QRegion FontGridView::focusRingArea(int index) const
{
    const QRect band = focusRing(index).toAlignedRect();
    if (band.isEmpty())
        return {};
    // The ring's stroke, 3 pixels wide, with its antialiased edges; its rounded corners reach into the
    // corners of the cell, beside the card's own.
    const int corner = int(FontPreviewCard::cornerRadius) + 4;
    const QRect inner = band.adjusted(3, 3, -3, -3);
    return QRegion(band.adjusted(-2, -2, 2, 2)) - inner.adjusted(corner, 0, -corner, 0) -
           inner.adjusted(0, corner, 0, -corner);
}

void FontGridView::paintFocusRing(QPainter& painter, const QRegion& painted) const
{
    const QRectF ring = focusRing(m_current);
    // Stroking the ring costs as much as drawing a few cards' texts, and most frames (a dragged text's, new
    // texts arriving) paint nothing it crosses.
    if (ring.isEmpty() || !painted.intersects(focusRingArea(m_current)))
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(AppTheme::primary(), 3));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(ring, FontPreviewCard::cornerRadius + 3, FontPreviewCard::cornerRadius + 3);
    painter.restore();
}

bool FontGridView::viewportEvent(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        const auto* help = static_cast<QHelpEvent*>(event);
        const int index = indexAt(help->pos());
        const FontPreviewCard shown = index >= 0 ? card(index) : FontPreviewCard({});
        if (index >= 0 && shown.foreignMarkRect(cellRect(index)).contains(help->pos()))
            QToolTip::showText(help->globalPos(), shown.foreignCharactersText(), viewport());
        else
            QToolTip::hideText();
        return true;
    }
    return QAbstractScrollArea::viewportEvent(event);
}

void FontGridView::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    relayout();
    scheduleLayerRequests();
}

void FontGridView::scrollContentsBy(int dx, int dy)
{
    reportVisibleFamilies();
    scheduleLayerRequests();
    // The cards already drawn move; only the rows that come into view are painted.
    viewport()->scroll(dx, dy);
}

void FontGridView::scheduleLayerRequests()
{
    if (m_layerRequestPending)
        return;
    m_layerRequestPending = true;
    // Once per turn of the event loop, however many changes came in it.
    QMetaObject::invokeMethod(this, &FontGridView::requestLayers, Qt::QueuedConnection);
}

void FontGridView::setWidthToCome(int viewportWidth)
{
    if (viewportWidth == m_widthToCome)
        return;
    m_widthToCome = viewportWidth;
    // The pictures drawn quickly while passing give way to exact ones.
    if (viewportWidth == 0)
        viewport()->update();
    scheduleLayerRequests();
}

void FontGridView::requestLayers()
{
    // Already sent by a paint that came first.
    if (!m_layerRequestPending)
        return;
    m_layerRequestPending = false;
    m_requestedRatio = viewport()->devicePixelRatioF();
    const Layout layout = settledLayout();
    QList<TextLayerRenderer::Request> requests;
    const auto add = [&](int index) { appendTexts(requests, index, layout, m_requestedRatio); };
    const QList<int> visible = visibleIndexes(layout);
    requests.reserve(visible.size() * 3 * m_values.previewTexts.size());
    for (int index : visible)
        add(index);
    // Then a screen below and a screen above, ready for the next scroll.
    if (!visible.isEmpty()) {
        const qsizetype onScreen = requests.size();
        const int screen = int(visible.size());
        const int count = m_model->rowCount();
        for (int index = visible.last() + 1; index <= visible.last() + screen && index < count; ++index)
            add(index);
        for (int index = visible.first() - 1; index >= 0 && index >= visible.first() - screen; --index)
            add(index);
        for (qsizetype i = onScreen; i < requests.size(); ++i)
            requests[i].onScreen = false;
    }
    m_layers->request(requests);
}

void FontGridView::layersArrived(const QStringList& families)
{
    for (const QString& family : families)
        m_arrivedFamilies.insert(family);
    if (m_arrivalTimer->isActive())
        return;
    // The first layer after a quiet spell shows at once; the rest of its burst with the next paint.
    if (!m_sincePaint.isValid() || m_sincePaint.elapsed() >= arrivalGapMs)
        showArrivedLayers();
    else
        m_arrivalTimer->start(int(arrivalGapMs - m_sincePaint.elapsed()));
}

void FontGridView::showArrivedLayers()
{
    for (int index : visibleIndexes()) {
        if (m_arrivedFamilies.contains(m_model->family(index))) {
            viewport()->update(cellRect(index));
            m_arrivedPaintPending = viewport()->isVisible();
        }
    }
    m_arrivedFamilies.clear();
}

FontGridView::Layout FontGridView::settledLayout() const
{
    return m_widthToCome != 0 ? layoutAt(m_widthToCome) : m_layout;
}

void FontGridView::appendTexts(QList<TextLayerRenderer::Request>& requests, int index, const Layout& layout,
                               qreal ratio) const
{
    // A family whose face is still being prepared has no texts to draw yet.
    if (!hasCard(index) || !m_model->hasStyle(m_model->family(index)))
        return;
    const FontPreviewCard shown(pictureProps(index));
    const QSize picture = shown.pictureRect(cellRect(index, layout)).size();
    for (int i = 0; i < m_values.previewTexts.size(); ++i)
        requests.append({shown.textParams(i, picture, ratio), shown.props().fontFamily, i});
}

bool FontGridView::layersReady() const
{
    const Layout layout = settledLayout();
    QList<TextLayerRenderer::Request> requests;
    for (int index : visibleIndexes(layout))
        appendTexts(requests, index, layout, viewport()->devicePixelRatioF());
    return std::all_of(requests.cbegin(), requests.cend(),
                       [this](const TextLayerRenderer::Request& r) { return m_layers->isReady(r.params); });
}

bool FontGridView::layersShown() const
{
    return !m_layerRequestPending && m_arrivedFamilies.isEmpty() && !m_arrivedPaintPending &&
           m_layers->isIdle() && layersReady();
}

int FontGridView::indexAt(QPoint point) const
{
    for (int index : visibleIndexes()) {
        if (cellRect(index).contains(point))
            return hasCard(index) ? index : -1;
    }
    return -1;
}

void FontGridView::mousePressEvent(QMouseEvent* event)
{
    const int index = indexAt(event->position().toPoint());
    if (index < 0 || event->button() != Qt::LeftButton)
        return QAbstractScrollArea::mousePressEvent(event);
    setCurrentIndex(index);
    const QRect cell = cellRect(index);
    const FontPreviewCard pressed = card(index);
    const FontPreviewCard::Hit hit = pressed.hitTest(event->position(), cell, *m_cache, devicePixelRatioF());
    switch (hit.part) {
    case FontPreviewCard::Part::checkBox:
        toggleSelection(index);
        break;
    case FontPreviewCard::Part::favoriteButton:
        toggleFavorite(index);
        break;
    case FontPreviewCard::Part::text:
        m_drag.press(hit.textIndex, pressed.pictureRect(cell));
        break;
    case FontPreviewCard::Part::none:
        break;
    }
}

void FontGridView::mouseMoveEvent(QMouseEvent* event)
{
    if (const auto move = m_drag.move(event->position()))
        emit textPositionChanged(move->textIndex, move->position);
    else
        QAbstractScrollArea::mouseMoveEvent(event);
}

void FontGridView::mouseReleaseEvent(QMouseEvent* event)
{
    if (!m_drag.release())
        QAbstractScrollArea::mouseReleaseEvent(event);
}

void FontGridView::mouseDoubleClickEvent(QMouseEvent* event)
{
    const int index = indexAt(event->position().toPoint());
    if (index >= 0 && event->button() == Qt::LeftButton) {
        const QRect cell = cellRect(index);
        const FontPreviewCard clicked = card(index);
        const QRect header(cell.left(), cell.top(), cell.width(), FontPreviewCard::headerHeight);
        // The check box and the heart take a double click as two clicks, as they always did.
        if (header.contains(event->position().toPoint()) &&
            clicked.hitTest(event->position(), cell, *m_cache, devicePixelRatioF()).part ==
                FontPreviewCard::Part::none) {
            emit cardDetailsRequested(m_model->family(index));
            return event->accept();
        }
    }
    QAbstractScrollArea::mouseDoubleClickEvent(event);
}

void FontGridView::toggleSelection(int index)
{
    if (!hasCard(index))
        return;
    emit selectionChanged(m_model->family(index), !m_model->isSelected(index));
}

void FontGridView::toggleFavorite(int index)
{
    if (hasCard(index))
        emit favoriteToggled(m_model->family(index));
}

void FontGridView::requestCardMenu(int index, QPoint globalPos)
{
    if (!hasCard(index))
        return;
    setCurrentIndex(index);
    if (globalPos.isNull())
        globalPos = viewport()->mapToGlobal(cellRect(index).center());
    emit cardMenuRequested(m_model->family(index), globalPos);
}

void FontGridView::contextMenuEvent(QContextMenuEvent* event)
{
    // The Menu key arrives here too, with the pointer wherever it is: the menu then opens on the current
    // card instead.
    const bool fromMouse = event->reason() == QContextMenuEvent::Mouse;
    const int index = fromMouse ? indexAt(event->pos()) : m_current;
    if (!hasCard(index))
        return QAbstractScrollArea::contextMenuEvent(event);
    requestCardMenu(index, fromMouse ? event->globalPos() : QPoint());
    event->accept();
}

void FontGridView::setCurrentIndex(int index)
{
    if (!hasCard(index))
        index = -1;
    if (index == m_current)
        return;
    const int previous = m_current;
    m_current = index;
    m_currentFamily = index >= 0 ? m_model->family(index) : QString();
    if (index >= 0)
        scrollToIndex(index);
    // Only the rings change: the one around the card that was current goes, wherever the scroll moved it.
    viewport()->update(focusRingArea(previous) + focusRingArea(index));
    notifyFocus();
}

void FontGridView::scrollToIndex(int index)
{
    if (index < 0 || index >= m_model->rowCount())
        return;
    const QRect cell = cellRect(index);
    QScrollBar* bar = verticalScrollBar();
    // Room for the focus ring in the spacing above and below.
    if (cell.top() - inset < 0)
        bar->setValue(bar->value() + cell.top() - inset);
    else if (cell.bottom() + inset >= viewport()->height())
        bar->setValue(bar->value() +
                      std::min(cell.top() - inset, cell.bottom() + 1 + inset - viewport()->height()));
}

int FontGridView::cardFrom(int index, int step) const
{
    for (const int count = m_model->rowCount(); index >= 0 && index < count; index += step) {
        if (hasCard(index))
            return index;
    }
    return -1;
}

int FontGridView::rowsPerPage() const
{
    const double rowPitch = m_layout.cellHeight + spacing;
    return rowPitch > 0 ? std::max(1, int(viewport()->height() / rowPitch)) : 1;
}

void FontGridView::keyPressEvent(QKeyEvent* event)
{
    const int count = m_model->rowCount();
    const int columns = std::max(1, m_layout.columns);
    const int from = m_current;
    const bool plain = !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    int target = -2; // -2: not a moving key
    switch (event->key()) {
    case Qt::Key_Left:
        target = from < 0 ? cardFrom(0, 1) : cardFrom(from - 1, -1);
        break;
    case Qt::Key_Right:
        target = from < 0 ? cardFrom(0, 1) : cardFrom(from + 1, 1);
        break;
    case Qt::Key_Up:
        target = from < 0 ? cardFrom(0, 1) : cardFrom(from - columns, -1);
        break;
    case Qt::Key_Down: {
        if (from < 0 || from / columns == (count - 1) / columns) {
            target = from < 0 ? cardFrom(0, 1) : from;
            break;
        }
        // Below a card of the last full row may stand only a shorter row: step onto its last card.
        const int below = std::min(from + columns, count - 1);
        target = cardFrom(below, 1) >= 0 ? cardFrom(below, 1) : cardFrom(below, -1);
        if (target < from)
            target = from;
        break;
    }
    case Qt::Key_PageUp:
        target = cardFrom(std::max(0, from - rowsPerPage() * columns), 1);
        break;
    case Qt::Key_PageDown:
        target = cardFrom(std::min(count - 1, std::max(0, from) + rowsPerPage() * columns), -1);
        break;
    case Qt::Key_Home:
        target = cardFrom(0, 1);
        break;
    case Qt::Key_End:
        target = cardFrom(count - 1, -1);
        break;
    case Qt::Key_Space:
        if (plain && hasCard(from)) {
            toggleSelection(from);
            return event->accept();
        }
        break;
    case Qt::Key_Menu:
    case Qt::Key_F10:
        if ((event->key() == Qt::Key_Menu || event->modifiers() == Qt::ShiftModifier) && hasCard(from)) {
            requestCardMenu(from);
            return event->accept();
        }
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (plain && hasCard(from)) {
            emit cardDetailsRequested(m_model->family(from));
            return event->accept();
        }
        break;
    case Qt::Key_F:
        if (plain && hasCard(from)) {
            toggleFavorite(from);
            return event->accept();
        }
        break;
    default:
        break;
    }
    if (target == -2 || !plain)
        return QAbstractScrollArea::keyPressEvent(event);
    if (target >= 0) {
        setCurrentIndex(target);
        scrollToIndex(target);
    }
    event->accept();
}

void FontGridView::focusInEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusInEvent(event);
    if (m_current < 0 || !visibleCards().contains(m_current)) {
        const QList<int> cards = visibleCards();
        if (!cards.isEmpty())
            setCurrentIndex(cards.first());
    }
    viewport()->update(focusRingArea(m_current));
    notifyFocus();
}

void FontGridView::focusOutEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusOutEvent(event);
    viewport()->update(focusRingArea(m_current));
}

void FontGridView::notifyFocus()
{
    if (!QAccessible::isActive() || !hasFocus())
        return;
    const int child = int(visibleCards().indexOf(m_current));
    QAccessibleEvent focus(this, QAccessible::Focus);
    focus.setChild(child);
    QAccessible::updateAccessibility(&focus);
}
