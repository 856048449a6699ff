"""The build's PNG re-encoder (cmake/store-png.py): the pixels come out exactly as they went in,
whatever filter each row had, with the rows unfiltered and the data stored; the other chunks
stay in their order; a picture it cannot take is refused with a message and no output."""

import os
import random
import struct
import subprocess
import sys
import tempfile
import unittest
import zlib

SCRIPT = os.environ['PELORIN_STORE_PNG']


def chunk(kind, body):
    return struct.pack('>I', len(body)) + kind + body + struct.pack('>I', zlib.crc32(kind + body) & 0xFFFFFFFF)


def chunks(data):
    pos, found = 8, []
    while pos < len(data):
        length, = struct.unpack('>I', data[pos:pos + 4])
        found.append((data[pos + 4:pos + 8], data[pos + 8:pos + 8 + length]))
        pos += 12 + length
    return found


def filtered(rows, step, kinds):
    """`rows` filtered row by row with the filter types of `kinds`, as an encoder writes them."""
    out, previous = bytearray(), bytes(len(rows[0]))
    for row, kind in zip(rows, kinds):
        line = bytearray([kind])
        for i, value in enumerate(row):
            left = row[i - step] if i >= step else 0
            up = previous[i]
            up_left = previous[i - step] if i >= step else 0
            estimate = left + up - up_left
            nearest = min((abs(estimate - left), 0, left), (abs(estimate - up), 1, up),
                          (abs(estimate - up_left), 2, up_left))[2]
            predicted = (0, left, up, (left + up) // 2, nearest)[kind]
            line.append((value - predicted) % 256)
        out += line
        previous = row
    return bytes(out)


def picture(rows, step, colour, depth, kinds, interlace=0, extra=()):
    width = len(rows[0]) // step
    header = struct.pack('>IIBBBBB', width, len(rows), depth, colour, 0, 0, interlace)
    data = zlib.compress(filtered(rows, step, kinds), 9)
    body = [chunk(b'IHDR', header)] + [chunk(k, b) for k, b in extra]
    # The pixel data split over two chunks, as encoders do for large pictures.
    body += [chunk(b'IDAT', data[:len(data) // 2]), chunk(b'IDAT', data[len(data) // 2:])]
    return b'\x89PNG\r\n\x1a\n' + b''.join(body) + chunk(b'tEXt', b'Comment\0after') + chunk(b'IEND', b'')


class StorePngTest(unittest.TestCase):
    def run_script(self, data):
        with tempfile.TemporaryDirectory() as folder:
            source, target = os.path.join(folder, 'in.png'), os.path.join(folder, 'out.png')
            with open(source, 'wb') as file:
                file.write(data)
            result = subprocess.run([sys.executable, SCRIPT, source, target], capture_output=True, text=True)
            written = open(target, 'rb').read() if os.path.exists(target) else None
            return result, written

    def test_pixels_survive_every_filter(self):
        generator = random.Random(7)
        # (colour type, bits a sample, bytes a pixel): grey, RGB, palette, grey and alpha, RGBA, 16-bit RGBA.
        for colour, depth, step in ((0, 8, 1), (2, 8, 3), (3, 8, 1), (4, 8, 2), (6, 8, 4), (6, 16, 8)):
            with self.subTest(colour=colour, depth=depth):
                # Few distinct values, so that deflating would shrink them.
                rows = [bytes(generator.randrange(4) * 85 for _ in range(9 * step)) for _ in range(10)]
                extra = [(b'PLTE', bytes(range(256)) * 3)] if colour == 3 else [(b'gAMA', struct.pack('>I', 45455))]
                result, written = self.run_script(picture(rows, step, colour, depth, [0, 1, 2, 3, 4] * 2, extra=extra))
                self.assertEqual(result.returncode, 0, result.stderr)
                found = chunks(written)
                self.assertEqual([kind for kind, _ in found],
                                 [b'IHDR', extra[0][0], b'IDAT', b'tEXt', b'IEND'])
                self.assertEqual(found[1][1], extra[0][1])
                idat = found[2][1]
                self.assertEqual(zlib.decompress(idat), b''.join(b'\0' + row for row in rows))
                # Stored: the stream is the rows with the zlib header, a block header or two and
                # the checksum around them.
                self.assertIn(len(idat) - sum(len(row) + 1 for row in rows), range(11, 32))

    def test_refuses_what_it_cannot_take(self):
        rows = [bytes(12)] * 4
        cases = {
            'interlaced': picture(rows, 4, 6, 8, [0] * 4, interlace=1),
            'four bits a sample': picture(rows, 4, 0, 4, [0] * 4),
            'not a picture': b'<svg/>',
            'cut short': picture(rows, 4, 6, 8, [0] * 4)[:40],
        }
        for name, data in cases.items():
            with self.subTest(name):
                result, written = self.run_script(data)
                self.assertNotEqual(result.returncode, 0)
                self.assertIn('in.png: ', result.stderr)
                self.assertIsNone(written)


if __name__ == '__main__':
    unittest.main()
