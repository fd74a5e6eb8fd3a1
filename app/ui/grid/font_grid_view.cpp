#include "font_grid_view.h"

#include "card_render_cache.h"
#include "font_grid_accessible.h"
#include "font_list_model.h"
#include "l10n/app_localizations.h"
#include "preview_text_params.h"
#include "ui/app_theme.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QToolTip>

#include <algorithm>

FontGridView::FontGridView(QWidget* parent)
    : QAbstractScrollArea(parent), m_ownModel(new FontListModel(this)),
      m_layers(std::make_unique<TextLayerRenderer>()),
      m_scheduler(std::make_unique<CardLayerScheduler>(*m_layers, [this] { return layerRequests(); })),
      m_cache(std::make_unique<CardRenderCache>(m_layers.get()))
{
    connect(m_scheduler.get(), &CardLayerScheduler::layersToShow, this, &FontGridView::showArrivedLayers);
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
    m_scheduler->schedule();
    viewport()->update();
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
        m_scheduler->schedule();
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
    relist();
}

void FontGridView::setValues(Values values)
{
    Values otherwiseAsBefore = values;
    otherwiseAsBefore.previewTexts = m_values.previewTexts;
    if (otherwiseAsBefore == m_values && values.previewTexts.size() == m_values.previewTexts.size()) {
        // Not a structured binding: clang 14 cannot take one into the lambda below.
        const auto edit = PreviewTextParams::changes(m_values.previewTexts, values.previewTexts);
        const QList<int>&moved = edit.moved, &restyled = edit.restyled;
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
            m_scheduler->schedule();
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
    m_scheduler->schedule();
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
            visit(index, cellRect(index), FontPreviewCard(cards().pictureProps(index)));
    }
}

void FontGridView::followCurrent()
{
    const int current =
        navigation().followed(m_currentFamily.isEmpty() ? -1 : m_model->rowOf(m_currentFamily), m_current);
    const QString family = current >= 0 ? m_model->family(current) : QString();
    const bool moved = current != m_current || family != m_currentFamily;
    m_current = current;
    m_currentFamily = family;
    if (!moved)
        return;
    if (hasFocus() && current >= 0)
        scrollToIndex(current);
    viewport()->update();
    FontGridAccessible::notifyFocus(this);
}

void FontGridView::rowsChanged(int first, int last, const QList<int>& roles)
{
    const auto changes = [&roles](auto... any) { return roles.isEmpty() || (roles.contains(any) || ...); };
    if (changes(FontListModel::HasCardRole)) {
        reportVisibleFamilies();
        followCurrent();
    }
    if (changes(FontListModel::StyleRole, FontListModel::HasCardRole, FontListModel::FamilyCardRole))
        m_scheduler->schedule();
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
        if ((selection || favorite) && hasCard(index))
            FontGridAccessible::notifyCardChanged(this, m_model->family(index), selection, favorite);
    }
}

FontGridView::Layout FontGridView::layoutAt(int viewportWidth) const
{
    return GridGeometry::layoutFor(viewportWidth, m_model->rowCount(), m_values.cardWidth,
                                   m_values.cellAspectRatio, m_values.rightInset, m_values.imageSize,
                                   m_values.exactPicture);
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
    return GridGeometry::cellRect(index, layout, verticalScrollBar()->value());
}

QList<int> FontGridView::visibleIndexes(const Layout& layout) const
{
    return GridGeometry::visibleIndexes(layout, m_model->rowCount(), verticalScrollBar()->value(),
                                        viewport()->height());
}

int FontGridView::shownPictureWidth(const QString& family) const
{
    // A grid that is not shown has no layout of its own to judge by; while the settings panel slides, the
    // cards are on their way to the width they keep.
    return isVisible() ? GridGeometry::cellWidth(m_model->rowOf(family), settledLayout()) : 0;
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

GridCards FontGridView::cards() const
{
    return GridCards(*m_model,
                     {m_values.previewTexts, m_values.background, m_values.cardWidth, m_values.imageSize,
                      m_coordinatesFamily, m_coordinates, m_values.palettes, m_values.textsScaleWithCard});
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
    m_scheduler->schedule();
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
        FontGridAccessible::notifyCardsReordered(this);
    }
}

