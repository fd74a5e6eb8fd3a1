#pragma once

#include <QKeySequence>
#include <QList>

class QWidget;

// Ctrl+W closes the window and Ctrl+Q quits (with the platform's own Close and Quit keys beside them), as
// desktop programs do. Both end the program the way closing the window does, so the workspace is written.
class WindowShortcuts final {
public:
    static void install(QWidget& window);
    static QList<QKeySequence> closeKeys();
    static QList<QKeySequence> quitKeys();
};
