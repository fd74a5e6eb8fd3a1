#pragma once

#include "text/text_layer_renderer.h"

#include <QElapsedTimer>
#include <QObject>
#include <QSet>
#include <QStringList>

#include <functional>

class QTimer;

// When the grid asks the text workers for its cards' layers and when it shows the layers they finish.
// Changes (a scroll, a resize, a new list, an edited text) ask at most once per turn of the event loop,
// however many came in it, and a paint may send what is asked for at once. Layers that finish in a burst
// are shown together once a frame rather than each on its own, so the paints leave the processor to the
// workers. The requests themselves come from the view; which cards they cover comes from requestsAround().
class CardLayerScheduler final : public QObject {
    Q_OBJECT
public:
    using Requests = QList<TextLayerRenderer::Request>;
    // The requests for the texts of the card of an entry, appended to the list.
    using AppendTexts = std::function<void(Requests& requests, int index)>;

    // Layers that arrive sooner than this after a paint wait for the next one; a paint of a whole screen at
    // 2x takes as long, so at most half the UI thread's time goes to showing layers while a screenful is
    // drawn.
    static constexpr qint64 arrivalGapMs = 16;

    // build gives the requests wanted now; layers arriving from the renderer are reported by layersToShow.
    CardLayerScheduler(TextLayerRenderer& renderer, std::function<Requests()> build,
                       QObject* parent = nullptr);

    // Asks for the requests to be sent once the event loop is back.
    void schedule();
    bool isScheduled() const { return m_pending; }
    // Sends the requests now if they were asked for and not sent yet.
    void sendScheduled();
    // The cards were painted: layers arriving within arrivalGapMs wait for the next frame.
    void painted()
    {
        m_sincePaint.start();
        m_paintPending = false;
    }
    // Whether arrived layers were shown by an update that is not painted yet (none is for a hidden view).
    void setPaintPending(bool pending) { m_paintPending = pending; }
    // Whether nothing is on its way to the screen: no request waiting to be sent, no text on a worker, no
    // arrived layer waiting to be shown and no paint of one to come.
    bool isSettled() const;
    void layersArrived(const QStringList& families);
    // Whether every request's own layer is drawn.
    bool allReady(const Requests& requests) const;

    // The texts of the visible entries, then of a screen below and a screen above them (as many entries as
    // are visible, within count), marked off screen so the workers draw them once the visible ones are done.
    static Requests requestsAround(const QList<int>& visible, int count, qsizetype textsPerCard,
                                   const AppendTexts& appendTexts);

signals:
    // Layers of these families became ready since the cards last showed them.
    void layersToShow(const QSet<QString>& families);

private:
    void showArrived();

    TextLayerRenderer& m_renderer;
    std::function<Requests()> m_build;
    bool m_pending = false;
    bool m_paintPending = false;
    QSet<QString> m_arrived;
    QTimer* m_arrivalTimer;
    QElapsedTimer m_sincePaint;
};
