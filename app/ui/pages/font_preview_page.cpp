#include "font_preview_page.h"

#include "l10n/app_localizations.h"
#include "logging.h"
#include "when_ready.h"
#include "ui/app_theme.h"
#include "ui/components/busy_indicator.h"
#include "ui/components/card_size_bar.h"
#include "ui/components/font_grid_view.h"
#include "ui/components/icons.h"
#include "ui/components/message_bar.h"

#include <QBuffer>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtConcurrent>

namespace {
constexpr double panelWidthShare = 0.3;
constexpr int settingsTabTop = 84;
constexpr int titleBarHeight = 56;
} // namespace

FontPreviewPage::FontPreviewPage(FontPreviewPageState::Dependencies dependencies, QWidget* parent)
    : QWidget(parent), m_state(new FontPreviewPageState(std::move(dependencies), this))
{
    setAutoFillBackground(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(buildTitleBar());
    layout->addWidget(buildBody(), 1);

    const AppLocalizations& l10n = AppLocalizations::current();
    m_settingsTab = new QToolButton(this);
    m_settingsTab->setObjectName(QStringLiteral("settingsTab"));
    m_settingsTab->setIcon(Icons::icon(Icons::Name::settings, AppTheme::onPrimary()));
    m_settingsTab->setIconSize(QSize(24, 24));
    m_settingsTab->setToolTip(l10n.settingsTitle());
    m_settingsTab->setAccessibleName(l10n.settingsTitle());
    m_settingsTab->setStyleSheet(QStringLiteral("QToolButton { background: %1; border: none; padding: 8px;"
                                                " border-top-left-radius: 12px; border-bottom-left-radius: 12px; }")
                                     .arg(AppTheme::primary().name()));
    connect(m_settingsTab, &QToolButton::clicked, m_state, &FontPreviewPageState::toggleSettingsPanel);

    m_cardSizeBar = new CardSizeBar(this);
    connect(m_cardSizeBar, &CardSizeBar::cardSizeChanged, m_state, &FontPreviewPageState::setCardSize);

    m_messageBar = new MessageBar(this);
    connect(m_state, &FontPreviewPageState::message, m_messageBar, &MessageBar::showMessage);
    connect(m_state, &FontPreviewPageState::changed, this, &FontPreviewPage::render);

    m_state->setUp();
    render(FontPreviewPageState::Everything);
}

FontPreviewPage::~FontPreviewPage() = default;

QWidget* FontPreviewPage::buildTitleBar()
{
    const AppLocalizations& l10n = AppLocalizations::current();
    auto* bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("titleBar"));
    bar->setFixedHeight(titleBarHeight);
    auto* layout = new QHBoxLayout(bar);
    layout->setContentsMargins(16, 0, 8, 0);
    auto* title = new QLabel(l10n.appTitle(), bar);
    title->setObjectName(QStringLiteral("title"));
    QFont font = title->font();
    font.setPixelSize(22);
    title->setFont(font);
    layout->addWidget(title);
    layout->addStretch(1);
    auto* reload = new QToolButton(bar);
    reload->setObjectName(QStringLiteral("reloadButton"));
    reload->setIcon(Icons::icon(Icons::Name::refresh, AppTheme::onSurfaceVariant()));
    reload->setIconSize(QSize(24, 24));
    reload->setAutoRaise(true);
    reload->setToolTip(l10n.reloadFonts());
    reload->setAccessibleName(l10n.reloadFonts());
    connect(reload, &QToolButton::clicked, m_state, &FontPreviewPageState::initializeFonts);
    layout->addWidget(reload);
    return bar;
}

QWidget* FontPreviewPage::buildBody()
{
    auto* body = new QWidget(this);
    body->setObjectName(QStringLiteral("body"));
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    m_filterBarPlace = new QWidget(body);
    m_filterBarPlace->setObjectName(QStringLiteral("filterBarPlace"));
    auto* filterLayout = new QHBoxLayout(m_filterBarPlace);
    filterLayout->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_filterBarPlace);

    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    column->addLayout(row, 1);

    m_content = new QStackedWidget(body);
    auto* busyPage = new QWidget(m_content);
    auto* busyLayout = new QVBoxLayout(busyPage);
    m_busy = new BusyIndicator(busyPage);
    busyLayout->addWidget(m_busy, 0, Qt::AlignCenter);
    m_content->addWidget(busyPage);
    m_noFonts = new QLabel(AppLocalizations::current().noFontsFound(), m_content);
    m_noFonts->setObjectName(QStringLiteral("noFontsFound"));
    m_noFonts->setAlignment(Qt::AlignCenter);
    m_content->addWidget(m_noFonts);
    m_grid = new FontGridView(m_content);
    m_content->addWidget(m_grid);
    row->addWidget(m_content, 1);

    connect(m_grid, &FontGridView::textPositionChanged, m_state, &FontPreviewPageState::setTextPosition);
    connect(m_grid, &FontGridView::favoriteToggled, m_state,
            [this](const QString& family) { m_state->toggleFavorite(family); });
    connect(m_grid, &FontGridView::selectionChanged, m_state, &FontPreviewPageState::setSelected);
    connect(m_grid, &FontGridView::visibleFamiliesChanged, m_state, &FontPreviewPageState::prioritizeStyles);

    m_sidePlace = new QWidget(body);
    m_sidePlace->setObjectName(QStringLiteral("sidePlace"));
    m_settingsPanel = new QWidget(m_sidePlace);
    auto* panelLayout = new QVBoxLayout(m_settingsPanel);
    auto* header = new QHBoxLayout;
    auto* gear = new QLabel(m_settingsPanel);
    gear->setPixmap(Icons::icon(Icons::Name::settings, AppTheme::primary()).pixmap(24, 24));
    header->addWidget(gear);
    auto* title = new QLabel(AppLocalizations::current().settingsTitle(), m_settingsPanel);
    QFont titleFont = title->font();
    titleFont.setPixelSize(22);
    title->setFont(titleFont);
    QPalette titlePalette = title->palette();
    titlePalette.setColor(QPalette::WindowText, AppTheme::primary());
    title->setPalette(titlePalette);
    header->addWidget(title);
    header->addSpacing(15);
    auto* close = new QPushButton(AppLocalizations::current().closePanel(), m_settingsPanel);
    close->setObjectName(QStringLiteral("closePanel"));
    close->setFlat(true);
    connect(close, &QPushButton::clicked, m_state, &FontPreviewPageState::toggleSettingsPanel);
    header->addWidget(close);
    header->addStretch(1);
    panelLayout->addLayout(header);
    panelLayout->addStretch(1);
    row->addWidget(m_sidePlace);
    return body;
}

