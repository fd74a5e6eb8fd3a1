#include "text_layer_renderer.h"

#include "heap_trim.h"
#include "image_memory_pool.h"
#include "thread_priority.h"

#include <QSet>
#include <QThread>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <iterator>
#include <mutex>
#include <optional>
#include <utility>

namespace {
// Finished layers kept for the view: a few screens of cards at 2560 x 1440.
constexpr qsizetype maxReadyBytes = 64 << 20;
// Each worker draws half of the files, so together they keep as many glyphs as one cache did.
constexpr qsizetype maxWorkerGlyphBytes = 16 << 20;
// Slots whose last layer is remembered: a few screens of cards' texts.
constexpr qsizetype maxRememberedSlots = 1024;
// After this many layers or this much more free memory in the heaps, once no text has been asked for in a
// while, the heaps' free memory is handed back.
constexpr int layersBeforeTrim = 64;
constexpr qsizetype freeBytesBeforeTrim = 8 << 20;
constexpr auto restBeforeTrim = std::chrono::seconds(1);
} // namespace

struct TextLayerRenderer::Shared {
    std::mutex mutex;
    std::condition_variable wake;
    std::vector<QList<Request>> queues = std::vector<QList<Request>>(workerCount);
    // The text each worker is drawing now.
    std::vector<std::optional<OutlinedText::Params>> drawing =
        std::vector<std::optional<OutlinedText::Params>>(workerCount);
    quint64 generation = 0;
    bool stopping = false;

    // Layers finished and not yet taken by the renderer: a call to take them is queued when the first
    // arrives, so one is queued while any wait.
    struct Arrival {
        Request request;
        std::shared_ptr<const OutlinedText::Layer> layer;
        quint64 generation;
    };
    std::vector<Arrival> arrivals;
    // The renderer's own buffer for the arrivals it takes.
    std::vector<Arrival> taken;
    // Layers the renderer let go of, freed by a worker. Memory is freed under the lock of the allocator that
    // gave it, here a worker's; a worker preempted at low priority while it holds that lock would otherwise
    // keep the window's thread waiting for milliseconds. The same goes for the buffers: each side moves the
    // elements and keeps its own.
    std::vector<std::shared_ptr<const OutlinedText::Layer>> released;

    // The layer as the renderer gets it: when the renderer lets go of it, it goes back to the workers.
    static std::shared_ptr<const OutlinedText::Layer>
    returnedToWorkers(const std::shared_ptr<Shared>& shared, std::shared_ptr<const OutlinedText::Layer> layer)
    {
        if (!layer)
            return layer;
        const OutlinedText::Layer* pointer = layer.get();
        return std::shared_ptr<const OutlinedText::Layer>(
            pointer, [weak = std::weak_ptr<Shared>(shared), layer = std::move(layer)](auto*) mutable {
                const std::shared_ptr<Shared> shared = weak.lock();
                if (!shared)
                    return;
                std::lock_guard lock(shared->mutex);
                if (shared->stopping)
                    return;
                shared->released.push_back(std::move(layer));
                shared->wake.notify_one();
            });
    }

    // The worker's next text, as its queue and place: its own files' texts on screen, then another
    // worker's texts on screen (so both fill the screen in before either draws ahead of the view), then its
    // own files' texts ahead, then the longest other queue's. Each time it passes over a file another worker
    // is drawing, which that worker has open.
    std::pair<QList<Request>*, qsizetype> next(int worker)
    {
        const auto drawnElsewhere = [&](const Request& request) {
            for (int other = 0; other < workerCount; ++other) {
                if (other != worker && drawing[other] &&
                    drawing[other]->style.filePath == request.params.style.filePath)
                    return true;
            }
            return false;
        };
        const auto firstFree = [&](QList<Request>& queue, bool onScreenOnly) -> qsizetype {
            const auto found = std::find_if(queue.cbegin(), queue.cend(), [&](const Request& request) {
                return (request.onScreen || !onScreenOnly) && !drawnElsewhere(request);
            });
            return found == queue.cend() ? -1 : found - queue.cbegin();
        };
        QList<Request>& own = queues[worker];
        if (const qsizetype free = firstFree(own, true); free >= 0)
            return {&own, free};
        if (own.isEmpty() || !own.first().onScreen) {
            for (QList<Request>& queue : queues) {
                if (const qsizetype free = firstFree(queue, true); free >= 0)
                    return {&queue, free};
            }
        }
        if (!own.isEmpty()) {
            const qsizetype free = firstFree(own, false);
            return {&own, free < 0 ? 0 : free};
        }
        QList<Request>* longest = nullptr;
        for (QList<Request>& queue : queues) {
            if (!queue.isEmpty() && (!longest || queue.size() > longest->size()))
                longest = &queue;
        }
        const qsizetype free = longest ? firstFree(*longest, false) : -1;
        return free < 0 ? std::pair<QList<Request>*, qsizetype>{nullptr, 0} : std::pair{longest, free};
    }
    // Applied by each worker before its next text.
    qsizetype glyphBytes = maxWorkerGlyphBytes;
    qsizetype openFaces = 0;
    qsizetype openFaceBytes = 0;
    quint64 budgets = 0;
    // Each worker's caches after its last text.
    std::vector<QList<CacheFigures>> workerFigures = std::vector<QList<CacheFigures>>(workerCount);
    // Layers drawn since the heaps last gave their free memory back.
    int layersSinceTrim = 0;
};

