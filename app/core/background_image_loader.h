#pragma once

#include "models/background_image.h"

#include <QImage>
#include <QList>
#include <QObject>
#include <QSize>

template <typename T>
class QFutureWatcher;

// Turns the background image into pixels for every card. Reading runs on a worker thread, the header
// included, and each image is decoded once, then kept for when it comes back. Only PNG and JPEG are
// read, known by their content. Input that cannot be shown (a missing file, a folder or pipe named like
// an image, another format under an image's name, a truncated file, a header claiming more pixels than
// memory allows) ends with no size and no image and one line in the debug log.
class BackgroundImageLoader final : public QObject {
    Q_OBJECT
public:
    // Larger images are decoded with their long side reduced to this: the widest card (600) at a pixel
    // ratio of 4 needs no more, and fewer pixels make the card copies quicker to scale.
    static constexpr int maxDecodedSide = 2400;
    // Images whose header claims more pixels are refused before decoding starts.
    static constexpr qint64 maxPixels = 150'000'000;
    // Files larger than this are refused before they are read.
    static constexpr qint64 maxFileBytes = 256LL * 1024 * 1024;
    // The most memory one decoded image may take, in megabytes (QImageReader's allocation limit).
    static constexpr int allocationLimitMb = 256;
    // The same for a large PNG of 16 bits a channel, which Qt decodes whole before making it smaller:
    // enough for 80 megapixels.
    static constexpr int wideAllocationLimitMb = 640;

    explicit BackgroundImageLoader(QObject* parent = nullptr);
    ~BackgroundImageLoader() override;

    // The picture Glyphora starts with, as encoded bytes from the application's resources.
    static BackgroundImage defaultImage();

    // Makes image the current one; nothing happens when it already is. imageReady follows once, at once
    // when the outcome is already known (no image, an image read before, successfully or not), otherwise
    // when the worker is done.
    void setImage(const BackgroundImage& image);
    const BackgroundImage& image() const { return m_image; }

    // The current image's width and height in pixels as shown (after the orientation a photo records);
    // invalid while it is read, with no image and for one that cannot be shown.
    QSize pixelSize() const { return m_pixelSize; }
    // The same, read from the header of an image whose bytes are in memory (the default picture, a dropped
    // image) as soon as it is made current, so the cards are laid out for it before it is decoded. Invalid
    // for a file until it is decoded (even its header is read on the worker); pixelSize() once decoded.
    QSize headerSize() const { return m_headerSize.isValid() ? m_headerSize : m_pixelSize; }
    bool isDecoding() const { return m_decoding; }
    // Whether a worker still reads an image, the current one or one replaced since: once none does,
    // imageReady comes only after another setImage.
    bool hasWorkPending() const { return !m_pending.isEmpty(); }
    // Whether the current image was read and cannot be shown.
    bool hasFailed() const { return m_failed; }
    // The current image, decoded; null while decoding, with no image and when it cannot be decoded.
    QImage decodedImage() const { return m_decoded; }

signals:
    // The current image's decoding is over, successful or not: read pixelSize() and decodedImage().
    void imageReady();

private:
    // What one image turned into; a refused image has an error and neither size nor pixels.
    struct Decoded {
        QSize pixelSize;
        QImage image;
        QString error;
    };
    // What makes two images the same: their bytes, or a path with the file's size and time, so an edited
    // file is decoded afresh.
    struct Identity {
        BackgroundImage::Kind kind = BackgroundImage::Kind::none;
        QByteArray bytes;
        QString path;
        qint64 fileSize = -1;
        qint64 modified = 0;
        bool operator==(const Identity&) const = default;
    };
    struct CacheEntry {
        Identity identity;
        Decoded decoded;
    };
    struct Pending {
        Identity identity;
        QFutureWatcher<Decoded>* watcher;
    };

    static Identity identityOf(const BackgroundImage& image);
    static Decoded decode(const BackgroundImage& image);
    const CacheEntry* cached(const Identity& identity);
    void remember(const Identity& identity, const Decoded& decoded);
    void finish(const Identity& identity, QFutureWatcher<Decoded>* watcher);
    void apply(const Decoded& decoded);

    BackgroundImage m_image;
    Identity m_identity;
    QSize m_pixelSize;
    QSize m_headerSize;
    QImage m_decoded;
    bool m_decoding = false;
    bool m_failed = false;
    QList<CacheEntry> m_cache; // most recent first
    QList<Pending> m_pending;
};
