#include "background_image_loader.h"

#include "base/logging.h"

#include <QBuffer>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QImageReader>
#include <QtConcurrent>

namespace {

constexpr qsizetype cacheCapacity = 3;

QString describe(const BackgroundImage& image)
{
    return image.kind() == BackgroundImage::Kind::file ? image.path() : QStringLiteral("(encoded bytes)");
}

// A pipe or a device named like an image would block the reader forever, and a folder cannot be read:
// only a regular file (or a link to one) is opened, and only up to a size.
QString checkFile(const QString& path)
{
    const QFileInfo info(path);
    if (!info.exists())
        return QStringLiteral("file not found");
    if (!info.isFile())
        return QStringLiteral("not a regular file");
    if (info.size() > BackgroundImageLoader::maxFileBytes)
        return QStringLiteral("file too large (%1 bytes)").arg(info.size());
    return {};
}

// The size as shown: a photo taken upright records its pixels sideways and asks to be turned.
QSize shownSize(const QImageReader& reader, QSize size)
{
    if (reader.transformation() & QImageIOHandler::TransformationRotate90)
        size.transpose();
    return size;
}

// Only PNG and JPEG are read, known by their first bytes whatever the name says: Qt would otherwise pick a
// reader by content, and an SVG or a GIF named like a photo would be parsed by a reader not meant for it.
QByteArray formatOf(const QByteArray& start)
{
    if (start.startsWith(QByteArrayLiteral("\x89PNG\r\n\x1a\n")))
        return QByteArrayLiteral("png");
    if (start.startsWith(QByteArrayLiteral("\xff\xd8\xff")))
        return QByteArrayLiteral("jpeg");
    return {};
}

// The reader reads only the format it was made for, and turns a photo as it asks: the size its header gives
// is then the size shown, whether read at once or by the worker.
void readAsShown(QImageReader& reader)
{
    reader.setAutoDetectImageFormat(false);
    reader.setAutoTransform(true);
}

QString checkHeader(QImageReader& reader, QSize* size)
{
    const QSize raw = reader.size();
    if (!raw.isValid() || raw.isEmpty()) {
        const QString error = reader.errorString();
        return error.isEmpty() ? QStringLiteral("unknown image format") : error;
    }
    if (qint64(raw.width()) * raw.height() > BackgroundImageLoader::maxPixels)
        return QStringLiteral("image too large (%1 x %2 pixels)").arg(raw.width()).arg(raw.height());
    *size = shownSize(reader, raw);
    return {};
}

// The size an image in memory is shown at, as its header gives it; invalid when it is not a PNG or JPEG
// whose header can be read.
QSize headerSizeOf(QByteArray bytes)
{
    const QByteArray format = formatOf(bytes);
    if (format.isEmpty())
        return {};
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, format);
    readAsShown(reader);
    QSize shown;
    return checkHeader(reader, &shown).isEmpty() ? shown : QSize();
}

// Qt decodes a JPEG that ends early without an error, filling the missing part with grey. Walking the
// marker structure to the end-of-image marker tells a complete file from a cut one; bytes after that
// marker (trailers that phones append) do not matter.
bool isCompleteJpeg(const QByteArray& data)
{
    const auto* bytes = reinterpret_cast<const uchar*>(data.constData());
    const qsizetype size = data.size();
    if (size < 4 || bytes[0] != 0xFF || bytes[1] != 0xD8)
        return false;
    qsizetype pos = 2;
    while (pos + 1 < size) {
        if (bytes[pos] != 0xFF)
            return false;
        const uchar marker = bytes[pos + 1];
        if (marker == 0xFF) { // fill byte before a marker
            ++pos;
            continue;
        }
        if (marker == 0xD9)
            return true;
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {
            pos += 2;
            continue;
        }
        if (pos + 3 >= size)
            return false;
        const int length = (bytes[pos + 2] << 8) | bytes[pos + 3];
        if (length < 2)
            return false;
        pos += 2 + length;
        if (pos > size)
            return false;
        if (marker != 0xDA)
            continue;
        // Entropy-coded data follows a start of scan; in it 0xFF is followed by 0x00 or a restart marker.
        for (;;) {
            while (pos < size && bytes[pos] != 0xFF)
                ++pos;
            qsizetype next = pos + 1;
            while (next < size && bytes[next] == 0xFF)
                ++next;
            if (next >= size)
                return false;
            if (bytes[next] == 0x00 || (bytes[next] >= 0xD0 && bytes[next] <= 0xD7)) {
                pos = next + 1;
                continue;
            }
            pos = next - 1;
            break;
        }
    }
    return false;
}

} // namespace

BackgroundImageLoader::BackgroundImageLoader(QObject* parent) : QObject(parent) {}

BackgroundImageLoader::~BackgroundImageLoader() = default;

BackgroundImage BackgroundImageLoader::defaultImage()
{
    QFile file(QStringLiteral(":/assets/images/default_image.png"));
    if (!file.open(QIODevice::ReadOnly)) {
        qCDebug(lcImages).noquote() << "Error loading the default image:" << file.errorString();
        return {};
    }
    return BackgroundImage::fromBytes(file.readAll());
}

BackgroundImageLoader::Identity BackgroundImageLoader::identityOf(const BackgroundImage& image)
{
    Identity identity{.kind = image.kind(), .bytes = image.bytes(), .path = image.path()};
    if (image.kind() == BackgroundImage::Kind::file) {
        const QFileInfo info(image.path());
        if (info.exists()) {
            identity.fileSize = info.size();
            identity.modified = info.lastModified().toMSecsSinceEpoch();
        }
    }
    return identity;
}

