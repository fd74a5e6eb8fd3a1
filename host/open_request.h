#pragma once

#include <QString>
#include <QStringList>

class FontPreviewPage;

// Files handed to the window from outside: named on the command line, by a file manager's "Open With"
// (file:// URIs, as the desktop entry's %U gives them) or by a second start. Fonts open as "Open Fonts…"
// opens them; an image among them becomes the background, as a dropped one does.
class OpenRequest final {
public:
    // Absolute local paths, in the order given; the images taken out.
    QStringList fonts;
    // The last image given, empty when there was none.
    QString image;

    // arguments: without the program path. Options (starting with "-") are skipped; URIs other than
    // file:// name nothing here and are skipped too. Relative paths are taken from the current folder.
    static OpenRequest fromArguments(const QStringList& arguments);
    // The absolute local path an argument names, or an empty string.
    static QString localPath(const QString& argument);
    // Every path, images included, as the second start hands them over.
    QStringList paths() const;
    bool isEmpty() const { return fonts.isEmpty() && image.isEmpty(); }

    void openIn(FontPreviewPage& page) const;
};
