#pragma once

#include <QTimer>
#include <QWidget>

class QDropEvent;
class QMimeData;

// Makes a screen part a drop zone for one image file or for fonts. While files are dragged over any part of
// the body, its own children included, an overlay invites the drop; when the first dropped file is a JPEG or
// PNG file (by name) on this machine it is reported as an image, else every file and folder on this machine
// is reported as fonts to open. The overlay is this widget's own view state: Qt delivers the drag only
// here, so the target shows and hides it itself and reports the change for whoever mirrors it.
class DragDropTarget final : public QWidget {
    Q_OBJECT
public:
    // Takes ownership of body and fills itself with it.
    explicit DragDropTarget(QWidget* body, QWidget* parent = nullptr);
    ~DragDropTarget() override;

    QWidget* body() const { return m_body; }
    bool isDragging() const { return m_dragging; }

    // Whether a dropped path names an image the cards can show: ".jpg", ".jpeg" or ".png", any case.
    static bool isAcceptedImagePath(const QString& path);

signals:
    void draggingChanged(bool dragging);
    void imageDropped(const QString& path);
    // The files and folders dropped when the first is no image; they may hold anything.
    void fontsDropped(const QStringList& paths);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    bool isInside(QObject* receiver) const;
    static bool carriesFiles(const QMimeData* mimeData);
    void handleDrop(QDropEvent* event);
    void setDragging(bool dragging);

    QWidget* m_body = nullptr;
    QWidget* m_overlay = nullptr;
    QTimer m_leaveTimer;
    bool m_dragging = false;
    // Whether the first file dragged is an image: the overlay invites the drop of an image, else of fonts.
    bool m_draggingImage = true;
};
