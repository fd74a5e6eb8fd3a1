#pragma once

#include <QFutureWatcher>
#include <QObject>

// Runs handler(future) on context's thread once the future has finished, unless context is gone by then.
// Unlike QFuture::then(context, ...), a context that dies first is not a fault: the watcher dies with it.
template <typename T, typename Handler>
void whenReady(QObject* context, const QFuture<T>& future, Handler handler)
{
    auto* watcher = new QFutureWatcher<T>(context);
    QObject::connect(watcher, &QFutureWatcherBase::finished, context,
                     [watcher, handler = std::move(handler)]() mutable {
                         watcher->deleteLater();
                         handler(watcher->future());
                     });
    watcher->setFuture(future);
}
