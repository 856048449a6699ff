#!/usr/bin/env python3
"""store-png.py <input.png> <output.png>

Writes the same picture with its rows unfiltered and its pixel data stored, not deflated: the
pixels stay exactly as they are, and reading the picture costs a copy per row instead of
inflating and unfiltering it. The pictures compiled into the program are read at start-up, when
every instruction delays the first window; the few kilobytes they grow by do not matter there.
Takes non-interlaced pictures of 8 or 16 bits a sample; the chunks other than the pixel data are
kept as they are, in their order."""

import struct
import sys
import zlib

SIGNATURE = b'\x89PNG\r\n\x1a\n'
CHANNELS = {0: 1, 2: 3, 3: 1, 4: 2, 6: 4}


class Unsupported(Exception):
    pass


def read_chunks(data):
    if not data.startswith(SIGNATURE):
        raise Unsupported('not a PNG file')
    chunks = []
    pos = len(SIGNATURE)
    while pos + 12 <= len(data):
        length, = struct.unpack('>I', data[pos:pos + 4])
        kind = data[pos + 4:pos + 8]
        body = data[pos + 8:pos + 8 + length]
        if len(body) != length:
            raise Unsupported('the chunk %r is cut short' % kind)
        chunks.append((kind, body))
        pos += 12 + length
        if kind == b'IEND':
            return chunks
    raise Unsupported('no IEND chunk')


def paeth(left, up, up_left):
    estimate = left + up - up_left
    to_left, to_up, to_up_left = abs(estimate - left), abs(estimate - up), abs(estimate - up_left)
    if to_left <= to_up and to_left <= to_up_left:
        return left
    return up if to_up <= to_up_left else up_left


def unfilter(data, stride, height, step):
    """The rows of `data`, each with its filter undone, as rows of filter type none."""
    if len(data) < (stride + 1) * height:
        raise Unsupported('the pixel data is cut short')
    out = bytearray()
    previous = bytearray(stride)
    for row in range(height):
        start = row * (stride + 1)
        kind = data[start]
        line = bytearray(data[start + 1:start + 1 + stride])
        if kind > 4:
            raise Unsupported('unknown filter type %d in row %d' % (kind, row))
        for i in range(stride) if kind else ():
            left = line[i - step] if i >= step else 0
            up = previous[i]
            up_left = previous[i - step] if i >= step else 0
            predicted = (left, up, (left + up) >> 1, paeth(left, up, up_left))[kind - 1]
            line[i] = (line[i] + predicted) & 0xFF
        out += b'\0' + line
        previous = line
    return bytes(out)


def chunk(kind, body):
    crc = zlib.crc32(kind + body) & 0xFFFFFFFF
    return struct.pack('>I', len(body)) + kind + body + struct.pack('>I', crc)


def header(chunks):
    """The width, height, sample depth and colour type of the picture of `chunks`."""
    if chunks[0][0] != b'IHDR' or len(chunks[0][1]) != 13:
        raise Unsupported('no IHDR chunk first')
    width, height, depth, colour, _, _, interlace = struct.unpack('>IIBBBBB', chunks[0][1])
    if colour not in CHANNELS or depth not in (8, 16) or interlace != 0:
        raise Unsupported('colour type %d, %d bits, interlace %d' % (colour, depth, interlace))
    return width, height, depth, colour


def unfiltered(chunks):
    """The pixel data of the picture of `chunks`, its rows unfiltered, each after its filter type
    byte (none)."""
    width, height, depth, colour = header(chunks)
    step = CHANNELS[colour] * depth // 8
    return unfilter(zlib.decompress(b''.join(body for kind, body in chunks if kind == b'IDAT')),
                    width * step, height, step)


def stored(data):
    chunks = read_chunks(data)
    pixels = unfiltered(chunks)
    out = [SIGNATURE]
    placed = False
    for kind, body in chunks:
        if kind != b'IDAT':
            out.append(chunk(kind, body))
        elif not placed:
            out.append(chunk(b'IDAT', zlib.compress(pixels, 0)))
            placed = True
    return b''.join(out)


def main(arguments):
    if len(arguments) != 3:
        sys.exit(__doc__)
    try:
        with open(arguments[1], 'rb') as source:
            result = stored(source.read())
    except (OSError, Unsupported, zlib.error) as error:
        sys.exit('%s: %s' % (arguments[1], error))
    with open(arguments[2], 'wb') as target:
        target.write(result)


if __name__ == '__main__':
    main(sys.argv)
