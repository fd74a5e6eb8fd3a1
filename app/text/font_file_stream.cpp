#include "font_file_stream.h"

#include <QFile>

#include <algorithm>
#include <array>
#include <cstring>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <unistd.h>
#endif

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SYSTEM_H

namespace {

// FreeType asks for a few bytes at a time (a glyph's charstring, its entries in the indexes and subroutines
// it calls), mostly close to earlier ones in one of a few areas of the file, and every seek of a QFile is a
// system call. A few windows on the file, the least recently used refilled, serve most reads from memory;
// together they are the size of the buffer QFile would keep.
constexpr qint64 windowSize = 4 * 1024;
constexpr int windowCount = 4;

struct Window {
    QByteArray bytes;
    qint64 start = 0;
    quint64 lastUse = 0;
};

// The stream record comes first so FreeType's pointer to it is a pointer to the whole.
struct Stream {
    FT_StreamRec record{};
    // Unbuffered: the windows are its buffer.
    QFile file;
    std::array<Window, windowCount> windows;
    quint64 reads = 0;
};

unsigned long readFile(Stream& stream, qint64 offset, char* buffer, qint64 count)
{
#ifdef Q_OS_UNIX
    // One system call where a seek and a read take two: on a virtual machine each costs about as much as
    // reading the bytes.
    qint64 done = 0;
    while (done < count) {
        const ssize_t read =
            ::pread(stream.file.handle(), buffer + done, size_t(count - done), off_t(offset + done));
        if (read < 0 && errno == EINTR)
            continue;
        if (read <= 0)
            break;
        done += read;
    }
    return static_cast<unsigned long>(done);
#else
    if (!stream.file.seek(offset))
        return 0;
    const qint64 read = stream.file.read(buffer, count);
    return read > 0 ? static_cast<unsigned long>(read) : 0;
#endif
}

unsigned long readAt(FT_Stream record, unsigned long offset, unsigned char* buffer, unsigned long count)
{
    auto* stream = reinterpret_cast<Stream*>(record);
    const auto at = qint64(offset);
    if (count == 0) { // a seek reports failure with non-zero, a read with the bytes it read
#ifdef Q_OS_UNIX
        // Every read says where it reads: there is no position to move, only one to check as a seek would.
        return at >= 0 ? 0 : 1;
#else
        return stream->file.seek(at) ? 0 : 1;
#endif
    }
    const auto wanted = qint64(count);
    auto* out = reinterpret_cast<char*>(buffer);
    if (wanted > windowSize)
        return readFile(*stream, at, out, wanted);
    const auto holds = [&](const Window& window) {
        return at >= window.start && at + wanted <= window.start + window.bytes.size();
    };
    auto window = std::find_if(stream->windows.begin(), stream->windows.end(), holds);
    if (window == stream->windows.end()) {
        window = std::min_element(stream->windows.begin(), stream->windows.end(),
                                  [](const Window& a, const Window& b) { return a.lastUse < b.lastUse; });
        window->bytes.resize(windowSize);
        window->bytes.resize(qsizetype(readFile(*stream, at, window->bytes.data(), windowSize)));
        window->start = at;
    }
    window->lastUse = ++stream->reads;
    // A file cut short since it was opened gives fewer bytes, and the glyph comes out empty.
    const qint64 available = qMin(wanted, window->start + window->bytes.size() - at);
    if (available <= 0)
        return 0;
    std::memcpy(out, window->bytes.constData() + (at - window->start), size_t(available));
    return static_cast<unsigned long>(available);
}

void close(FT_Stream record)
{
    delete reinterpret_cast<Stream*>(record);
}

} // namespace

int FontFileStream::openFace(FT_LibraryRec_* library, const QString& filePath, int faceIndex,
                             FT_FaceRec_** face)
{
    auto* stream = new Stream;
    stream->file.setFileName(filePath);
    if (!library || !stream->file.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
        delete stream;
        return FT_Err_Cannot_Open_Resource;
    }
    stream->record.size = static_cast<unsigned long>(stream->file.size());
    stream->record.read = readAt;
    stream->record.close = close;
    FT_Open_Args args{};
    args.flags = FT_OPEN_STREAM;
    args.stream = &stream->record;
    // FreeType closes the stream itself, through close(), when the face is done or cannot be opened.
    return FT_Open_Face(library, &args, faceIndex, face);
}
