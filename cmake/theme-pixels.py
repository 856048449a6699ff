#!/usr/bin/env python3
"""theme-pixels.py <input.png> <output.tpix>

Writes an 8-bit RGB or RGBA PNG picture as the theme's pixel form, which the theme picture reader
takes without decoding: the ASCII letters "TPIX", then the width, the height and the image format
as 32-bit little-endian numbers, then the rows from the top, each pixel a 32-bit little-endian
number 0xAARRGGBB. The format is Qt's: RGB32 for a picture without alpha, each alpha 255, and
ARGB32_Premultiplied for one with, each colour premultiplied by its alpha as Qt premultiplies. So
the picture reads as the same image that Qt makes of the PNG for a pixmap."""

import importlib
import os
import struct
import sys
import zlib

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
png = importlib.import_module('store-png')

MAGIC = b'TPIX'
# The colour types taken, with their samples a pixel and the QImage::Format that Qt gives a
# pixmap of them.
FORMATS = {2: (3, 4), 6: (4, 6)}


def premultiplied_table():
    """The premultiplied value of every sample for every alpha, rounded as Qt rounds it."""
    table = []
    for alpha in range(256):
        row = bytearray(256)
        for sample in range(256):
            product = sample * alpha
            row[sample] = (product + (product >> 8) + 0x80) >> 8
        table.append(bytes(row))
    return table


def pixels(data):
    chunks = png.read_chunks(data)
    width, height, depth, colour = png.header(chunks)
    if colour not in FORMATS or depth != 8:
        raise png.Unsupported('colour type %d, %d bits: only 8-bit RGB and RGBA are taken' % (colour, depth))
    step, image_format = FORMATS[colour]
    rows = png.unfiltered(chunks)
    stride = width * step
    table = premultiplied_table()
    out = bytearray(MAGIC + struct.pack('<III', width, height, image_format))
    for row in range(height):
        start = row * (stride + 1) + 1
        line = rows[start:start + stride]
        for i in range(0, stride, step):
            red, green, blue = line[i:i + 3]
            alpha = line[i + 3] if step == 4 else 255
            scaled = table[alpha]
            out += bytes((scaled[blue], scaled[green], scaled[red], alpha))
    return bytes(out)


def main(arguments):
    if len(arguments) != 3:
        sys.exit(__doc__)
    try:
        with open(arguments[1], 'rb') as source:
            result = pixels(source.read())
    except (OSError, png.Unsupported, zlib.error) as error:
        sys.exit('%s: %s' % (arguments[1], error))
    with open(arguments[2], 'wb') as target:
        target.write(result)


if __name__ == '__main__':
    main(sys.argv)
