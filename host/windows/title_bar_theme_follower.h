#pragma once

#include <QAbstractNativeEventFilter>

class QWidget;

// Keeps a Qt top-level window's title bar in the user's app theme: applied once for the (still hidden)
// native window, and again whenever the system reports a colourisation change.
class TitleBarThemeFollower final : public QAbstractNativeEventFilter {
public:
    explicit TitleBarThemeFollower(QWidget& window);
    ~TitleBarThemeFollower() override;

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    QWidget& m_window;
};
