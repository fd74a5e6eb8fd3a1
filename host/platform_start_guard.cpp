#include "platform_start_guard.h"

#include <cstdio>
#include <cstdlib>

QtMessageHandler PlatformStartGuard::s_previous = nullptr;

PlatformStartGuard::PlatformStartGuard()
{
    s_previous = qInstallMessageHandler(&PlatformStartGuard::handleMessage);
}

PlatformStartGuard::~PlatformStartGuard()
{
    qInstallMessageHandler(s_previous);
    s_previous = nullptr;
}

void PlatformStartGuard::handleMessage(QtMsgType type, const QMessageLogContext& context,
                                       const QString& message)
{
    // The previous handler (Qt's default one unless someone installed their own) prints the message; it
    // does not abort, qFatal does that after it returns.
    if (s_previous)
        s_previous(type, context, message);
    if (type != QtFatalMsg)
        return;
    std::fflush(stderr);
    // Nothing of ours is half-made yet, and QApplication is mid-construction: no destructor may run.
    std::_Exit(exitCode);
}
