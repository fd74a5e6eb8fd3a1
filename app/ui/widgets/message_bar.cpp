/*
 * Shows one message at a time over the bottom edge of its parent, until a single-shot timer runs
 * out or the button is clicked. A message with an action is a plain message first, then gets its
 * button, callback and longer time. The bar does not follow its parent's size by itself, so
 * reposition has to be called after the parent is resized.
 */
#include "message_bar.h"

#include "ui/app_theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QTimer>

MessageBar::MessageBar(QWidget* parent)
    : QWidget(parent), m_label(new QLabel(this)), m_action(new QPushButton(this)), m_timer(new QTimer(this))
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(16, 12, 16, 12);
    layout->addWidget(m_label, 1);
    layout->addWidget(m_action);
    m_action->setObjectName(QStringLiteral("messageAction"));
    m_action->setFlat(true);
    m_action->hide();
    connect(m_action, &QPushButton::clicked, this, [this] {
        // Hiding and emptying m_run come before the call, so the action runs once at most and may
        // itself show a new message, which then stays up.
        hide();
        if (auto run = std::exchange(m_run, {}))
            run();
    });
    QPalette palette = m_label->palette();
    palette.setColor(QPalette::WindowText, AppTheme::inverseOnSurface());
    m_label->setPalette(palette);
    m_label->setWordWrap(true);
    m_timer->setSingleShot(true);
    m_timer->setInterval(4000);
    connect(m_timer, &QTimer::timeout, this, &QWidget::hide);
    hide();
}

void MessageBar::showMessage(const QString& text)
{
    m_run = {};
    m_action->hide();
    m_label->setText(text);
    reposition();
    show();
    raise();
    m_timer->start(4000);
}

void MessageBar::showMessageWithAction(const QString& text, const QString& actionText,
                                       std::function<void()> action)
{
    // Has to come first, as it clears m_run and hides the button.
    showMessage(text);
    m_run = std::move(action);
    m_action->setText(actionText);
    m_action->show();
    // The button takes width from the label, whose text may now wrap to more lines and need a
    // taller bar.
    reposition();
    // Time to read the message and reach the button.
    m_timer->start(10000);
}

QPushButton* MessageBar::actionButton() const
{
    return isVisible() && m_action->isVisible() ? m_action : nullptr;
}

QString MessageBar::text() const
{
    return isVisible() ? m_label->text() : QString();
}

void MessageBar::reposition()
{
    if (!parentWidget())
        return;
    // heightForWidth is -1 without a height that depends on the width; the size hint then serves.
    const int height = heightForWidth(parentWidget()->width()) > 0 ? heightForWidth(parentWidget()->width())
                                                                   : sizeHint().height();
    setGeometry(0, parentWidget()->height() - height, parentWidget()->width(), height);
}

void MessageBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), AppTheme::inverseSurface());
}
