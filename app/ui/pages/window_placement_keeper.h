#pragma once

#include <QObject>

class FontPreviewPageState;
class QWidget;

// Keeps the window's size, place and maximised state in the workspace, and gives them back at the next
// start: when the window is first shown (after the host has given it its first start's geometry) it takes
// the kept geometry, moved onto a screen that exists, and is maximised again if it was.
class WindowPlacementKeeper final : public QObject {
    Q_OBJECT
public:
    WindowPlacementKeeper(QWidget& window, FontPreviewPageState& state);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void restore();
    void record();

    QWidget& m_window;
    FontPreviewPageState& m_state;
    bool m_restored = false;
};
