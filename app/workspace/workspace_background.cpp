#include "workspace_background.h"

#include "base/logging.h"
#include "core/background_image_loader.h"
#include "l10n/app_localizations.h"

#include <QFile>
#include <QFileInfo>
#include <QTimer>

#include <utility>

WorkspaceBackground::WorkspaceBackground(BackgroundImageLoader* loader, QString defaultImageResource,
                                         QObject* parent)
    : QObject(parent), m_defaultImageResource(std::move(defaultImageResource)),
      m_loader(loader ? loader : new BackgroundImageLoader(this))
{
    connect(m_loader, &BackgroundImageLoader::imageReady, this, &WorkspaceBackground::applyOutcome);
}

void WorkspaceBackground::restore(const SavedWorkspace& saved)
{
    m_defaultPending = saved.image == SavedWorkspace::Image::defaultImage;
    if (saved.image != SavedWorkspace::Image::file)
        return;
    const QFileInfo file(saved.imagePath);
    if (file.isFile() && file.isReadable()) {
        m_restoredImage = BackgroundImage::fromFile(saved.imagePath);
        setImage(m_restoredImage);
        return;
    }
    qCWarning(lcWorkspace).noquote() << "The last background image is gone:" << saved.imagePath;
    emit message(AppLocalizations::current().lastImageNotFound());
    m_defaultPending = true;
    m_lostImagePath = saved.imagePath;
}

void WorkspaceBackground::writeTo(SavedWorkspace& saved) const
{
    switch (m_image.kind()) {
    case BackgroundImage::Kind::bytes:
        saved.image = SavedWorkspace::Image::defaultImage;
        break;
    case BackgroundImage::Kind::file:
        saved.image = SavedWorkspace::Image::file;
        saved.imagePath = m_image.path();
        break;
    case BackgroundImage::Kind::none:
        saved.image = m_defaultPending ? SavedWorkspace::Image::defaultImage : SavedWorkspace::Image::none;
        break;
    }
    if (!m_lostImagePath.isEmpty()) {
        saved.image = SavedWorkspace::Image::file;
        saved.imagePath = m_lostImagePath;
    }
}

void WorkspaceBackground::showDefaultIfPending()
{
    if (m_defaultPending)
        showDefault();
}

void WorkspaceBackground::showDefault()
{
    QFile asset(m_defaultImageResource);
    if (!asset.open(QIODevice::ReadOnly)) {
        qCWarning(lcImages).noquote() << "Default image not available:" << asset.errorString();
        if (!m_image.isNone())
            show(BackgroundImage());
        m_defaultPending = true;
        return;
    }
    show(BackgroundImage::fromBytes(asset.readAll()));
}

void WorkspaceBackground::setImage(const BackgroundImage& image)
{
    m_lostImagePath.clear();
    show(image);
}

void WorkspaceBackground::show(const BackgroundImage& image)
{
    m_defaultPending = false;
    if (!(image == m_restoredImage))
        m_restoredImage = BackgroundImage();
    // The same image chosen again keeps its size: its loader has read it already and reports nothing new.
    if (!(image == m_image))
        m_size.reset();
    const bool again = image == m_image;
    m_image = image;
    const quint64 outcomes = m_outcomes;
    m_loader->setImage(image);
    // An image in memory tells its size at once: the cards are laid out for it, and their texts drawn for
    // the picture they will show, while it is decoded.
    if (!m_size && m_loader->image() == image && m_loader->headerSize().isValid())
        m_size = m_loader->headerSize();
    emit changed();
    // Chosen again unchanged, an image that cannot be shown is told again: the loader has nothing new.
    if (again && outcomes == m_outcomes && m_loader->image() == image && m_loader->hasFailed())
        emit message(AppLocalizations::current().failedToLoadImage());
}

void WorkspaceBackground::applyOutcome()
{
    ++m_outcomes;
    const BackgroundImage& image = m_loader->image();
    // The last session's image that cannot be shown any more has its own message and falls back.
    const bool restored = !m_restoredImage.isNone() && image == m_restoredImage;
    setSize(image, m_loader->pixelSize());
    if (!restored && image == m_image && m_loader->hasFailed())
        emit message(AppLocalizations::current().failedToLoadImage());
}

void WorkspaceBackground::setSize(const BackgroundImage& image, QSize size)
{
    if (!(image == m_image))
        return;
    // No size: the file cannot be read (any more, when it was changed on disk and chosen again).
    const std::optional<QSize> known = size.isEmpty() ? std::nullopt : std::optional<QSize>(size);
    if (!m_restoredImage.isNone()) {
        m_restoredImage = BackgroundImage();
        if (!known) {
            // Perhaps only for a moment (a copy being written): the workspace keeps pointing at it.
            m_lostImagePath = image.path();
            qCWarning(lcWorkspace).noquote() << "The last background image cannot be read:" << image.path();
            // The loader is still reporting: the default image follows once it is done.
            emit message(AppLocalizations::current().lastImageNotFound());
            QTimer::singleShot(0, this, [this, image] {
                if (image == m_image)
                    showDefault();
            });
        }
    }
    if (known == m_size)
        return;
    m_size = known;
    emit changed();
}
