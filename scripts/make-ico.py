#!/usr/bin/env python3
"""Writes a Windows .ico from 8-bit RGBA PNGs: 256 x 256 kept as PNG, smaller sizes as 32-bit bitmaps
(what every Windows version reads). Usage: make-ico.py out.ico size16.png size32.png ..."""
import struct
import sys
import zlib


def read_png(path):
    data = open(path, 'rb').read()
    assert data[:8] == b'\x89PNG\r\n\x1a\n', path
    pos, idat = 8, b''
    while pos < len(data):
        length, kind = struct.unpack('>I4s', data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b'IHDR':
            width, height, depth, colour, _, _, interlace = struct.unpack('>IIBBBBB', body)
            assert depth == 8 and colour == 6 and interlace == 0, f'{path}: not 8-bit RGBA'
        elif kind == b'IDAT':
            idat += body
        pos += 12 + length
    raw, stride, rows, prev = zlib.decompress(idat), width * 4, [], bytearray(width * 4)
    for y in range(height):
        kind, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - 4] if i >= 4 else 0
            b = prev[i]
            c = prev[i - 4] if i >= 4 else 0
            if kind == 1:
                line[i] = (line[i] + a) & 255
            elif kind == 2:
                line[i] = (line[i] + b) & 255
            elif kind == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(bytes(line))
        prev = line
    return width, height, rows, data


def bitmap(width, height, rows):
    header = struct.pack('<IiiHHIIiiII', 40, width, height * 2, 1, 32, 0, 0, 0, 0, 0, 0)
    pixels = b''.join(bytes(row[i + k] for i in range(0, len(row), 4) for k in (2, 1, 0, 3))
                      for row in reversed(rows))
    mask = bytes(((width + 31) // 32) * 4 * height)  # transparency comes from the alpha channel
    return header + pixels + mask


def main(out, pngs):
    images = []
    for path in pngs:
        width, height, rows, data = read_png(path)
        images.append((width, height, data if width >= 256 else bitmap(width, height, rows)))
    offset = 6 + 16 * len(images)
    directory, blobs = struct.pack('<HHH', 0, 1, len(images)), b''
    for width, height, blob in images:
        directory += struct.pack('<BBBBHHII', width % 256, height % 256, 0, 0, 1, 32, len(blob), offset)
        offset += len(blob)
        blobs += blob
    open(out, 'wb').write(directory + blobs)


if __name__ == '__main__':
    main(sys.argv[1], sys.argv[2:])