void BackgroundImageLoader::setImage(const BackgroundImage& image)
{
    const Identity identity = identityOf(image);
    if (image == m_image && identity == m_identity)
        return;
    m_image = image;
    m_identity = identity;

    if (image.isNone()) {
        apply({});
        return;
    }
    if (const CacheEntry* entry = cached(identity)) {
        apply(entry->decoded);
        return;
    }

    m_pixelSize = QSize();
    m_headerSize = image.kind() == BackgroundImage::Kind::bytes ? headerSizeOf(image.bytes()) : QSize();
    m_decoded = QImage();
    m_decoding = true;
    m_failed = false;
    const bool alreadyDecoding = std::any_of(m_pending.begin(), m_pending.end(),
                                             [&](const Pending& p) { return p.identity == identity; });
    if (alreadyDecoding)
        return;

    // Even the header is read on the worker: opening a file may wait on a slow disk or a network share.
    auto* watcher = new QFutureWatcher<Decoded>(this);
    m_pending.append({identity, watcher});
    connect(watcher, &QFutureWatcherBase::finished, this,
            [this, identity, watcher] { finish(identity, watcher); });
    watcher->setFuture(QtConcurrent::run(&BackgroundImageLoader::decode, image));
}

BackgroundImageLoader::Decoded BackgroundImageLoader::decode(const BackgroundImage& image)
{
    Decoded result;
    QByteArray bytes = image.bytes();
    if (image.kind() == BackgroundImage::Kind::file) {
        result.error = checkFile(image.path());
        if (!result.error.isEmpty())
            return result;
        QFile file(image.path());
        if (!file.open(QIODevice::ReadOnly)) {
            result.error = file.errorString();
            return result;
        }
        bytes = file.read(8);
        if (formatOf(bytes).isEmpty()) {
            result.error = QStringLiteral("not a PNG or JPEG image");
            return result;
        }
        bytes += file.read(maxFileBytes - bytes.size());
    }
    const QByteArray format = formatOf(bytes);
    if (format.isEmpty()) {
        result.error = QStringLiteral("not a PNG or JPEG image");
        return result;
    }
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, format);
    readAsShown(reader);
    reader.setAllocationLimit(allocationLimitMb);
    QSize shown;
    result.error = checkHeader(reader, &shown);
    if (!result.error.isEmpty())
        return result;
    if (format == "jpeg" && !isCompleteJpeg(bytes)) {
        result.error = QStringLiteral("the JPEG data ends early");
        return result;
    }
    const QSize raw = reader.size();
    const QSize target = raw.width() > maxDecodedSide || raw.height() > maxDecodedSide
                             ? raw.scaled(maxDecodedSide, maxDecodedSide, Qt::KeepAspectRatio)
                             : raw;
    // Qt reads a PNG of 16 bits a channel at full size, 8 bytes a pixel, before it scales (and scales
    // those slowly): a 36-megapixel photo would pass the allocation limit that 8-bit ones of twice the
    // size stay under, since those are scaled line by line. Such an image is read whole under a higher
    // limit and made smaller once it has 8 bits a channel.
    const bool wide = QImage::toPixelFormat(reader.imageFormat()).bitsPerPixel() == 64;
    if (wide && target != raw) {
        const qint64 neededMb = qint64(raw.width()) * raw.height() * 8 / (1024 * 1024) + 1;
        if (neededMb > wideAllocationLimitMb) {
            result.error = QStringLiteral("image too large for 16 bits a channel (%1 x %2 pixels)")
                               .arg(raw.width())
                               .arg(raw.height());
            return result;
        }
        reader.setAllocationLimit(int(std::max<qint64>(neededMb, allocationLimitMb)));
    } else if (target != raw) {
        reader.setScaledSize(target);
    }
    QImage decoded = reader.read();
    if (decoded.isNull()) {
        result.error = reader.errorString();
        return result;
    }
    // The format QPainter draws fastest, converted here rather than on the UI thread at first paint.
    decoded.convertTo(decoded.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
    const QSize shownTarget = shownSize(reader, target);
    if (decoded.size() != shownTarget)
        decoded = decoded.scaled(shownTarget, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    result.pixelSize = shown;
    result.image = std::move(decoded);
    return result;
}

void BackgroundImageLoader::finish(const Identity& identity, QFutureWatcher<Decoded>* watcher)
{
    m_pending.removeIf([watcher](const Pending& p) { return p.watcher == watcher; });
    watcher->deleteLater();
    // A result for an image that is no longer current is dropped, not kept: it may be large.
    if (!(identity == m_identity))
        return;
    Decoded decoded = watcher->result();
    if (!decoded.error.isEmpty())
        decoded.pixelSize = QSize();
    remember(identity, decoded);
    apply(decoded);
}

void BackgroundImageLoader::apply(const Decoded& decoded)
{
    if (!decoded.error.isEmpty())
        qCDebug(lcImages).noquote() << "Error loading image" << describe(m_image) + ":" << decoded.error;
    m_pixelSize = decoded.pixelSize;
    m_headerSize = QSize();
    m_decoded = decoded.image;
    m_decoding = false;
    m_failed = !decoded.error.isEmpty();
    emit imageReady();
}

const BackgroundImageLoader::CacheEntry* BackgroundImageLoader::cached(const Identity& identity)
{
    for (qsizetype i = 0; i < m_cache.size(); ++i) {
        if (m_cache[i].identity == identity) {
            m_cache.move(i, 0);
            return &m_cache.first();
        }
    }
    return nullptr;
}

void BackgroundImageLoader::remember(const Identity& identity, const Decoded& decoded)
{
    m_cache.prepend({identity, decoded});
    while (m_cache.size() > cacheCapacity)
        m_cache.removeLast();
}
