/*
 * Requests go out from schedule() through sendScheduled(), which takes a fresh list from m_build
 * and hands it to the renderer. Finished layers come back through layersArrived(), which gathers
 * their family names in m_arrived until showArrived() emits them as one set. How soon that happens
 * depends on m_sincePaint, the clock painted() restarts.
 */
#include "card_layer_scheduler.h"

#include <QTimer>

#include <algorithm>
#include <utility>

CardLayerScheduler::CardLayerScheduler(TextLayerRenderer& renderer, std::function<Requests()> build,
                                       QObject* parent)
    : QObject(parent), m_renderer(renderer), m_build(std::move(build)), m_arrivalTimer(new QTimer(this))
{
    connect(&m_renderer, &TextLayerRenderer::layersArrived, this, &CardLayerScheduler::layersArrived);
    m_arrivalTimer->setSingleShot(true);
    connect(m_arrivalTimer, &QTimer::timeout, this, &CardLayerScheduler::showArrived);
}

void CardLayerScheduler::schedule()
{
    if (m_pending)
        return;
    m_pending = true;
    // A paint that calls sendScheduled() first clears m_pending, so this queued call then finds
    // nothing to do.
    QMetaObject::invokeMethod(this, &CardLayerScheduler::sendScheduled, Qt::QueuedConnection);
}

void CardLayerScheduler::sendScheduled()
{
    // Already sent by a paint that came first.
    if (!m_pending)
        return;
    // Cleared before building, so a schedule() made during the build queues another round instead
    // of being swallowed.
    m_pending = false;
    m_renderer.request(m_build());
}

CardLayerScheduler::Requests CardLayerScheduler::requestsAround(const QList<int>& visible, int count,
                                                                qsizetype textsPerCard,
                                                                const AppendTexts& appendTexts)
{
    Requests requests;
    requests.reserve(visible.size() * 3 * textsPerCard);
    for (int index : visible)
        appendTexts(requests, index);
    // Then a screen below and a screen above, ready for the next scroll.
    if (!visible.isEmpty()) {
        // The split is counted in requests, not cards, as appendTexts decides how many a card
        // adds. With cards 10 to 15 visible and count 18, below adds 16 and 17, above adds 9 down
        // to 4, nearest first.
        const qsizetype onScreen = requests.size();
        const int screen = int(visible.size());
        for (int index = visible.last() + 1; index <= visible.last() + screen && index < count; ++index)
            appendTexts(requests, index);
        for (int index = visible.first() - 1; index >= 0 && index >= visible.first() - screen; --index)
            appendTexts(requests, index);
        for (qsizetype i = onScreen; i < requests.size(); ++i)
            requests[i].onScreen = false;
    }
    return requests;
}

void CardLayerScheduler::layersArrived(const QStringList& families)
{
    // Collected before the timer check, so a batch already waiting takes these families along.
    // Arriving 10 ms after a paint, the first of a batch waits 6 ms.
    for (const QString& family : families)
        m_arrived.insert(family);
    if (m_arrivalTimer->isActive())
        return;
    // The first layer after a quiet spell shows at once; the rest of its burst with the next paint.
    if (!m_sincePaint.isValid() || m_sincePaint.elapsed() >= arrivalGapMs)
        showArrived();
    else
        m_arrivalTimer->start(int(arrivalGapMs - m_sincePaint.elapsed()));
}

bool CardLayerScheduler::isSettled() const
{
    return !m_pending && m_arrived.isEmpty() && !m_paintPending && m_renderer.isIdle();
}

bool CardLayerScheduler::allReady(const Requests& requests) const
{
    return std::all_of(requests.cbegin(), requests.cend(), [this](const TextLayerRenderer::Request& request) {
        return m_renderer.isReady(request.params);
    });
}

void CardLayerScheduler::showArrived()
{
    // Emptied before the signal, so families arriving while its receivers run start a new batch.
    const QSet<QString> arrived = std::exchange(m_arrived, {});
    emit layersToShow(arrived);
}
