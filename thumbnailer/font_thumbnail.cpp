/*
 * Renders a font file as a square white picture with a sample line above the family name. The
 * cheap checks on size, file, length and signature come first, and only then does the font loader
 * get the path. Both texts become separate layers, whose measured heights decide where the pair is
 * stacked. A failure on the way fills *error and returns a null image, which main takes as its
 * signal to stop before writing.
 */
#include "font_thumbnail.h"

#include "text/font_face_loader.h"
#include "text/outlined_text.h"

#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QUrl>

namespace {

constexpr QRgb ink = 0xFF202020;

std::shared_ptr<const OutlinedText::Layer> layerOf(OutlinedText& texts, const TextStyle& style,
                                                   const QString& text, double pixelSize, QSizeF box)
{
    OutlinedText::Params params;
    params.style = style;
    params.text = text;
    params.pixelSize = pixelSize;
    params.weight = style.weight;
    params.fillColor = ink;
    params.maxSize = box;
    return texts.layer(params);
}

void paintAt(QPainter& painter, const OutlinedText::Layer& layer, QPointF blockTopLeft)
{
    // The offset leads from the text block's corner to the image's corner, so callers can centre
    // by blockSize alone.
    if (!layer.image.isNull())
        painter.drawImage(blockTopLeft + layer.offset, layer.image);
}

} // namespace

bool FontThumbnail::hasFontSignature(const QByteArray& head)
{
    if (head.size() < 4)
        return false;
    const QByteArray tag = head.left(4);
    // The explicit length matters for the first tag: it starts with a zero byte, at which a plain
    // literal would end.
    return tag == QByteArray("\x00\x01\x00\x00", 4) || tag == "OTTO" || tag == "true" || tag == "typ1" ||
           tag == "ttcf" || tag == "wOFF" || tag == "wOF2";
}

QString FontThumbnail::localPath(const QString& argument)
{
    if (!argument.startsWith(QLatin1String("file:"), Qt::CaseInsensitive))
        return argument.contains(QLatin1String("://")) ? QString() : argument;
    const QUrl url(argument, QUrl::StrictMode);
    // Only the path is returned, so a URI naming another host would otherwise be read as a file on
    // this machine.
    if (!url.isValid() || !url.isLocalFile() ||
        !(url.host().isEmpty() || url.host().compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0))
        return {};
    return url.path(QUrl::FullyDecoded);
}

QImage FontThumbnail::draw(const QString& path, int size, QString* error)
{
    // The upper bound also caps the canvas at 2048 × 2048 × 4 bytes, 16 MiB. error is written
    // unchecked and must not be null.
    if (size < 1 || size > maxSize) {
        *error = QStringLiteral("the size %1 is not between 1 and %2").arg(size).arg(maxSize);
        return {};
    }
    const QFileInfo info(path);
    if (!info.isFile() || !info.isReadable()) {
        *error = QStringLiteral("%1 is no readable file").arg(path);
        return {};
    }
    // Checked before FreeType reads anything: a file too large, or one that is no font at all (a picture
    // or an archive named .ttf), costs nothing.
    if (info.size() > maxFileBytes) {
        *error = QStringLiteral("%1 is too large for a font (%2 bytes)").arg(path).arg(info.size());
        return {};
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || !hasFontSignature(file.read(4))) {
        *error = QStringLiteral("%1 is no font file").arg(path);
        return {};
    }
    file.close();
    const FontFaceLoader::Result loaded = FontFaceLoader::load(path, 0);
    if (!loaded.style) {
        *error = loaded.error;
        return {};
    }
    const TextStyle& style = *loaded.style;
    const QString family = style.declaredFamily.isEmpty() ? info.completeBaseName() : style.declaredFamily;

    OutlinedText texts(32 << 20, 16 << 20);
    // At size 100 the margin is 6, leaving a width of 88; the sample is set at 42 pixels, the name
    // at 11.
    const double margin = size * 0.06;
    const QSizeF box(size - 2 * margin, size - 2 * margin);
    const auto sample =
        layerOf(texts, style, QStringLiteral("Aa"), size * 0.42, QSizeF(box.width(), size * 0.62));
    const auto name =
        layerOf(texts, style, family, std::max(1.0, size * 0.11), QSizeF(box.width(), size * 0.3));
    // One inked layer is enough, so a font without "Aa" can still show its name.
    const bool sampleInked = sample && !sample->image.isNull();
    const bool nameInked = name && !name->image.isNull();
    if (!sampleInked && !nameInked) {
        *error = QStringLiteral("%1 draws none of \"Aa\" or its name").arg(path);
        return {};
    }

    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds uninitialised pixels.
    image.fill(Qt::white);
    QPainter painter(&image);
    const double gap = size * 0.04;
    const double sampleHeight = sampleInked ? sample->blockSize.height() : 0;
    const double nameHeight = nameInked ? name->blockSize.height() : 0;
    // At size 100, heights of 50 and 14 with the gap of 4 give a top of 16.
    double top = std::max(margin, (size - sampleHeight - gap - nameHeight) / 2);
    if (sampleInked) {
        paintAt(painter, *sample, QPointF((size - sample->blockSize.width()) / 2, top));
        top += sampleHeight + gap;
    }
    if (nameInked)
        paintAt(painter, *name, QPointF((size - name->blockSize.width()) / 2, top));
    // The painter must let go of the image before it is returned.
    painter.end();
    return image;
}
