#include "window_presenter.h"

#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>
#include <QLayout>
#include <QPixmap>
#include <QTimer>
#include <QWidget>

void WindowPresenter::prepareFirstFrame(QWidget& window)
{
    // Creating the native window hidden lets size and DPI be settled before anything is drawn.
    window.winId();
    window.ensurePolished();
    const QList<QWidget*> children = window.findChildren<QWidget*>();
    for (QWidget* child : children)
        child->ensurePolished();
    // A layout set up while hidden only posts its request; settle every one of them now, at the final size.
    for (int pass = 0; pass < 2; ++pass) {
        if (QLayout* layout = window.layout())
            layout->activate();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    }
    // Runs every paint path once, off screen; the pixmap itself is not kept.
    window.grab();
}

void WindowPresenter::showWhenReady(QWidget& window, const std::function<bool()>& contentReady, int maxWaitMs)
{
    prepareFirstFrame(window);
    if (contentReady && maxWaitMs > 0 && !contentReady()) {
        QEventLoop loop;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
            if (contentReady())
                loop.quit();
        });
        poll.start(5);
        QTimer::singleShot(maxWaitMs, &loop, &QEventLoop::quit);
        loop.exec();
        prepareFirstFrame(window);
    }
    window.setWindowState(Qt::WindowNoState);
    window.show();
}
