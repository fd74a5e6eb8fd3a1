#pragma once

#include <QString>
#include <QStringList>
#include <Qt>

class CardExporter;
class QImage;
class QMimeData;
class QWidget;

// A card dragged out of the window by its header: to a file manager it drops a PNG file named after the
// family, to an image editor or a chat window the same picture as image data; with Ctrl held, the font file
// itself.
class CardDrag final {
public:
    // The drag's contents. The picture is written as folder/FAMILY.png first (file managers copy the file
    // when it is dropped). Null, with *error set, when that file cannot be written or there is nothing to
    // carry. Beside it, for the window's own collections, the families dragged: these, or the one.
    static QMimeData* mimeData(const QImage& picture, const QString& family, const QString& fontFile,
                               bool fontItself, const QString& folder, QString* error,
                               const QStringList& families = {});
    // Where the dragged pictures are written: a folder of the user's cache.
    static QString folder();
    // Runs the drag of the family's card from source, carrying families (the ticked cards) for the
    // window's collections; returns once it is dropped or abandoned.
    static void start(CardExporter& exporter, QWidget* source, const QString& family,
                      Qt::KeyboardModifiers modifiers, const QStringList& families = {});
};