void FontGridView::paintEvent(QPaintEvent* event)
{
    m_cache->fitScreen(viewport()->size(), devicePixelRatioF());
    m_cache->setSizesInPassing(m_widthToCome != 0);
    // Moved to a screen of another scale: every text is drawn anew at it.
    if (viewport()->devicePixelRatioF() != m_requestedRatio)
        m_scheduler->schedule();
    // Texts asked for in this turn of the event loop go to the workers before the cards are painted, so
    // they are drawn meanwhile.
    m_scheduler->sendScheduled();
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
    m_scheduler->painted();
}

QRectF FontGridView::focusRing(int index) const
{
    return hasCard(index) ? cards().focusRing(index, cellRect(index)) : QRectF();
}

QRegion FontGridView::focusRingArea(int index) const
{
    return hasCard(index) ? cards().focusRingArea(index, cellRect(index)) : QRegion();
}

void FontGridView::paintFocusRing(QPainter& painter, const QRegion& painted) const
{
    const QRectF ring = focusRing(m_current);
    // Stroking the ring costs as much as drawing a few cards' texts, and most frames (a dragged text's, new
    // texts arriving) paint nothing it crosses.
    if (!ring.isEmpty() && painted.intersects(focusRingArea(m_current)))
        FontPreviewCard::paintFocusRing(painter, ring);
}

bool FontGridView::viewportEvent(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        const auto* help = static_cast<QHelpEvent*>(event);
        const int index = indexAt(help->pos());
        // No text hides the tip.
        QToolTip::showText(help->globalPos(),
                           index >= 0 ? card(index).toolTipAt(help->pos(), cellRect(index)) : QString(),
                           viewport());
        return true;
    }
    return QAbstractScrollArea::viewportEvent(event);
}

void FontGridView::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    relayout();
    m_scheduler->schedule();
}

void FontGridView::scrollContentsBy(int dx, int dy)
{
    reportVisibleFamilies();
    m_scheduler->schedule();
    // The cards already drawn move; only the rows that come into view are painted.
    viewport()->scroll(dx, dy);
}

void FontGridView::setWidthToCome(int viewportWidth)
{
    if (viewportWidth == m_widthToCome)
        return;
    m_widthToCome = viewportWidth;
    // The pictures drawn quickly while passing give way to exact ones.
    if (viewportWidth == 0)
        viewport()->update();
    m_scheduler->schedule();
}

CardLayerScheduler::Requests FontGridView::layerRequests()
{
    m_requestedRatio = viewport()->devicePixelRatioF();
    const Layout layout = settledLayout();
    return CardLayerScheduler::requestsAround(
        visibleIndexes(layout), m_model->rowCount(), m_values.previewTexts.size(),
        [&](CardLayerScheduler::Requests& requests, int index) {
            cards().appendTexts(requests, index, cellRect(index, layout), m_requestedRatio);
        });
}

void FontGridView::showArrivedLayers(const QSet<QString>& families)
{
    for (int index : visibleIndexes()) {
        if (families.contains(m_model->family(index))) {
            viewport()->update(cellRect(index));
            m_scheduler->setPaintPending(viewport()->isVisible());
        }
    }
}

FontGridView::Layout FontGridView::settledLayout() const
{
    return m_widthToCome != 0 ? layoutAt(m_widthToCome) : m_layout;
}

bool FontGridView::layersReady() const
{
    const Layout layout = settledLayout();
    QList<TextLayerRenderer::Request> requests;
    for (int index : visibleIndexes(layout))
        cards().appendTexts(requests, index, cellRect(index, layout), viewport()->devicePixelRatioF());
    return m_scheduler->allReady(requests);
}

int FontGridView::indexAt(QPoint point) const
{
    const int index = GridGeometry::indexAt(point, m_layout, m_model->rowCount(),
                                            verticalScrollBar()->value(), viewport()->height());
    return hasCard(index) ? index : -1;
}