TextLayerRenderer::TextLayerRenderer(QObject* parent, Draw draw)
    : QObject(parent), m_shared(std::make_shared<Shared>()), m_ready(maxReadyBytes),
      m_lastReady(maxRememberedSlots)
{
    if (!draw)
        draw = [](OutlinedText& texts, const OutlinedText::Params& params) { return texts.layer(params); };
    for (int index = 0; index < workerCount; ++index) {
        m_workers.emplace_back(QThread::create([this, shared = m_shared, index, draw] {
            // A keystroke's, a scroll's or a drag's frame comes before any text: with both processors busy
            // drawing, the window's thread would otherwise wait for a time slice in some of its frames.
            ThreadPriority::lowerCurrent(10);
            // Layers are kept by the renderer, not by the worker's own cache.
            OutlinedText texts(0, maxWorkerGlyphBytes);
            quint64 seen = 0;
            quint64 budgetsSeen = 0;
            std::vector<std::shared_ptr<const OutlinedText::Layer>> toFree;
            std::unique_lock lock(shared->mutex);
            while (true) {
                std::pair<QList<Request>*, qsizetype> next;
                const auto woken = [&] {
                    next = shared->next(index);
                    return shared->stopping || next.first || !shared->released.empty();
                };
                // The first worker, once nothing has been asked for a second, hands the heaps' free memory
                // back after many layers were drawn (they freed about as much as they took) or once the
                // heaps hold much more free memory than after the last time (a view with caches of its own
                // closed, say); until then it looks again every second.
                if (index == 0) {
                    while (!shared->wake.wait_for(lock, restBeforeTrim, woken)) {
                        if (shared->layersSinceTrim < layersBeforeTrim &&
                            !HeapTrim::holdsMoreFreeMemory(freeBytesBeforeTrim))
                            continue;
                        shared->layersSinceTrim = 0;
                        lock.unlock();
                        // The memory kept for the next layers too: at rest, they may be long in coming.
                        ImageMemoryPool::shared().releaseKept();
                        HeapTrim::returnFreeMemory();
                        lock.lock();
                    }
                } else {
                    shared->wake.wait(lock, woken);
                }
                if (shared->stopping)
                    return;
                if (!shared->released.empty()) {
                    std::move(shared->released.begin(), shared->released.end(), std::back_inserter(toFree));
                    shared->released.clear();
                    lock.unlock();
                    toFree.clear();
                    lock.lock();
                    continue;
                }
                const Request request = next.first->takeAt(next.second);
                const quint64 generation = shared->generation;
                shared->drawing[index] = request.params;
                const quint64 budgets = shared->budgets;
                const qsizetype glyphBytes = shared->glyphBytes;
                const qsizetype openFaces = shared->openFaces;
                const qsizetype openFaceBytes = shared->openFaceBytes;
                lock.unlock();
                if (budgets != budgetsSeen) {
                    texts.setMaxGlyphBytes(glyphBytes);
                    if (openFaces > 0)
                        texts.setMaxOpenFaces(openFaces);
                    if (openFaceBytes > 0)
                        texts.setMaxOpenFaceBytes(openFaceBytes);
                    budgetsSeen = budgets;
                }
                if (generation != seen) {
                    texts.clear();
                    seen = generation;
                }
                std::shared_ptr<const OutlinedText::Layer> layer =
                    Shared::returnedToWorkers(shared, draw(texts, request.params));
                QList<CacheFigures> figures = texts.cacheFigures();
                lock.lock();
                shared->workerFigures[size_t(index)] = std::move(figures);
                ++shared->layersSinceTrim;
                shared->drawing[index].reset();
                // A worker that left this file alone may take it now.
                shared->wake.notify_all();
                const bool first = shared->arrivals.empty();
                shared->arrivals.push_back({request, std::move(layer), generation});
                if (first) {
                    lock.unlock();
                    // Queued to the renderer: dropped by Qt when the renderer is gone first.
                    QMetaObject::invokeMethod(this, &TextLayerRenderer::takeArrivals, Qt::QueuedConnection);
                    lock.lock();
                }
            }
        }));
        m_workers.back()->setObjectName(QStringLiteral("text layers %1").arg(index + 1));
        m_workers.back()->start(QThread::LowPriority);
    }
}

