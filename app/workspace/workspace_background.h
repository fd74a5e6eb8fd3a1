#pragma once

#include "core/workspace_store.h"
#include "models/background_image.h"

#include <QObject>
#include <QSize>
#include <QString>

#include <optional>

class BackgroundImageLoader;

// The image behind every card: which one is shown, its pixel size once known, the default image, and the
// last session's image until it is known to be readable.
class WorkspaceBackground final : public QObject {
    Q_OBJECT
public:
    // loader: none, one of its own.
    WorkspaceBackground(BackgroundImageLoader* loader, QString defaultImageResource,
                        QObject* parent = nullptr);

    const BackgroundImage& image() const { return m_image; }
    std::optional<QSize> size() const { return m_size; }
    BackgroundImageLoader* loader() const { return m_loader; }

    // The image of a saved workspace; a file that is gone is told, and the default image follows.
    void restore(const SavedWorkspace& saved);
    // The image's part of what is saved.
    void writeTo(SavedWorkspace& saved) const;
    // The image the user chose (none: no image).
    void setImage(const BackgroundImage& image);
    // The pixel size of an image once its header is read, invalid when it cannot be read; ignored when
    // that image is no longer current.
    void setSize(const BackgroundImage& image, QSize size);
    // The default image is wanted but not shown yet: it comes after the first frame.
    void showDefaultIfPending();
    void showDefault();
    // The last session's image that could not be shown is no longer tried at the next start.
    void forgetLostImage() { m_lostImagePath.clear(); }

signals:
    // The image or its size.
    void changed();
    // A failure the user must see, for the message bar.
    void message(const QString& text);

private:
    // Shows the image without forgetting a last session's image that could not be shown.
    void show(const BackgroundImage& image);
    // The loader is done with the current image: its size, or the news that it cannot be shown.
    void applyOutcome();

    QString m_defaultImageResource;
    BackgroundImageLoader* m_loader;
    BackgroundImage m_image;
    std::optional<QSize> m_size;
    quint64 m_outcomes = 0; // how often the image loader has reported
    bool m_defaultPending = false;
    // The file image the last start restored, until it is known to be readable.
    BackgroundImage m_restoredImage;
    // The last session's image file that could not be shown at this start (gone for now, a copy still being
    // written): the saved workspace keeps naming it, so the next start tries it again, until the user
    // chooses another image.
    QString m_lostImagePath;
};
