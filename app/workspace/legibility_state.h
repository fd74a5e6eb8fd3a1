#pragma once

#include "models/view_size.h"
#include "text/outlined_text.h"

#include <QImage>
#include <QList>
#include <QObject>
#include <QPointF>
#include <QThreadPool>

#include <memory>
#include <optional>

// Whether the sample texts can be read where the picture will be seen: the size the cards are seen at,
// and, while the check is on, each text's contrast over the image it lies on. The contrast is measured on a
// worker of its own, so a drag or a colour change never waits for it; a measurement overtaken by a newer
// one is dropped when it ends. No widgets.
class LegibilityState final : public QObject {
    Q_OBJECT
public:
    // What one measurement looks at: each text as the engine draws it at the card's composition (maxSize
    // is the picture area) and where it lies in it, over the decoded background (null: the white picture).
    struct Sample {
        QList<OutlinedText::Params> texts;
        QList<QPointF> positions;
        QImage background;
    };

    explicit LegibilityState(QObject* parent = nullptr);
    ~LegibilityState() override;

    ViewSize viewSize() const { return m_viewSize; }
    void setViewSize(ViewSize size);
    bool checksContrast() const { return m_checksContrast; }
    // Off forgets the figures; on measures the next sample.
    void setChecksContrast(bool on);

    // Each text's low end of contrast over the image, in the order of the last sample; nothing for a text not
    // measured yet or that leaves no ink on the picture. The last figures stay until new ones arrive.
    const QList<std::optional<double>>& contrasts() const { return m_contrasts; }
    // Measures the sample unless the check is off or it is the one measured last.
    void measure(const Sample& sample);
    // Whether a measurement is under way.
    bool isMeasuring() const { return m_running > 0; }
    // Measurements finished, superseded ones included: what a test waits for.
    quint64 finishedCount() const { return m_finished; }

signals:
    // The view size or the check changed: kept with the workspace.
    void settingsChanged();
    void contrastsChanged();

private:
    struct Engine;
    bool sameAsLast(const Sample& sample) const;

    ViewSize m_viewSize = ViewSize::fit;
    bool m_checksContrast = false;
    QList<std::optional<double>> m_contrasts;
    std::optional<Sample> m_last;
    quint64 m_generation = 0;
    quint64 m_finished = 0;
    int m_running = 0;
    // One thread: measurements run in order, and the engine they share is used by one at a time.
    QThreadPool m_pool;
    std::shared_ptr<Engine> m_engine;
};
