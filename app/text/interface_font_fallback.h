#pragma once

#include "font_configuration.h"

#include <QObject>
#include <QStringList>

template <typename T>
class QFutureWatcher;

// Brings Qt's font database the faces for the texts the interface shows or is typed into, when they hold
// characters the interface's own faces lack (a wording in Thai, a search in Arabic): Qt holds only those
// faces, as data, and would draw boxes. Told each text as it changes; the faces are chosen and read on a
// thread of their own (fontconfig may still be indexing the installed fonts) and given to Qt on the UI
// thread, each file once for the process. Lives on the UI thread.
class InterfaceFontFallback final : public QObject {
    Q_OBJECT
public:
    explicit InterfaceFontFallback(QObject* parent = nullptr);
    ~InterfaceFontFallback() override;

    // Texts shown or typed now; returns at once.
    void show(const QStringList& texts);
    // Whether no faces are being looked for or read: after this, nothing arrives until the next show().
    bool isIdle() const { return !m_reading; }

signals:
    // Qt's database holds faces of these families now. A text laid out before still draws boxes until it
    // is laid out again, which a change of the interface's font does.
    void familiesAdded(const QStringList& families);
    // Nothing is being looked for or read any more (isIdle()).
    void settled();

private:
    void readNext();
    void arrived(const QList<FontConfiguration::ExtraFace>& faces);

    QList<char32_t> m_waiting;
    QFutureWatcher<QList<FontConfiguration::ExtraFace>>* m_reading = nullptr;
};
