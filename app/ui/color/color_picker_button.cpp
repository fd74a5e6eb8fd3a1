#include "color_picker_button.h"

#include "color_picker_popup.h"
#include "ui/widgets/settings_style.h"

#include "l10n/app_localizations.h"
#include "ui/app_theme.h"

#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>
#include <QVBoxLayout>

#include <functional>

namespace {
constexpr int swatchSide = 50;
constexpr int copyConfirmationMs = 2000;
} // namespace

// The round swatch of the colour with an eyedropper in its middle; opens the picker on press.
class ColorPickerButton::Swatch final : public QWidget {
public:
    std::function<void()> pressed;

    explicit Swatch(QWidget* parent) : QWidget(parent)
    {
        setObjectName(QStringLiteral("swatch"));
        setFixedSize(swatchSide, swatchSide);
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
    }

    void showColor(QRgb color)
    {
        m_color = QColor::fromRgba(color);
        // The eyedropper must stay visible on light and dark colours alike.
        m_iconColor = qGray(color) > 150 || qAlpha(color) < 100 ? AppTheme::onSurface() : Qt::white;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath circle;
        circle.addEllipse(QRectF(rect()).adjusted(1, 1, -1, -1));
        if (m_color.alpha() < 255) {
            painter.save();
            painter.setClipPath(circle);
            for (int y = 0; y < height(); y += 8)
                for (int x = (y / 8) % 2 * 8; x < width(); x += 16)
                    painter.fillRect(x, y, 8, 8, QColor(0xFFCCCCCC));
            painter.restore();
        }
        painter.fillPath(circle, m_color);
        painter.setPen(
            QPen(hasFocus() ? AppTheme::primary() : AppTheme::outlineVariant(), hasFocus() ? 2 : 1));
        painter.drawPath(circle);
        const QPixmap icon =
            SettingsStyle::pixmap(QStringLiteral("eyedropper"), 22, m_iconColor, devicePixelRatioF());
        painter.drawPixmap(QPointF((width() - 22) / 2.0, (height() - 22) / 2.0), icon);
    }

    void mousePressEvent(QMouseEvent* event) override
    {
        if (event->button() == Qt::LeftButton && pressed)
            pressed();
    }

    void keyPressEvent(QKeyEvent* event) override
    {
        if ((event->key() == Qt::Key_Space || event->key() == Qt::Key_Return ||
             event->key() == Qt::Key_Enter) &&
            pressed) {
            pressed();
            return;
        }
        QWidget::keyPressEvent(event);
    }

    void focusInEvent(QFocusEvent*) override { update(); }
    void focusOutEvent(QFocusEvent*) override { update(); }

private:
    QColor m_color;
    QColor m_iconColor;
};

// The notation text with its copy icon; the whole box copies on a click. After a copy it says "Copied"
// in place of the icon for two seconds.
class ColorPickerButton::NotationBox final : public QWidget {
public:
    std::function<void()> clicked;

    explicit NotationBox(QWidget* parent) : QWidget(parent), m_confirmationTimer(new QTimer(this))
    {
        setObjectName(QStringLiteral("notationBox"));
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);

        m_text = new QLabel(this);
        m_text->setObjectName(QStringLiteral("notation"));
        m_text->setFont(SettingsStyle::smallBody(font()));
        m_text->setWordWrap(true);

        m_copyIcon = new QLabel(this);
        m_copyIcon->setPixmap(SettingsStyle::pixmap(QStringLiteral("copy"), 16,
                                                    AppTheme::withOpacity(AppTheme::primary(), 0.7),
                                                    devicePixelRatioF()));
        m_copied = new QLabel(AppLocalizations::current().copied(), this);
        m_copied->setObjectName(QStringLiteral("copiedConfirmation"));
        m_copied->setFont(SettingsStyle::smallBody(font()));
        QPalette palette = m_copied->palette();
        palette.setColor(QPalette::WindowText, AppTheme::primary());
        m_copied->setPalette(palette);
        m_copied->hide();

