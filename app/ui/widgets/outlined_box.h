#pragma once

#include <QColor>
#include <QWidget>

// A box with a thin rounded border, the frame of the settings panel's sections, headings and fields.
class OutlinedBox final : public QWidget {
    Q_OBJECT
public:
    explicit OutlinedBox(QWidget* parent = nullptr, int radius = 8);

    void setBorderColor(const QColor& color);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_radius;
    QColor m_borderColor;
};
