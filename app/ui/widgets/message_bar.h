#pragma once

#include <QWidget>

#include <functional>

class QLabel;
class QPushButton;
class QTimer;

// A transient message at the bottom of the window, for failures the user must see.
class MessageBar final : public QWidget {
    Q_OBJECT
public:
    explicit MessageBar(QWidget* parent = nullptr);

    void showMessage(const QString& text);
    // The message with a button (an Undo) that calls action once and closes the bar; kept a while longer.
    void showMessageWithAction(const QString& text, const QString& actionText, std::function<void()> action);
    // The button shown now (tests); null when the message has none.
    QPushButton* actionButton() const;
    QString text() const;
    // Places the bar along the bottom of its parent.
    void reposition();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QLabel* m_label;
    QPushButton* m_action;
    std::function<void()> m_run;
    QTimer* m_timer;
};
