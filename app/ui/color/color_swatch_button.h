#pragma once

#include <QAbstractButton>
#include <QRgb>

// The colour button's round swatch with an eyedropper in its middle. A button to Qt, so a press of the
// mouse, Space, Enter or a screen reader's press action all report pressed().
class ColorSwatchButton final : public QAbstractButton {
    Q_OBJECT
public:
    explicit ColorSwatchButton(QWidget* parent = nullptr);

    void setColor(QRgb color);

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QColor m_color;
    QColor m_iconColor;
};
