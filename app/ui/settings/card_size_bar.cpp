/*
 * Draws a pill-shaped bar with a chip per card size and a box of view sizes, and reports the
 * user's choices as signals. A click does not change the bar's own size: the owner answers by
 * calling setCardSize(), which stores it and moves the chips to their new look. Chips and box
 * entries stand in the order of CardSizes::all() and ViewSizes::all(), and the lookups between
 * index and size depend on that order.
 */
#include "card_size_bar.h"

#include "l10n/app_localizations.h"
#include "ui/app_theme.h"
#include "ui/labels.h"
#include "ui/widgets/tinted_svg_icon.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>

namespace {
// Mixes each channel linearly: a red of 0.2 going to 0.6 gives 0.3 at t = 0.25. The result is
// opaque, whatever alpha the two colours have.
QColor blend(const QColor& from, const QColor& to, double t)
{
    return QColor::fromRgbF(float(from.redF() + (to.redF() - from.redF()) * t),
                            float(from.greenF() + (to.greenF() - from.greenF()) * t),
                            float(from.blueF() + (to.blueF() - from.blueF()) * t));
}
} // namespace

// A chip whose look moves between flat and raised over 200 ms.
class CardSizeBar::Chip final : public QAbstractButton {
public:
    Chip(const QString& label, QWidget* parent)
        : QAbstractButton(parent), m_animation(new QVariantAnimation(this))
    {
        setText(label);
        setCursor(Qt::PointingHandCursor);
        // Checked marks the current size for screen readers; the look follows the animation alone.
        setCheckable(true);
        m_animation->setDuration(200);
        connect(m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
            m_raised = value.toDouble();
            update();
        });
    }
    void setCurrent(bool current, bool animate)
    {
        // The check changes at once, while the look may still be on its way.
        setChecked(current);
        const double target = current ? 1.0 : 0.0;
        if (!animate) {
            m_raised = target;
            update();
            return;
        }
        // Starts from the look the chip has now, so a change of mind halfway does not jump: a chip
        // at 0.6 that is no longer current goes from 0.6 down to 0.
        m_animation->stop();
        m_animation->setStartValue(m_raised);
        m_animation->setEndValue(target);
        m_animation->start();
    }
    bool isCurrent() const { return m_raised > 0.5; }
    // Measured in bold because the label is painted in bold. A label 50 pixels wide asks for 78,
    // which leaves 14 on either side of the centred text.
    QSize sizeHint() const override
    {
        QFont bold = font();
        bold.setBold(true);
        return QSize(QFontMetrics(bold).horizontalAdvance(text()) + 28, 32);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // The inset keeps the border and the shadow inside the widget: at a height of 32 the chip
        // ends at 30, and its shadow, moved down by 1.5, at 31.5.
        const QRectF r = QRectF(rect()).adjusted(1, 1, -1, -2);
        if (m_raised > 0) {
            p.setPen(Qt::NoPen);
            // The shadow fades in with the look; at 0.5 its alpha is 20 of 255.
            p.setBrush(QColor(0, 0, 0, int(40 * m_raised)));
            p.drawRoundedRect(r.translated(0, 1.5), 8, 8);
        }
        p.setPen(QPen(blend(AppTheme::outlineVariant(), AppTheme::primary(), m_raised), 1));
        p.setBrush(blend(AppTheme::surface(), AppTheme::primary(), m_raised));
        p.drawRoundedRect(r, 8, 8);
        QFont bold = font();
        bold.setBold(true);
        p.setFont(bold);
        p.setPen(blend(AppTheme::onSurfaceVariant(), AppTheme::onPrimary(), m_raised));
        p.drawText(r, Qt::AlignCenter, text());
    }

private:
    QVariantAnimation* m_animation;
    double m_raised = 0.0;
};

CardSizeBar::CardSizeBar(QWidget* parent) : QWidget(parent)
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(16, 8, 12, 8);
    layout->setSpacing(8);
    auto* icon = new QLabel(this);
    icon->setPixmap(tintedSvgIcon(QStringLiteral(":/assets/icons/photo_size.svg"),
                                  AppTheme::onSurfaceVariant(), AppTheme::onSurfaceVariant())
                        .pixmap(24, 24));
    layout->addWidget(icon);
    const AppLocalizations& l10n = AppLocalizations::current();
    for (CardSize size : CardSizes::all()) {
        auto* chip = new Chip(CardSizes::label(size, l10n), this);
        // Set without animation, so the bar first appears with its starting size already raised.
        chip->setCurrent(size == m_size, false);
        connect(chip, &QAbstractButton::clicked, this, [this, chip, size] {
            emit cardSizeChanged(size);
            // A click toggles the check; the size the owner kept decides it.
            chip->setChecked(m_size == size);
        });
        layout->addWidget(chip);
        m_chips.append(chip);
    }
    m_viewSizes = new QComboBox(this);
    m_viewSizes->setObjectName(QStringLiteral("viewSizes"));
    m_viewSizes->setToolTip(l10n.viewAt());
    m_viewSizes->setAccessibleName(l10n.viewAt());
    for (ViewSize size : ViewSizes::all())
        m_viewSizes->addItem(ViewSizes::label(size, l10n));
    // activated comes from the user only, never from setViewSize.
    connect(m_viewSizes, &QComboBox::activated, this,
            [this](int index) { emit viewSizeChanged(ViewSizes::all().value(index, ViewSize::fit)); });
    layout->addWidget(m_viewSizes);
}

void CardSizeBar::setViewSize(ViewSize size)
{
    // A size missing from the list gives index -1, which leaves the box with no selection.
    m_viewSizes->setCurrentIndex(int(ViewSizes::all().indexOf(size)));
}

void CardSizeBar::setCardSize(CardSize size)
{
    // Repeating the current size must not restart the animations.
    if (size == m_size)
        return;
    m_size = size;
    // The chips glide only while the bar is on screen; a hidden bar takes the new look at once.
    for (int i = 0; i < m_chips.size(); ++i)
        m_chips[i]->setCurrent(CardSizes::all()[i] == size, isVisible());
}

QAbstractButton* CardSizeBar::chip(CardSize size) const
{
    // An unknown size gives index -1, for which value() returns null.
    return m_chips.value(int(CardSizes::all().indexOf(size)));
}

void CardSizeBar::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Leaves 4 pixels at the bottom for the shadow, which is drawn 2 pixels lower. A radius of
    // half the height makes the ends round.
    const QRectF r = QRectF(rect()).adjusted(2, 1, -2, -4);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 40));
    p.drawRoundedRect(r.translated(0, 2), r.height() / 2, r.height() / 2);
    p.setBrush(AppTheme::primaryContainer());
    p.drawRoundedRect(r, r.height() / 2, r.height() / 2);
}
