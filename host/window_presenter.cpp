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

// Paints these rows of the window into its own backing store, made at the window's size first; with only
// its background when withContent is false. The first touch of the store's pages is the dearest step of the
// first paint (a 2560 × 1440 window is 15 MB, a page fault for every 4 KB of it), so it is done while the
// window waits hidden, and the paint before showing lands in pages already touched instead of in an image of
// its own.
void paintBackingStore(QWidget& window, bool withContent, const QRect& rows = {})
{
    const QRect all(QPoint(), window.size());
    const QRect painted = rows.isNull() ? all : rows & all;
    QBackingStore* store = window.backingStore();
    if (!store) {
        if (withContent)
            window.grab();
        return;
    }
    store->resize(window.size());
    store->beginPaint(painted);
    if (QPaintDevice* device = store->paintDevice()) {
        if (withContent) {
            window.render(device, QPoint(), QRegion(all));
        } else {
            QPainter painter(device);
            painter.fillRect(painted, window.palette().window());
        }
    }
    store->endPaint();
}

// The rows of the window's backing store filled at each check while the window waits: about 2 MB, so the
// work the window waits for (the font list arriving, faces and texts handed over) is never held up for long.
int rowsPerCheck(const QWidget& window)
{
    const qreal bytesPerRow = window.width() * 4 * window.devicePixelRatioF() * window.devicePixelRatioF();
    return qMax(16, int((2 << 20) / qMax<qreal>(1, bytesPerRow)));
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
            QEventLoop loop;
            QTimer poll;
            int filled = 0;
            QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
                settleLayouts(window);
                if (contentReady()) {
                    loop.quit();
                } else if (filled < window.height()) {
                    // A band at each check, from the first on: events already waiting (the font list that
                    // the cards wait for) come first.
                    const int rows = rowsPerCheck(window);
                    paintBackingStore(window, false, QRect(0, filled, window.width(), rows));
                    filled += rows;
                }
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