void FontGridView::setPickingPoint(bool picking)
{
    m_pickingPoint = picking;
    if (picking)
        viewport()->setCursor(Qt::CrossCursor);
    else
        viewport()->unsetCursor();
}

void FontGridView::mousePressEvent(QMouseEvent* event)
{
    const int index = indexAt(event->position().toPoint());
    if (m_pickingPoint) {
        const QRectF picture = index >= 0 ? card(index).pictureRect(cellRect(index)) : QRect();
        if (event->button() == Qt::LeftButton && picture.contains(event->position()))
            emit picturePointPicked(CardDragTracker::positionForPoint(event->position(), picture));
        else
            emit pointPickingMissed();
        event->accept();
        return;
    }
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
        if (FontPreviewCard::headerRect(cell).contains(event->position().toPoint()))
            m_drag.pressHeader(index, event->position());
        break;
    }
}

void FontGridView::mouseMoveEvent(QMouseEvent* event)
{
    if (const auto move = m_drag.move(event->position())) {
        emit textPositionChanged(move->textIndex, move->position);
    } else if (const auto dragged = m_drag.headerDragged(event->position(), event->buttons() & Qt::LeftButton,
                                                         QApplication::startDragDistance())) {
        if (hasCard(*dragged))
            emit cardDragRequested(m_model->family(*dragged), event->modifiers());
    } else {
        QAbstractScrollArea::mouseMoveEvent(event);
    }
}

void FontGridView::mouseReleaseEvent(QMouseEvent* event)
{
    if (!m_drag.release())
        QAbstractScrollArea::mouseReleaseEvent(event);
}

void FontGridView::mouseDoubleClickEvent(QMouseEvent* event)
{
    const int index = indexAt(event->position().toPoint());
    if (index >= 0 && event->button() == Qt::LeftButton &&
        CardGeometry::opensDetails(event->position(), cellRect(index))) {
        emit cardDetailsRequested(m_model->family(index));
        return event->accept();
    }
    QAbstractScrollArea::mouseDoubleClickEvent(event);
}

void FontGridView::toggleSelection(int index)
{
    if (hasCard(index))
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
    index = hasCard(index) ? index : -1;
    if (index == m_current)
        return;
    const int previous = m_current;
    m_current = index;
    m_currentFamily = index >= 0 ? m_model->family(index) : QString();
    if (index >= 0)
        scrollToIndex(index);
    // Only the rings change: the one around the card that was current goes, wherever the scroll moved it.
    viewport()->update(focusRingArea(previous) + focusRingArea(index));
    FontGridAccessible::notifyFocus(this);
}

void FontGridView::scrollToIndex(int index)
{
    if (index < 0 || index >= m_model->rowCount())
        return;
    if (const int by = GridGeometry::scrollToShow(cellRect(index), viewport()->height()))
        verticalScrollBar()->setValue(verticalScrollBar()->value() + by);
}

GridNavigation FontGridView::navigation() const
{
    return GridNavigation(m_model->rowCount(), m_layout.columns,
                          [this](int index) { return hasCard(index); });
}

void FontGridView::keyPressEvent(QKeyEvent* event)
{
    const int from = m_current;
    const bool plain = !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    const auto action = GridNavigation::cardAction(event->key(), int(event->modifiers()));
    if (action != GridNavigation::CardAction::none && hasCard(from)) {
        if (action == GridNavigation::CardAction::toggleSelection)
            toggleSelection(from);
        else if (action == GridNavigation::CardAction::openMenu)
            requestCardMenu(from);
        else if (action == GridNavigation::CardAction::openDetails)
            emit cardDetailsRequested(m_model->family(from));
        else
            toggleFavorite(from);
        return event->accept();
    }
    const std::optional<int> target =
        navigation().target(event->key(), from, GridGeometry::rowsPerPage(m_layout, viewport()->height()));
    if (!target || !plain)
        return QAbstractScrollArea::keyPressEvent(event);
    if (*target >= 0) {
        setCurrentIndex(*target);
        scrollToIndex(*target);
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
    FontGridAccessible::notifyFocus(this);
}

void FontGridView::focusOutEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusOutEvent(event);
    viewport()->update(focusRingArea(m_current));
}
