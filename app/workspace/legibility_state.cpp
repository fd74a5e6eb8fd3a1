#include "legibility_state.h"

#include "core/text_contrast.h"

#include <QPainter>
#include <QtConcurrent>

#include <atomic>
#include <mutex>

namespace {

// The background as the card shows it in a picture of that size: scaled to fill it, over white.
QImage pictureGround(const QImage& background, QSize size)
{
    QImage ground(size, QImage::Format_RGB32);
    ground.fill(Qt::white);
    if (!background.isNull()) {
        QPainter painter(&ground);
        painter.drawImage(QRect(QPoint(0, 0), size),
                          background.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    }
    return ground;
}

} // namespace

// The text engine the measurements draw with, kept from one to the next so the font stays open. Shared
// with the running measurement, which may end after the state is gone.
struct LegibilityState::Engine {
    std::mutex mutex;
    OutlinedText texts{8 << 20, 8 << 20};
    // The generation of the newest measurement: one that waited behind it skips its work.
    std::atomic<quint64> latest{0};
    // The background at the picture's size, kept while the image and the size stay: a drag measures
    // again and again over the same one.
    QImage ground;
    qint64 groundKey = 0;

    const QImage& groundFor(const QImage& background, QSize size)
    {
        if (ground.size() != size || groundKey != background.cacheKey()) {
            ground = pictureGround(background, size);
            groundKey = background.cacheKey();
        }
        return ground;
    }
};

LegibilityState::LegibilityState(QObject* parent) : QObject(parent), m_engine(std::make_shared<Engine>())
{
    m_pool.setMaxThreadCount(1);
}

LegibilityState::~LegibilityState()
{
    m_engine->latest = ++m_generation;
    m_pool.waitForDone();
}

void LegibilityState::setViewSize(ViewSize size)
{
    if (size == m_viewSize)
        return;
    m_viewSize = size;
    emit settingsChanged();
}

void LegibilityState::setChecksContrast(bool on)
{
    if (on == m_checksContrast)
        return;
    m_checksContrast = on;
    if (!on) {
        // A measurement still running is dropped when it ends.
        m_engine->latest = ++m_generation;
        m_last.reset();
        m_contrasts.clear();
        emit contrastsChanged();
    }
    emit settingsChanged();
}

bool LegibilityState::sameAsLast(const Sample& sample) const
{
    // The image by its key: comparing its pixels would cost what the measurement saves.
    return m_last && m_last->texts == sample.texts && m_last->positions == sample.positions &&
           m_last->background.cacheKey() == sample.background.cacheKey();
}

void LegibilityState::measure(const Sample& sample)
{
    if (!m_checksContrast || sameAsLast(sample))
        return;
    m_last = sample;
    const quint64 generation = ++m_generation;
    m_engine->latest = generation;
    ++m_running;
    QtConcurrent::run(&m_pool, [engine = m_engine, sample, generation]() {
        QList<std::optional<double>> contrasts;
        if (generation != engine->latest)
            return contrasts;
        std::lock_guard lock(engine->mutex);
        for (qsizetype i = 0; i < sample.texts.size(); ++i) {
            const OutlinedText::Params& text = sample.texts.at(i);
            const QSize size = text.maxSize.toSize();
            contrasts.append(size.isEmpty()
                                 ? std::nullopt
                                 : TextContrast::overImage(engine->texts, text, sample.positions.value(i),
                                                           engine->groundFor(sample.background, size)));
        }
        return contrasts;
    }).then(this, [this, generation](const QList<std::optional<double>>& contrasts) {
        --m_running;
        ++m_finished;
        if (generation != m_generation)
            return;
        m_contrasts = contrasts;
        emit contrastsChanged();
    });
}
