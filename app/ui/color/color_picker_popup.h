#pragma once

#include <QFrame>
#include <QRgb>

class ColorPicker;

// The pop-up that holds a colour picker under a colour button: a heading with the caption and a close
// button, then the picker. Clicks inside keep it open; a click outside, Escape or the close button close
// it. Closing applies nothing, since every change was reported as it happened.
class ColorPickerPopup final : public QFrame {
    Q_OBJECT
public:
    ColorPickerPopup(const QString& caption, QRgb color, QWidget* parent);

    ColorPicker* picker() const { return m_picker; }

    // Opens with the top-left corner at the anchor's bottom-left, moved back inside the window.
    void popUp(const QRect& anchor, const QRect& window);

    // Where a pop-up of this size goes under the anchor so that it stays inside the window (all in
    // global coordinates). When it cannot fit, its top-left corner stays inside.
    static QPoint placement(const QRect& anchor, const QSize& size, const QRect& window);

signals:
    void colorChanged(QRgb color);
    void eyedropperRequested();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    ColorPicker* m_picker;
};
