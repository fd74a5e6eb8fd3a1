#pragma once

class QThreadPool;

// Long work that no screen waits for (every listed file looked at, the finder's table of every card) runs
// on a thread of its own, one job after another, so that Qt's own pool stays free for work a screen does
// wait for, such as the faces of the cards on it. At 100,000 families such jobs take whole seconds and
// would otherwise hold every thread of Qt's pool on a machine with two processors.
namespace BackgroundPool {
// Made on first use from the UI thread; lives until the application object goes, which waits for it.
QThreadPool* instance();
} // namespace BackgroundPool
