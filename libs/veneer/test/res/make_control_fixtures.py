#!/usr/bin/python3
"""Writes the control strips the Veneer control tests load (run from this folder; plain Python).

Strips of five frames side by side, every frame one solid colour of its own, so that a sampled
pixel tells which frame was drawn:
  button_strip.bmp   5 x (20 x 12), frames F0..F4 below;
  button_keyed.bmp   the same with the key colour 0xFF00FF in the top-left 3 x 2 corner of
                     every frame (the shape of a keyed button);
  combo_strip.bmp    5 x (10 x 8), frames C0..C4 below;
  button_over.png    100 x 12 RGBA: transparent, with an opaque white 4 x 4 square at (2, 2)
                     of every frame (the PNG drawn over a strip).
"""
import struct
import zlib

KEY = (255, 0, 255)
BUTTON = [(200, 40, 40), (40, 180, 60), (120, 120, 120), (40, 60, 200), (150, 150, 40)]
COMBO = [(220, 120, 20), (20, 120, 220), (90, 90, 90), (200, 30, 160), (60, 160, 160)]


def write_bmp(name, width, height, pixel):
    """24-bit bottom-up BMP; pixel(x, y) gives (r, g, b) with y from the top."""
    row = (width * 3 + 3) & ~3
    data = bytearray()
    for y in range(height - 1, -1, -1):
        line = bytearray()
        for x in range(width):
            r, g, b = pixel(x, y)
            line += bytes((b, g, r))
        line += bytes(row - len(line))
        data += line
    header = struct.pack("<2sIHHI", b"BM", 14 + 40 + len(data), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(data), 2835, 2835, 0, 0)
    with open(name, "wb") as f:
        f.write(header + info + data)


def write_png(name, width, height, pixel):
    """8-bit RGBA PNG; pixel(x, y) gives (r, g, b, a)."""
    raw = bytearray()
    for y in range(height):
        raw.append(0)
        for x in range(width):
            raw += bytes(pixel(x, y))

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)

    ihdr = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    with open(name, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", ihdr) + chunk(b"IDAT", zlib.compress(bytes(raw)))
                + chunk(b"IEND", b""))


write_bmp("button_strip.bmp", 100, 12, lambda x, y: BUTTON[x // 20])
write_bmp("button_keyed.bmp", 100, 12,
          lambda x, y: KEY if (x % 20) < 3 and y < 2 else BUTTON[x // 20])
write_bmp("combo_strip.bmp", 50, 8, lambda x, y: COMBO[x // 10])
write_png("button_over.png", 100, 12,
          lambda x, y: (255, 255, 255, 255) if 2 <= x % 20 < 6 and 2 <= y < 6 else (0, 0, 0, 0))
