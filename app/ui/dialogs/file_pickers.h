#pragma once

#include "start_folders.h"

#include <QObject>
#include <QPointer>

class FontPreviewPageState;
class QWidget;

// The workspace's file pickers: the background image, and font files or a folder of them to open without
// installing them. Each asks through the platform's file dialog (FileDialogs) and hands the chosen paths
// to the state; a cancel changes nothing.
class FilePickers final : public QObject {
    Q_OBJECT
public:
    // parent: the window the dialogs open over.
    FilePickers(FontPreviewPageState& state, QWidget* parent);

    void pickImage();
    void pickFonts();
    void pickFontFolder();
    static QString imageNameFilter();
    const StartFolders& startFolders() const { return m_startFolders; }

signals:
    // A failure the user must see, for the message bar.
    void message(const QString& text);

private:
    QPointer<FontPreviewPageState> m_state;
    QWidget* m_parent;
    StartFolders m_startFolders;
};
