#include "window_presenter.h"

#include <QBackingStore>
#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>
#include <QImage>
#include <QLayout>
#include <QPainter>
#include <QResizeEvent>
#include <QTimer>
#include <QWidget>

#include <algorithm>

namespace {

// Polishes the window and every child and settles every layout at the window's size. Qt runs no layout of a
// hidden window on its own: a layout changed while hidden only posts its request, and a widget resized while
// hidden gets its resize event (which its own layout follows) only when it is shown.
void settleLayouts(QWidget& window)
{
    // Creating the native window hidden lets size and DPI be settled before anything is drawn.
    window.winId();
    window.ensurePolished();
    const QList<QWidget*> children = window.findChildren<QWidget*>();
    for (QWidget* child : children)
        child->ensurePolished();
    for (int pass = 0; pass < 2; ++pass) {
        if (QLayout* layout = window.layout())
            layout->activate();
        // Parents come before their children, so each child is resized before its own children are.
        for (QWidget* child : children) {
            if (child->testAttribute(Qt::WA_PendingResizeEvent)) {
                child->setAttribute(Qt::WA_PendingResizeEvent, false);
                QResizeEvent resized(child->size(), QSize());
                QCoreApplication::sendEvent(child, &resized);
            }
            if (QLayout* layout = child->layout())
                layout->activate();
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    }
}

// Has the window's backing store made at the window's size and filled once. The first touch of its pages is
// the dearest part of the first paint (a 2560 × 1440 window is 15 MB, a page fault for every 4 KB of it);
// done while the window waits hidden, it overlaps the work the content waits for.
void readyBackingStore(QWidget& window)
{
    QBackingStore* store = window.backingStore();
    if (!store)
        return;
    store->resize(window.size());
    const QRect all(QPoint(), window.size());
    store->beginPaint(all);
    if (QPaintDevice* device = store->paintDevice()) {
        QPainter painter(device);
        painter.fillRect(all, window.palette().window());
    }
    store->endPaint();
}

} // namespace

void WindowPresenter::prepareFirstFrame(QWidget& window)
{
    settleLayouts(window);
    // Runs every paint path once, off screen, a band of the window at a time into one small image: the
    // pixels are not kept, and a whole window's worth of fresh memory costs a page fault for every 4 KB.
    const qreal ratio = window.devicePixelRatioF();
    const int band = std::max(1, int(256 / ratio));
    QImage scratch(QSize(window.width(), band) * ratio, QImage::Format_ARGB32_Premultiplied);
    if (scratch.isNull())
        return;
    scratch.setDevicePixelRatio(ratio);
    for (int top = 0; top < window.height(); top += band)
        window.render(&scratch, QPoint(), QRegion(0, top, window.width(), band));
}

void WindowPresenter::showWhenReady(QWidget& window, const std::function<bool()>& contentReady, int maxWaitMs)
{
    if (contentReady && maxWaitMs > 0) {
        // The window is not painted while the content is on its way: that would paint what is about to
        // change, and hold up the work the content waits for. The layouts follow it, so the content is made
        // for the size it will be shown at.
        settleLayouts(window);
        if (!contentReady()) {
            readyBackingStore(window);
            QEventLoop loop;
            QTimer poll;
            QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
                settleLayouts(window);
                if (contentReady())
                    loop.quit();
            });
            poll.start(5);
            QTimer::singleShot(maxWaitMs, &loop, &QEventLoop::quit);
            loop.exec();
        }
    }
    prepareFirstFrame(window);
    window.setWindowState(Qt::WindowNoState);
    window.show();
}
