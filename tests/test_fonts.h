#pragma once

#include "text/outlined_text.h"

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QProcess>

// Fonts and pixel helpers shared by the drawing tests. Fonts come from the Debian packages the build
// installs (fonts-dejavu-core, fonts-ipafont-gothic, fonts-inter, fonts-inter-variable, fonts-ebgaramond,
// fonts-noto-cjk, fonts-noto-core, fonts-noto-extra, fonts-urw-base35); tests skip when one is missing.
namespace TestFonts {

// The installed file fontconfig gives for a family (and style, such as "Thin"), or empty when that family
// or style is not installed.
inline QString installedFile(const QString& family, const QString& style = {})
{
    QProcess match;
    const QString pattern = style.isEmpty() ? family : family + QStringLiteral(":style=") + style;
    match.start(QStringLiteral("fc-match"),
                {QStringLiteral("-f"), QStringLiteral("%{family}|%{style}|%{file}"), pattern});
    if (!match.waitForFinished(10000))
        return {};
    const QStringList parts = QString::fromUtf8(match.readAllStandardOutput()).split(QLatin1Char('|'));
    if (parts.size() != 3 || !parts.at(0).split(QLatin1Char(',')).contains(family) ||
        (!style.isEmpty() && !parts.at(1).split(QLatin1Char(',')).contains(style)))
        return {};
    return parts.at(2);
}

// The installed variable file fontconfig gives for a family, or empty when the family has none.
inline QString installedVariableFile(const QString& family)
{
    QProcess match;
    match.start(QStringLiteral("fc-match"),
                {QStringLiteral("-f"), QStringLiteral("%{family}|%{variable}|%{file}"),
                 family + QStringLiteral(":variable=true")});
    if (!match.waitForFinished(10000))
        return {};
    const QStringList parts = QString::fromUtf8(match.readAllStandardOutput()).split(QLatin1Char('|'));
    if (parts.size() != 3 || !parts.at(0).split(QLatin1Char(',')).contains(family) ||
        parts.at(1) != QLatin1String("True"))
        return {};
    return parts.at(2);
}

// A copy of a TrueType or OpenType file whose head table declares another units-per-em: the glyphs keep
// their coordinates, so a tiny value makes every glyph enormous. Returns false when the file has no head.
inline bool copyWithUnitsPerEm(const QString& source, const QString& target, quint16 unitsPerEm)
{
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return false;
    QByteArray bytes = in.readAll();
    const auto u16 = [&](qsizetype at) { return quint16((uchar(bytes[at]) << 8) | uchar(bytes[at + 1])); };
    const auto u32 = [&](qsizetype at) { return (quint32(u16(at)) << 16) | u16(at + 2); };
    for (int table = 0; table < u16(4); ++table) {
        const qsizetype record = 12 + 16 * table;
        if (bytes.mid(record, 4) != "head")
            continue;
        const qsizetype field = u32(record + 8) + 18;
        bytes[field] = char(unitsPerEm >> 8);
        bytes[field + 1] = char(unitsPerEm & 0xFF);
        QFile out(target);
        return out.open(QIODevice::WriteOnly) && out.write(bytes) == bytes.size();
    }
    return false;
}

// How much ink an image on white carries: the sum of every pixel's darkness.
inline qint64 ink(const QImage& image)
{
    qint64 sum = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            sum += 255 - qGray(image.pixel(x, y));
    }
    return sum;
}

inline TextStyle styleOf(const QString& file)
{
    TextStyle style;
    style.filePath = file;
    return style;
}

inline OutlinedText::Params params(const QString& file, const QString& text, double pixelSize = 40,
                                   double outlineWidth = 0, QRgb outlineColor = 0xFF000000,
                                   QRgb fillColor = 0xFF000000)
{
    return {styleOf(file), text, pixelSize, 400, fillColor, outlineWidth, outlineColor, QSizeF(1000, 500)};
}

// The layer composited onto white with the block's top-left corner at (margin, margin).
inline QImage onWhite(const OutlinedText::Layer& layer, int margin = 40)
{
    QImage canvas(QSize(qCeil(layer.blockSize.width()), qCeil(layer.blockSize.height())) +
                      QSize(2, 2) * margin,
                  QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::white);
    if (!layer.image.isNull()) {
        QPainter painter(&canvas);
        painter.drawImage(QPointF(margin, margin) + layer.offset, layer.image);
    }
    return canvas;
}

// The bounding box of every pixel that differs from the colour; empty when none does.
inline QRect inkRect(const QImage& image, QRgb ground = 0xFFFFFFFF, const QRect& within = {})
{
    const QRect area = within.isNull() ? image.rect() : within & image.rect();
    QRect ink;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (image.pixel(x, y) != ground)
                ink |= QRect(x, y, 1, 1);
        }
    }
    return ink;
}

inline int maxAlpha(const QImage& image)
{
    int alpha = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            alpha = qMax(alpha, qAlpha(image.pixel(x, y)));
    }
    return alpha;
}

// Mean and largest difference of any channel between two images of one size.
struct Difference {
    double mean = 0;
    int max = 0;
};
inline Difference difference(const QImage& a, const QImage& b)
{
    Difference result;
    if (a.size() != b.size())
        return {255, 255};
    qint64 total = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            for (int d :
                 {qRed(p) - qRed(q), qGreen(p) - qGreen(q), qBlue(p) - qBlue(q), qAlpha(p) - qAlpha(q)}) {
                total += qAbs(d);
                result.max = qMax(result.max, qAbs(d));
            }
        }
    }
    result.mean = double(total) / (4.0 * a.width() * a.height());
    return result;
}

} // namespace TestFonts
