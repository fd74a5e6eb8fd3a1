#include "drag_drop_target.h"

#include "l10n/app_localizations.h"
#include "models/card_drag_format.h"
#include "ui/app_theme.h"
#include "ui/widgets/tinted_svg_icon.h"

#include <QApplication>
#include <QDropEvent>
#include <QFrame>
#include <QLabel>
#include <QMimeData>
#include <QPainter>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The tinted cover with the invitation box in its centre.
class DropOverlay final : public QWidget {
public:
    explicit DropOverlay(QWidget* parent) : QWidget(parent)
    {
        setObjectName(QStringLiteral("dropOverlay"));
        // Drags keep reaching the widgets underneath, so the body's own drop handling stays in charge.
        setAttribute(Qt::WA_TransparentForMouseEvents);

        auto* box = new QFrame(this);
        box->setObjectName(QStringLiteral("dropBox"));
        box->setStyleSheet(
            QStringLiteral("#dropBox { background: %1; border: 2px solid %2; border-radius: 16px; }")
                .arg(AppTheme::surface().name(), AppTheme::primary().name()));
        auto* boxLayout = new QVBoxLayout(box);
        boxLayout->setContentsMargins(32, 24, 32, 24);
        boxLayout->setSpacing(16);

        auto* icon = new QLabel(box);
        icon->setObjectName(QStringLiteral("dropIcon"));
        icon->setPixmap(tintedSvgIcon(QStringLiteral(":/assets/icons/cloud_upload.svg"), AppTheme::primary(),
                                      AppTheme::primary())
                            .pixmap(QSize(48, 48), devicePixelRatioF()));
        icon->setAlignment(Qt::AlignCenter);
        boxLayout->addWidget(icon);

        m_text = new QLabel(AppLocalizations::current().dropImageToUpload(), box);
        QLabel* text = m_text;
        text->setObjectName(QStringLiteral("dropText"));
        QFont titleLarge = text->font();
        titleLarge.setPixelSize(22);
        text->setFont(titleLarge);
        text->setAlignment(Qt::AlignCenter);
        QPalette palette = text->palette();
        palette.setColor(QPalette::WindowText, AppTheme::onSurface());
        text->setPalette(palette);
        boxLayout->addWidget(text);

        auto* layout = new QVBoxLayout(this);
        layout->addWidget(box, 0, Qt::AlignCenter);
    }

    void setText(const QString& text) { m_text->setText(text); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), AppTheme::withOpacity(AppTheme::primary(), 0.10));
    }

private:
    QLabel* m_text;
};

// The path of a file on this machine, or nothing. A file address may name another machine
// ("file://server/share/a.png"), which Windows would open over the network from the window's thread.
QString localPath(const QUrl& url)
{
    if (!url.isLocalFile())
        return {};
    QUrl local = url;
    if (url.host().compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        local.setHost({});
    else if (!url.host().isEmpty())
        return {};
    const QString path = local.toLocalFile();
    // Two leading slashes name a network share on Windows even without a host.
    if (path.startsWith(QLatin1String("//")) || path.startsWith(QLatin1String("\\\\")))
        return {};
    return path;
}

} // namespace

DragDropTarget::DragDropTarget(QWidget* body, QWidget* parent) : QWidget(parent), m_body(body)
{
    setAcceptDrops(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_body);

    m_overlay = new DropOverlay(this);
    m_overlay->hide();

    // Qt sends a leave to one widget and an enter to the next when a drag crosses between two children
    // that accept drops; only a leave that no enter follows at once means the drag left the zone.
    m_leaveTimer.setSingleShot(true);
    m_leaveTimer.setInterval(0);
    connect(&m_leaveTimer, &QTimer::timeout, this, [this] { setDragging(false); });

    // A child that accepts drops (a text field in the body) would take a dragged file as text; watching
    // the drag events of every widget lets the whole body be one drop zone for files.
    qApp->installEventFilter(this);
}

DragDropTarget::~DragDropTarget()
{
    qApp->removeEventFilter(this);
}

bool DragDropTarget::isAcceptedImagePath(const QString& path)
{
    const QString lower = path.toLower();
    return lower.endsWith(QLatin1String(".jpg")) || lower.endsWith(QLatin1String(".jpeg")) ||
           lower.endsWith(QLatin1String(".png"));
}

bool DragDropTarget::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        auto* drag = static_cast<QDragMoveEvent*>(event);
        if (!isInside(watched) || !carriesFiles(drag->mimeData()))
            return false;
        drag->acceptProposedAction();
        m_leaveTimer.stop();
        if (event->type() == QEvent::DragEnter || !m_dragging)
            m_draggingImage = isAcceptedImagePath(localPath(drag->mimeData()->urls().value(0)));
        setDragging(true);
        return true;
    }
    case QEvent::DragLeave:
        if (!isInside(watched) || !m_dragging)
            return false;
        m_leaveTimer.start();
        return true;
    case QEvent::Drop: {
        if (!isInside(watched))
            return false;
        m_leaveTimer.stop();
        setDragging(false);
        auto* drop = static_cast<QDropEvent*>(event);
        if (!carriesFiles(drop->mimeData()))
            return false;
        handleDrop(drop);
        return true;
    }
    default:
        return false;
    }
}

void DragDropTarget::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    m_overlay->setGeometry(rect());
}

bool DragDropTarget::isInside(QObject* receiver) const
{
    if (!isEnabled() || !receiver->isWidgetType())
        return false;
    auto* widget = static_cast<QWidget*>(receiver);
    return widget == this || isAncestorOf(widget);
}

bool DragDropTarget::carriesFiles(const QMimeData* mimeData)
{
    if (!mimeData || !mimeData->hasUrls() || mimeData->hasFormat(cardDragFormat()))
        return false;
    const QList<QUrl> urls = mimeData->urls();
    return std::any_of(urls.begin(), urls.end(), [](const QUrl& url) { return !localPath(url).isEmpty(); });
}

void DragDropTarget::handleDrop(QDropEvent* event)
{
    // The first file decides: an image sets the background, even when later files are fonts.
    const QList<QUrl> urls = event->mimeData()->urls();
    const QString first = localPath(urls.value(0));
    if (!first.isEmpty() && isAcceptedImagePath(first)) {
        event->acceptProposedAction();
        emit imageDropped(first);
        return;
    }
    QStringList paths;
    for (const QUrl& url : urls) {
        const QString path = localPath(url);
        if (!path.isEmpty())
            paths.append(path);
    }
    if (paths.isEmpty()) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    emit fontsDropped(paths);
}

void DragDropTarget::setDragging(bool dragging)
{
    if (dragging == m_dragging)
        return;
    m_dragging = dragging;
    if (dragging) {
        const AppLocalizations& l10n = AppLocalizations::current();
        static_cast<DropOverlay*>(m_overlay)->setText(m_draggingImage ? l10n.dropImageToUpload()
                                                                      : l10n.dropFontsToPreview());
        m_overlay->setGeometry(rect());
        m_overlay->raise();
    }
    m_overlay->setVisible(dragging);
    emit draggingChanged(dragging);
}
