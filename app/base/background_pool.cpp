/*
 * Creates a one-thread pool on first use, owned by the application object; QPointer turns null if
 * it dies.
 */
#include "background_pool.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThreadPool>

QThreadPool* BackgroundPool::instance()
{
    static QPointer<QThreadPool> pool;
    if (!pool) {
        pool = new QThreadPool(QCoreApplication::instance());
        pool->setMaxThreadCount(1);
    }
    return pool;
}
