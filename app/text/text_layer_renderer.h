#pragma once

#include "outlined_text.h"

#include <QCache>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

class QThread;

// Draws sample texts' layers on worker threads for a view whose paint must never wait for them. The view
// says which texts it wants, the most wanted first, and draws whatever is ready: the text's own layer, else
// the layer its text had before (so an edited text does not flicker away), else nothing. Each worker owns
// an OutlinedText; a font file goes to the same worker, so its faces and glyphs are opened and cached once,
// unless the other worker runs out of work first and helps. Lives on the UI thread.
class TextLayerRenderer final : public QObject {
    Q_OBJECT
public:
    // One text of one card: the owner (a family) and the text's slot in it name the place it is shown.
    struct Request {
        OutlinedText::Params params;
        QString owner;
        int slot = 0;
        // Texts off screen (ready for the next scroll) are drawn after every text on screen.
        bool onScreen = true;
    };
    // How a layer is drawn on a worker; tests pass one that holds texts back.
    using Draw = std::function<std::shared_ptr<const OutlinedText::Layer>(
        OutlinedText& texts, const OutlinedText::Params& params)>;

    static constexpr int workerCount = 2;

    explicit TextLayerRenderer(QObject* parent = nullptr, Draw draw = {});
    ~TextLayerRenderer() override;

    // Replaces the wanted texts: work on any text not listed is dropped unless a worker is drawing it
    // already, and texts drawn already are not drawn again.
    void request(const QList<Request>& requests);
    // The request's own layer when it is ready, else the last ready layer of its owner's slot, else null.
    std::shared_ptr<const OutlinedText::Layer> shown(const Request& request);
    bool isReady(const OutlinedText::Params& params) const;
    // Whether no text is waiting for a worker or being drawn, and every finished one has arrived: after
    // this, nothing is drawn or arrives until the next request.
    bool isIdle() const;

    qsizetype layerBytes() const { return m_ready.totalCost(); }
    // The finished layers kept for the view, and each worker's glyph masks and open font faces (a count and
    // their memory).
    void setBudgets(qsizetype readyBytes, qsizetype workerGlyphBytes, qsizetype workerOpenFaces,
                    qsizetype workerOpenFaceBytes);
    // The finished layers, the memory kept for the next ones, and the workers' glyph masks and open faces
    // (together, as each had them after its last text), each against its budget.
    QList<CacheFigures> cacheFigures() const;
    // Forgets every layer and has the workers close their font files; layers being drawn are dropped.
    void clear();

signals:
    // Layers of these owners became ready, in the order they were finished; a layer wanted by several
    // owners arrives for each.
    void layersArrived(const QStringList& owners);

private:
    struct Slot {
        QString owner;
        int slot;
        bool operator==(const Slot&) const = default;
        friend size_t qHash(const Slot& key, size_t seed = 0)
        {
            return qHashMulti(seed, key.owner, key.slot);
        }
    };
    struct Shared;

    void takeArrivals();
    void arrived(const Request& request, std::shared_ptr<const OutlinedText::Layer> layer,
                 quint64 generation);

    std::shared_ptr<Shared> m_shared;
    std::vector<std::unique_ptr<QThread>> m_workers;
    QCache<OutlinedText::Params, std::shared_ptr<const OutlinedText::Layer>> m_ready;
    // The request each slot wants now; a layer finished for an older one never becomes the slot's last.
    QHash<Slot, OutlinedText::Params> m_wanted;
    QCache<Slot, OutlinedText::Params> m_lastReady;
    quint64 m_generation = 0;
};