        auto* layout = new QHBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(4);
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

    void setText(const QString& text) { m_text->setText(text); }

    void confirmCopy()
    {
        m_copyIcon->hide();
        m_copied->show();
        m_confirmationTimer->start();
    }

    bool isConfirmationShown() const { return m_confirmationTimer->isActive(); }

protected:
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && clicked)
            clicked();
    }

    void keyPressEvent(QKeyEvent* event) override
    {
        if ((event->key() == Qt::Key_Space || event->key() == Qt::Key_Return ||
             event->key() == Qt::Key_Enter) &&
            clicked) {
            clicked();
            return;
        }
        QWidget::keyPressEvent(event);
    }

private:
    QLabel* m_text;
    QLabel* m_copyIcon;
    QLabel* m_copied;
    QTimer* m_confirmationTimer;
};

ColorPickerButton::ColorPickerButton(const QString& caption, QWidget* parent)
    : QWidget(parent), m_caption(caption), m_swatch(new Swatch(this)), m_formatBox(new QComboBox(this)),
      m_notationBox(new NotationBox(this))
{
    auto* title = new QLabel(caption, this);
    title->setObjectName(QStringLiteral("caption"));
    title->setFont(SettingsStyle::smallTitle(font()));

    m_swatch->pressed = [this] { openPicker(); };

    m_formatBox->setObjectName(QStringLiteral("formatBox"));
    m_formatBox->setFixedWidth(80);
    for (ColorFormat format : ColorNotation::formats())
        m_formatBox->addItem(ColorNotation::label(format), static_cast<int>(format));
    connect(m_formatBox, &QComboBox::currentIndexChanged, this, [this](int index) {
        m_format = static_cast<ColorFormat>(m_formatBox->itemData(index).toInt());
        showNotation();
    });

    m_notationBox->clicked = [this] { copyNotation(); };

    auto* row = new QHBoxLayout;
    row->setSpacing(0);
    row->addWidget(m_swatch);
    row->addSpacing(12);
    row->addWidget(m_formatBox);
    row->addSpacing(12);
    row->addWidget(m_notationBox, 1);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(title);
    layout->addSpacing(8);
    layout->addLayout(row);

    m_hexText = ColorNotation::hexText(m_color);
    m_swatch->showColor(m_color);
    showNotation();
}

ColorPickerButton::~ColorPickerButton() = default;

void ColorPickerButton::setColor(QRgb color)
{
    if (color == m_color)
        return;
    m_color = color;
    m_hexText = ColorNotation::hexText(color);
    m_swatch->showColor(color);
    showNotation();
}

QString ColorPickerButton::notationText() const
{
    return ColorNotation::text(m_color, m_format);
}

void ColorPickerButton::openPicker()
{
    if (m_popup)
        return;
    m_popup = new ColorPickerPopup(m_caption, m_color, this);
    connect(m_popup, &ColorPickerPopup::colorChanged, this, &ColorPickerButton::colorChanged);
    const QRect block(mapToGlobal(QPoint(0, 0)), size());
    const QWidget* top = window();
    const QRect windowRect(top->mapToGlobal(QPoint(0, 0)), top->size());
    m_popup->popUp(block, windowRect);
}

ColorPickerPopup* ColorPickerButton::picker() const
{
    return m_popup;
}

void ColorPickerButton::copyNotation()
{
    // The notation is computed anew for the colour of the moment; a failed clipboard write is not
    // something the user can act on, so the confirmation shows regardless.
    QGuiApplication::clipboard()->setText(ColorNotation::clipboardText(notationText()));
    m_notationBox->confirmCopy();
}

bool ColorPickerButton::isCopyConfirmationShown() const
{
    return m_notationBox->isConfirmationShown();
}

void ColorPickerButton::showNotation()
{
    m_notationBox->setText(notationText());
}