TextLayerRenderer::~TextLayerRenderer()
{
    {
        std::lock_guard lock(m_shared->mutex);
        m_shared->stopping = true;
    }
    m_shared->wake.notify_all();
    for (const auto& worker : m_workers)
        worker->wait();
}

void TextLayerRenderer::request(const QList<Request>& requests)
{
    m_wanted.clear();
    std::vector<QList<Request>> queues(workerCount);
    QSet<OutlinedText::Params> queued;
    std::vector<OutlinedText::Params> normalized;
    normalized.reserve(requests.size());
    for (const Request& request : requests)
        normalized.push_back(OutlinedText::normalized(request.params));
    // Ready layers still wanted are used now, the most wanted last, so layers arriving for this request
    // push out those no longer wanted before them.
    for (auto params = normalized.crbegin(); params != normalized.crend(); ++params)
        m_ready.object(*params);
    for (qsizetype i = 0; i < requests.size(); ++i) {
        const Request& request = requests[i];
        const OutlinedText::Params& params = normalized[std::size_t(i)];
        m_wanted.insert({request.owner, request.slot}, params);
        if (m_ready.contains(params) || queued.contains(params))
            continue;
        const int worker = int(qHash(params.style.filePath) % workerCount);
        queued.insert(params);
        queues[worker].append({params, request.owner, request.slot, request.onScreen});
    }
    // The workers wait for the lock only while the texts they are drawing are left out.
    std::lock_guard lock(m_shared->mutex);
    for (QList<Request>& queue : queues) {
        queue.removeIf([this](const Request& request) {
            return std::find(m_shared->drawing.cbegin(), m_shared->drawing.cend(), request.params) !=
                   m_shared->drawing.cend();
        });
    }
    m_shared->queues = std::move(queues);
    m_shared->wake.notify_all();
}

std::shared_ptr<const OutlinedText::Layer> TextLayerRenderer::shown(const Request& request)
{
    const OutlinedText::Params params = OutlinedText::normalized(request.params);
    const Slot slot{request.owner, request.slot};
    if (const auto* layer = m_ready.object(params)) {
        // A text shown again from the cache (an undone edit) is what its slot falls back to next.
        const OutlinedText::Params* last = m_lastReady.object(slot);
        if (!last || *last != params)
            m_lastReady.insert(slot, new OutlinedText::Params(params));
        return *layer;
    }
    if (const auto* last = m_lastReady.object(slot)) {
        if (const auto* layer = m_ready.object(*last))
            return *layer;
    }
    return nullptr;
}

void TextLayerRenderer::setBudgets(qsizetype readyBytes, qsizetype workerGlyphBytes,
                                   qsizetype workerOpenFaces, qsizetype workerOpenFaceBytes)
{
    m_ready.setMaxCost(readyBytes);
    // Each layer drawn while scrolling takes the memory of one dropped a moment before: with two screens'
    // worth to choose from, one of about its size is nearly always there.
    ImageMemoryPool::shared().setMaxKeptBytes(readyBytes / 2);
    std::lock_guard lock(m_shared->mutex);
    m_shared->glyphBytes = workerGlyphBytes;
    m_shared->openFaces = workerOpenFaces;
    m_shared->openFaceBytes = workerOpenFaceBytes;
    ++m_shared->budgets;
}

