/*
 * Turns a family's card into a drag that other programs and the window's own collections can both
 * read. start() draws the picture unless Ctrl asks for the font file, has mimeData() pack the
 * contents, and runs the drag; without contents no drag begins and the reason goes to the debug
 * log. mimeData() writes the picture to disk before it builds the file URL, since the URL must
 * name a file that exists when it is dropped.
 */
#include "card_drag.h"

#include "base/logging.h"
#include "card_exporter.h"
#include "models/card_drag_format.h"
#include "picture_writer.h"

#include <QBuffer>
#include <QDir>
#include <QDrag>
#include <QImage>
#include <QMimeData>
#include <QStandardPaths>
#include <QUrl>
#include <QWidget>

QMimeData* CardDrag::mimeData(const QImage& picture, const QString& family, const QString& fontFile,
                              bool fontItself, const QString& folder, QString* error,
                              const QStringList& families)
{
    // The unique_ptr frees the half-filled data on each early return; release() hands it to the
    // caller, who must pass it on to a QDrag or delete it.
    auto data = std::make_unique<QMimeData>();
    data->setData(cardDragFormat(), family.toUtf8());
    data->setData(cardFamiliesFormat(),
                  encodeCardFamilies(families.isEmpty() ? QStringList{family} : families));
    if (fontItself) {
        if (fontFile.isEmpty()) {
            *error = QStringLiteral("no font file for %1").arg(family);
            return nullptr;
        }
        data->setUrls({QUrl::fromLocalFile(fontFile)});
        return data.release();
    }
    if (picture.isNull()) {
        *error = QStringLiteral("no picture for %1").arg(family);
        return nullptr;
    }
    if (!QDir().mkpath(folder)) {
        *error = QStringLiteral("cannot make %1").arg(folder);
        return nullptr;
    }
    const QString path = QDir(folder).filePath(PictureWriter::safeFileName(family) + QStringLiteral(".png"));
    if (!PictureWriter::write(picture, path, error))
        return nullptr;
    data->setUrls({QUrl::fromLocalFile(path)});
    // application/x-qt-image, which Qt offers other programs as every image format it writes, and PNG
    // bytes for those that read the type directly.
    data->setImageData(picture);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    data->setData(QStringLiteral("image/png"), png);
    return data.release();
}

QString CardDrag::folder()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::CacheLocation))
        .filePath(QStringLiteral("dragged"));
}

void CardDrag::start(CardExporter& exporter, QWidget* source, const QString& family,
                     Qt::KeyboardModifiers modifiers, const QStringList& families)
{
    if (!exporter.canExport(family))
        return;
    const bool fontItself = modifiers.testFlag(Qt::ControlModifier);
    // With Ctrl the picture stays null, so nothing is drawn and the drag gets no thumbnail.
    const QImage picture = fontItself ? QImage() : exporter.dragPicture(family);
    QString error;
    QMimeData* data =
        mimeData(picture, family, exporter.fontFile(family), fontItself, folder(), &error, families);
    if (!data) {
        qCDebug(lcWorkspace).noquote() << "The card of" << family << "cannot be dragged out:" << error;
        return;
    }
    auto* drag = new QDrag(source);
    // The drag owns data from here on.
    drag->setMimeData(data);
    // The thumbnail is at most 160 wide: a picture of 800 × 400 shrinks to 160 × 80, one 120 wide
    // keeps its size.
    if (!picture.isNull())
        drag->setPixmap(QPixmap::fromImage(
            picture.scaledToWidth(std::min(picture.width(), 160), Qt::SmoothTransformation)));
    drag->exec(Qt::CopyAction);
}
