#include "window_shortcuts.h"

#include <QApplication>
#include <QKeySequence>
#include <QShortcut>
#include <QWidget>

namespace {

// The platform's keys for the action, else the one desktop programs use: Windows' key scheme (also
// Qt's offscreen platform's) has no Quit key at all.
QList<QKeySequence> keysFor(QKeySequence::StandardKey key, QKeyCombination fallback)
{
    QList<QKeySequence> keys = QKeySequence::keyBindings(key);
    if (!keys.contains(QKeySequence(fallback)))
        keys.append(QKeySequence(fallback));
    return keys;
}

} // namespace

QList<QKeySequence> WindowShortcuts::closeKeys()
{
    return keysFor(QKeySequence::Close, Qt::CTRL | Qt::Key_W);
}

QList<QKeySequence> WindowShortcuts::quitKeys()
{
    return keysFor(QKeySequence::Quit, Qt::CTRL | Qt::Key_Q);
}

void WindowShortcuts::install(QWidget& window)
{
    // Window-wide: the keys work whichever of the window's fields has the focus.
    auto* close = new QShortcut(&window);
    close->setKeys(closeKeys());
    close->setContext(Qt::WindowShortcut);
    QObject::connect(close, &QShortcut::activated, &window, &QWidget::close);
    // With one window, quitting is closing it; closeAllWindows lets each window's close event run (and
    // write the workspace), where QCoreApplication::quit would skip them.
    auto* quit = new QShortcut(&window);
    quit->setKeys(quitKeys());
    quit->setContext(Qt::WindowShortcut);
    QObject::connect(quit, &QShortcut::activated, &window, [] { QApplication::closeAllWindows(); });
}
