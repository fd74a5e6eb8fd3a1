#include "font_file_stream.h"

#include <QFile>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SYSTEM_H

namespace {

// The stream record comes first so FreeType's pointer to it is a pointer to the whole.
struct Stream {
    FT_StreamRec record{};
    QFile file;
};

unsigned long readAt(FT_Stream record, unsigned long offset, unsigned char* buffer, unsigned long count)
{
    auto* stream = reinterpret_cast<Stream*>(record);
    if (!stream->file.seek(qint64(offset)))
        return count == 0 ? 1 : 0; // a seek reports failure with non-zero, a read with the bytes it read
    if (count == 0)
        return 0;
    const qint64 read = stream->file.read(reinterpret_cast<char*>(buffer), qint64(count));
    return read > 0 ? static_cast<unsigned long>(read) : 0;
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
    if (!library || !stream->file.open(QIODevice::ReadOnly)) {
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
