/*
 * Makes one button out of three child labels: the notation, the copy icon and the confirmation, of
 * which the last two take turns in the same place. confirmCopy swaps the icon for the confirmation
 * and starts a timer, whose timeout swaps them back. The box does not write to the clipboard:
 * whoever handles clicked() does that and then calls confirmCopy.
 */
#include "color_notation_box.h"

#include "ui/widgets/settings_style.h"

#include "l10n/app_localizations.h"
#include "ui/app_theme.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QTimer>

namespace {
constexpr int copyConfirmationMs = 2000;

QLabel* passiveLabel(QWidget* parent)
{
    auto* label = new QLabel(parent);
    // The whole box is the button: a press on its text or icon belongs to it.
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    return label;
}
} // namespace

ColorNotationBox::ColorNotationBox(QWidget* parent)
    : QAbstractButton(parent), m_text(passiveLabel(this)), m_copyIcon(passiveLabel(this)),
      m_copied(passiveLabel(this)), m_confirmationTimer(new QTimer(this))
{
    setObjectName(QStringLiteral("notationBox"));
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);

    m_text->setObjectName(QStringLiteral("notation"));
    m_text->setFont(SettingsStyle::smallBody(font()));
    m_text->setWordWrap(true);

    m_copyIcon->setPixmap(SettingsStyle::pixmap(
        QStringLiteral("copy"), 16, AppTheme::withOpacity(AppTheme::primary(), 0.7), devicePixelRatioF()));
    // Read once, so a box that already exists keeps the wording it was built with.
    m_copied->setText(AppLocalizations::current().copied());
    m_copied->setObjectName(QStringLiteral("copiedConfirmation"));
    m_copied->setFont(SettingsStyle::smallBody(font()));
    QPalette palette = m_copied->palette();
    palette.setColor(QPalette::WindowText, AppTheme::primary());
    m_copied->setPalette(palette);
    m_copied->hide();

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    // The stretch gives the notation all the width the icon or the confirmation leaves, and it
    // wraps within that.
    layout->addWidget(m_text, 1);
    layout->addWidget(m_copyIcon);
    layout->addWidget(m_copied);

    m_confirmationTimer->setSingleShot(true);
    m_confirmationTimer->setInterval(copyConfirmationMs);
    connect(m_confirmationTimer, &QTimer::timeout, this, [this] {
        m_copied->hide();
        m_copyIcon->show();
    });
}

void ColorNotationBox::setNotation(const QString& notation)
{
    if (notation == text())
        return;
    // The button's own text is never painted; it serves screen readers and the comparison above.
    // The label shows the colour, so both must be set together.
    setText(notation);
    m_text->setText(notation);
}

void ColorNotationBox::confirmCopy()
{
    m_copyIcon->hide();
    m_copied->show();
    // Starting a running timer restarts it: a second copy after 1.5 seconds keeps the confirmation
    // up until 3.5 seconds after the first.
    m_confirmationTimer->start();
}

bool ColorNotationBox::isConfirmationShown() const
{
    // Asks the timer and not the label, whose visibility also depends on whether the box itself is
    // on screen.
    return m_confirmationTimer->isActive();
}

void ColorNotationBox::paintEvent(QPaintEvent*)
{
    // The labels draw everything; the box itself has no face of its own.
}

// Repeats from a held Enter key are passed on to the base class, so one press gives one click.
void ColorNotationBox::keyPressEvent(QKeyEvent* event)
{
    // Qt's buttons take only Space; outside a dialog Enter would otherwise do nothing here.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && !event->isAutoRepeat()) {
        click();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}
