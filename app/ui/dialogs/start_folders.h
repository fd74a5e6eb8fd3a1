#pragma once

#include <QString>

// Where the open dialogs start: the folder last picked from, while it exists, else Pictures for images
// and the home folder for fonts (never the folder the program was started from).
class StartFolders final {
public:
    enum class Kind { images, fonts };

    QString folder(Kind kind) const;
    // The folder of a picked file, or the picked folder itself.
    void picked(Kind kind, const QString& path);

private:
    QString m_images;
    QString m_fonts;
};
