#include "window_presenter.h"

#include <QBackingStore>
#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>
#include <QLayout>
#include <QPainter>
#include <QResizeEvent>
#include <QTimer>
#include <QWidget>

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

// Paints the window into its own backing store, made at the window's size first; with only its background
// when withContent is false. The first touch of the store's pages is the dearest step of the first paint (a
// 2560 × 1440 window is 15 MB, a page fault for every 4 KB of it), so it is done while the window waits
// hidden, and the paint before showing lands in pages already touched instead of in an image of its own.
void paintBackingStore(QWidget& window, bool withContent)
{
    const QRect all(QPoint(), window.size());
    QBackingStore* store = window.backingStore();
    if (!store) {
        if (withContent)
            window.grab();
        return;
    }
    store->resize(window.size());
    store->beginPaint(all);
    if (QPaintDevice* device = store->paintDevice()) {
        if (withContent) {
            window.render(device, QPoint(), QRegion(all));
        } else {
            QPainter painter(device);
            painter.fillRect(all, window.palette().window());
        }
    }
    store->endPaint();
}

} // namespace

void WindowPresenter::prepareFirstFrame(QWidget& window)
{
    settleLayouts(window);
    // Runs every paint path once before the window is shown; the expose paints it again, from warm caches.
    paintBackingStore(window, true);
}

void WindowPresenter::showWhenReady(QWidget& window, const std::function<bool()>& contentReady, int maxWaitMs)
{
    if (contentReady && maxWaitMs > 0) {
        // The window is not painted while the content is on its way: that would paint what is about to
        // change, and hold up the work the content waits for. The layouts follow it, so the content is made
        // for the size it will be shown at.
        settleLayouts(window);
        if (!contentReady()) {
            paintBackingStore(window, false);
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