QList<CacheFigures> TextLayerRenderer::cacheFigures() const
{
    const ImageMemoryPool& pool = ImageMemoryPool::shared();
    QList<CacheFigures> figures{
        {QStringLiteral("finished text layers"), m_ready.maxCost(), m_ready.totalCost(), m_ready.count()},
        {QStringLiteral("memory kept for text layers"), pool.maxKeptBytes(), pool.keptBytes(),
         pool.keptBlocks()}};
    std::lock_guard lock(m_shared->mutex);
    // The workers' own layer caches are unused (the renderer keeps the layers): their glyphs and faces, the
    // budgets as given to every worker (also one that has drawn nothing yet).
    const std::pair<QString, qsizetype> caches[] = {{QStringLiteral("glyph masks"), m_shared->glyphBytes},
                                                    {QStringLiteral("open faces"), m_shared->openFaceBytes}};
    for (const auto& [name, budget] : caches) {
        CacheFigures sum{name + QStringLiteral(", text workers"), budget * workerCount};
        qsizetype publishedBudget = 0;
        for (const QList<CacheFigures>& worker : m_shared->workerFigures) {
            for (const CacheFigures& figure : worker) {
                if (figure.name != name)
                    continue;
                publishedBudget += figure.budgetBytes;
                sum.bytes += figure.bytes;
                sum.entries += figure.entries;
            }
        }
        // Without a budget given, each worker's own.
        if (budget <= 0)
            sum.budgetBytes = publishedBudget;
        figures.append(sum);
    }
    return figures;
}

bool TextLayerRenderer::isReady(const OutlinedText::Params& params) const
{
    return m_ready.contains(OutlinedText::normalized(params));
}

bool TextLayerRenderer::isIdle() const
{
    std::lock_guard lock(m_shared->mutex);
    return m_shared->arrivals.empty() &&
           std::all_of(m_shared->queues.cbegin(), m_shared->queues.cend(),
                       [](const QList<Request>& queue) { return queue.isEmpty(); }) &&
           std::all_of(m_shared->drawing.cbegin(), m_shared->drawing.cend(),
                       [](const auto& drawing) { return !drawing.has_value(); });
}

void TextLayerRenderer::clear()
{
    {
        std::lock_guard lock(m_shared->mutex);
        ++m_shared->generation;
        for (QList<Request>& queue : m_shared->queues)
            queue.clear();
    }
    ++m_generation;
    m_ready.clear();
    m_lastReady.clear();
    m_wanted.clear();
}

void TextLayerRenderer::takeArrivals()
{
    // Kept between calls, so its buffer is neither allocated nor freed each time.
    std::vector<Shared::Arrival> taken = std::exchange(m_shared->taken, {});
    {
        std::lock_guard lock(m_shared->mutex);
        std::move(m_shared->arrivals.begin(), m_shared->arrivals.end(), std::back_inserter(taken));
        m_shared->arrivals.clear();
    }
    for (Shared::Arrival& arrival : taken)
        arrived(arrival.request, std::move(arrival.layer), arrival.generation);
    taken.clear();
    m_shared->taken = std::move(taken);
}

void TextLayerRenderer::arrived(const Request& request, std::shared_ptr<const OutlinedText::Layer> layer,
                                quint64 generation)
{
    // Drawn from font files that were closed since.
    if (generation != m_generation)
        return;
    qsizetype cost = qMax<qsizetype>(1, 256 + layer->image.sizeInBytes());
    if (cost > m_ready.maxCost()) {
        // Too large to keep: kept without its picture, so the text is not asked for again on every frame.
        auto placed = std::make_shared<OutlinedText::Layer>(*layer);
        placed->image = QImage();
        layer = std::move(placed);
        cost = 256;
    }
    m_ready.insert(request.params, new std::shared_ptr<const OutlinedText::Layer>(std::move(layer)), cost);
    // Texts that look alike (families drawn from one file) are drawn once and arrive for every slot.
    QStringList owners{request.owner};
    for (auto wanted = m_wanted.cbegin(); wanted != m_wanted.cend(); ++wanted) {
        if (wanted.value() != request.params)
            continue;
        m_lastReady.insert(wanted.key(), new OutlinedText::Params(request.params));
        if (!owners.contains(wanted.key().owner))
            owners.append(wanted.key().owner);
    }
    emit layersArrived(owners);
}
