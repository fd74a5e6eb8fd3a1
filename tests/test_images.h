#pragma once

// Image files built byte by byte, for inputs no image writer would make, and the log of reading them.
#include <QByteArray>
#include <QDataStream>
#include <QIODevice>
#include <QStringList>
#include <QtGlobal>

namespace TestImages {

inline quint32 crc32(const QByteArray& data)
{
    quint32 crc = 0xFFFFFFFF;
    for (char byte : data) {
        crc ^= quint8(byte);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320 & (0u - (crc & 1)));
    }
    return ~crc;
}

inline QByteArray pngChunk(const QByteArray& type, const QByteArray& data)
{
    QByteArray chunk;
    QDataStream stream(&chunk, QIODevice::WriteOnly);
    stream << quint32(data.size());
    stream.writeRawData(type.constData(), int(type.size()));
    stream.writeRawData(data.constData(), int(data.size()));
    stream << crc32(type + data);
    return chunk;
}

// A well-formed PNG whose header claims a picture far beyond any memory.
inline QByteArray pngClaiming(quint32 width, quint32 height)
{
    QByteArray header;
    QDataStream stream(&header, QIODevice::WriteOnly);
    stream << width << height << quint8(8) << quint8(6) << quint8(0) << quint8(0) << quint8(0);
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + pngChunk("IHDR", header) +
           pngChunk("IDAT", qCompress(QByteArray(4096, 0)).mid(4)) + pngChunk("IEND", {});
}

// The image loader's debug log lines, gathered while recordImageMessages is the message handler; other
// messages go on to the handler it replaced.
inline QStringList imageLog;
inline QtMessageHandler previousHandler = nullptr;

inline void recordImageMessages(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (context.category && QLatin1String(context.category) == QLatin1String("glyphora.images"))
        imageLog.append(message);
    else
        previousHandler(type, context, message);
}

} // namespace TestImages