void FontPreviewPage::render(FontPreviewPageState::Aspects aspects)
{
    using S = FontPreviewPageState;
    if (aspects & S::Image)
        loadBackground();
    if (aspects & (S::Fonts | S::Filters)) {
        const bool loading = m_state->isLoading();
        m_content->setCurrentIndex(loading ? 0 : m_state->displayedFonts().isEmpty() ? 1 : 2);
    }
    if (aspects & (S::Panel | S::CardSizeAspect)) {
        updatePanel();
        m_cardSizeBar->setCardSize(m_state->cardSize());
    }
    if (aspects & (S::Fonts | S::Filters | S::Texts | S::Selection | S::Favorites | S::Image | S::CardSizeAspect |
                   S::Panel))
        updateGrid();
}

void FontPreviewPage::updateGrid()
{
    FontGridView::Values values;
    values.families = m_state->displayedFonts();
    values.styles = m_state->fontStyles();
    values.previewTexts = m_state->previewTexts();
    values.background = m_background;
    values.cardWidth = CardSizes::width(m_state->cardSize());
    values.cellAspectRatio = m_state->cellAspectRatio();
    for (const QString& family : m_state->fonts()) {
        if (m_state->isFavorite(family))
            values.favorites.insert(family);
    }
    const QStringList& selected = m_state->selectedFonts();
    values.selected = QSet<QString>(selected.begin(), selected.end());
    values.isCompareMode = m_state->isCompareMode();
    values.rightInset = m_state->isSettingsPanelOpen() ? 8 : 48;
    m_grid->setValues(std::move(values));
}

void FontPreviewPage::updatePanel()
{
    const bool open = m_state->isSettingsPanelOpen();
    const int fullWidth = int(width() * panelWidthShare);
    m_sidePlace->setVisible(open);
    m_sidePlace->setFixedWidth(int(fullWidth * m_state->settingsPanelFactor()));
    m_settingsPanel->setGeometry(0, 0, fullWidth, m_sidePlace->height());
    m_settingsTab->setVisible(!open);
    m_cardSizeBar->setVisible(!open);
    placeFloatingControls();
}

void FontPreviewPage::loadBackground()
{
    const BackgroundImage image = m_state->backgroundImage();
    if (image.isNone()) {
        m_background = QImage();
        return;
    }
    const auto decoding = QtConcurrent::run([image] {
        QBuffer buffer;
        QImageReader reader;
        if (image.kind() == BackgroundImage::Kind::bytes) {
            buffer.setData(image.bytes());
            reader.setDevice(&buffer);
        } else {
            reader.setFileName(image.path());
        }
        const QSize size = reader.size();
        QImage decoded = reader.read();
        if (decoded.isNull())
            qCWarning(lcImages).noquote() << "Cannot read the image:" << reader.errorString();
        return std::make_pair(size.isValid() ? size : decoded.size(), decoded);
    });
    whenReady(this, decoding, [this, image](const QFuture<std::pair<QSize, QImage>>& done) {
        const auto result = done.result();
        if (!(image == m_state->backgroundImage()))
            return;
        m_background = result.second;
        if (!result.second.isNull())
            m_state->setBackgroundImageSize(image, result.first);
        updateGrid();
    });
}

void FontPreviewPage::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    updatePanel();
    m_messageBar->reposition();
}

void FontPreviewPage::placeFloatingControls()
{
    const QSize tab = m_settingsTab->sizeHint();
    m_settingsTab->setGeometry(width() - tab.width(), titleBarHeight + settingsTabTop, tab.width(), tab.height());
    m_settingsTab->raise();
    const QSize bar = m_cardSizeBar->sizeHint();
    // Where a floating action button sits (16 from the corner), 16 higher.
    m_cardSizeBar->setGeometry(width() - bar.width() - 16, height() - bar.height() - 32, bar.width(), bar.height());
    m_cardSizeBar->raise();
}
