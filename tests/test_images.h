#pragma once

// Image files built byte by byte, for inputs no image writer would make, and the log of reading them.
#include <QByteArray>
#include <QDataStream>
#include <QIODevice>
#include <QRgba64>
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

// Deflate's bits, packed from the least significant end of each byte; Huffman codes go most
// significant bit first.
class BitWriter {
public:
    void put(quint32 value, int count)
    {
        m_pending |= quint64(value) << m_count;
        m_count += count;
        for (; m_count >= 8; m_count -= 8, m_pending >>= 8)
            m_bytes.append(char(m_pending & 0xFF));
    }
    void putCode(quint32 code, int length)
    {
        quint32 reversed = 0;
        for (int i = 0; i < length; ++i)
            reversed |= ((code >> i) & 1) << (length - 1 - i);
        put(reversed, length);
    }
    // A symbol of deflate's fixed code: a byte, or 256 and above for the end and the lengths.
    void putFixed(int symbol)
    {
        if (symbol < 144)
            putCode(0x30 + symbol, 8);
        else if (symbol < 256)
            putCode(0x190 + symbol - 144, 9);
        else if (symbol < 280)
            putCode(symbol - 256, 7);
        else
            putCode(0xC0 + symbol - 280, 8);
    }
    QByteArray finish()
    {
        if (m_count > 0)
            m_bytes.append(char(m_pending & 0xFF));
        return m_bytes;
    }

private:
    QByteArray m_bytes;
    quint64 m_pending = 0;
    int m_count = 0;
};

// A PNG of one colour at 16 bits a channel, of any size, in a few megabytes made in a moment: every row
// is the colour once and then "the same as the pixel before", repeated 258 bytes at a time, so nothing
// of the picture's full size is ever held.
inline QByteArray sixteenBitPng(QSize size, QRgba64 colour)
{
    QByteArray row(1 + 6 * qsizetype(size.width()), '\0');
    row[0] = 1; // each byte is stored as the difference from the pixel to its left
    const quint16 channels[] = {colour.red(), colour.green(), colour.blue()};
    for (int i = 0; i < 3; ++i) {
        row[1 + 2 * i] = char(channels[i] >> 8);
        row[2 + 2 * i] = char(channels[i] & 0xFF);
    }

    BitWriter bits;
    bits.put(1, 1); // the last block
    bits.put(1, 2); // fixed codes
    const qsizetype zeros = row.size() - 7;
    const qsizetype literals = zeros % 258 == 0 ? 258 : zeros % 258;
    for (int y = 0; y < size.height(); ++y) {
        for (qsizetype i = 0; i < 7 + literals; ++i)
            bits.putFixed(quint8(row[i]));
        for (qsizetype i = 0; i < (zeros - literals) / 258; ++i) {
            bits.putFixed(285); // a length of 258
            bits.putCode(0, 5); // a distance of 1
        }
    }
    bits.putFixed(256);

    // The zlib checksum of the rows, one row at a time: each row moves the sums by the same amounts.
    constexpr quint64 base = 65521;
    quint64 rowSum = 0, rowWeighted = 0;
    for (qsizetype i = 0; i < row.size(); ++i) {
        rowSum += quint8(row[i]);
        rowWeighted += quint64(row.size() - i) * quint8(row[i]);
    }
    quint64 a = 1, b = 0;
    for (int y = 0; y < size.height(); ++y) {
        b = (b + quint64(row.size()) % base * a + rowWeighted) % base;
        a = (a + rowSum) % base;
    }

    QByteArray zlib("\x78\x01", 2);
    zlib += bits.finish();
    QDataStream(&zlib, QIODevice::Append) << quint32((b << 16) | a);

    QByteArray header;
    QDataStream stream(&header, QIODevice::WriteOnly);
    stream << quint32(size.width()) << quint32(size.height()) << quint8(16) << quint8(2) << quint8(0)
           << quint8(0) << quint8(0);
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + pngChunk("IHDR", header) + pngChunk("IDAT", zlib) +
           pngChunk("IEND", {});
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
