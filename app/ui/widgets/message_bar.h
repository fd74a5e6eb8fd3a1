#pragma once

#include <QWidget>

class QLabel;
class QTimer;

// A transient message at the bottom of the window, for failures the user must see.
class MessageBar final : public QWidget {
    Q_OBJECT
public:
    explicit MessageBar(QWidget* parent = nullptr);

    void showMessage(const QString& text);
    QString text() const;
    // Places the bar along the bottom of its parent.
    void reposition();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QLabel* m_label;
    QTimer* m_timer;
};
