#include "interface_font_fallback.h"

#include <QFutureWatcher>
#include <QPromise>

#include <memory>
#include <thread>

InterfaceFontFallback::InterfaceFontFallback(QObject* parent) : QObject(parent) {}

InterfaceFontFallback::~InterfaceFontFallback() = default;

void InterfaceFontFallback::show(const QStringList& texts)
{
    for (const QString& text : texts) {
        for (char32_t character : FontConfiguration::lackedCharacters(text)) {
            if (!m_waiting.contains(character))
                m_waiting.append(character);
        }
    }
    if (!m_reading)
        readNext();
}

void InterfaceFontFallback::readNext()
{
    if (m_waiting.isEmpty())
        return;
    auto promise = std::make_shared<QPromise<QList<FontConfiguration::ExtraFace>>>();
    m_reading = new QFutureWatcher<QList<FontConfiguration::ExtraFace>>(this);
    connect(m_reading, &QFutureWatcherBase::finished, this, [this] {
        const QList<FontConfiguration::ExtraFace> faces = m_reading->result();
        m_reading->deleteLater();
        m_reading = nullptr;
        arrived(faces);
    });
    promise->start();
    m_reading->setFuture(promise->future());
    // A thread of its own, not the pool the cards' work runs on: it may wait seconds for fontconfig's
    // index. Detached, since it holds nothing of this object, which may be gone when it ends.
    std::thread([promise, characters = std::exchange(m_waiting, {})] {
        promise->addResult(FontConfiguration::readFacesWriting(characters));
        promise->finish();
    }).detach();
}

void InterfaceFontFallback::arrived(const QList<FontConfiguration::ExtraFace>& faces)
{
    const QStringList families = FontConfiguration::addExtraFaces(faces);
    // Texts told meanwhile, less what the faces just given write.
    QList<char32_t> waiting;
    for (char32_t character : std::exchange(m_waiting, {})) {
        if (!FontConfiguration::lackedCharacters(QString::fromUcs4(&character, 1)).isEmpty())
            waiting.append(character);
    }
    m_waiting = waiting;
    if (!families.isEmpty())
        emit familiesAdded(families);
    readNext();
    if (!m_reading)
        emit settled();
}
