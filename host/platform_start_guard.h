#pragma once

#include <QtGlobal>

// While it lives, a fatal message ends the process with exit code 1 after Qt's own message, instead of
// aborting. QApplication's constructor reports a platform it cannot start (no display for xcb, a missing
// platform plugin) with qFatal, and qFatal aborts once the message handler returns, so the handler ends
// the process itself. Only the start of the platform is guarded: a later qFatal still aborts.
class PlatformStartGuard final {
public:
    static constexpr int exitCode = 1;

    PlatformStartGuard();
    ~PlatformStartGuard();
    PlatformStartGuard(const PlatformStartGuard&) = delete;
    PlatformStartGuard& operator=(const PlatformStartGuard&) = delete;

private:
    static void handleMessage(QtMsgType type, const QMessageLogContext& context, const QString& message);

    static QtMessageHandler s_previous;
};
