#!/usr/bin/python3
"""Writes the small images the Picto tests load (run from this folder; needs Pillow).

Each piece has its own colour, so a test sees which pixel of which frame landed where.
"""
from PIL import Image

KEY = (255, 0, 255)
A = (10, 200, 30)

# 10 x 10, 24 bits: pixel (x, y) = (20x + 5, 20y + 5, 77); used for tiling and clipping.
grid = Image.new("RGB", (10, 10))
for y in range(10):
    for x in range(10):
        grid.putpixel((x, y), (20 * x + 5, 20 * y + 5, 77))
grid.save("grid10.bmp")

# 5 x 3 key rows: K A A K A / (255,0,254) K black K K / all K.
rows = [[KEY, A, A, KEY, A], [(255, 0, 254), KEY, (0, 0, 0), KEY, KEY], [KEY] * 5]
keyrow = Image.new("RGB", (5, 3))
for y, row in enumerate(rows):
    for x, c in enumerate(row):
        keyrow.putpixel((x, y), c)
keyrow.save("keyrow.bmp")

# 50 x 6: five 10 x 6 frames, one solid colour each.
FRAMES = [(200, 0, 0), (0, 200, 0), (0, 0, 200), (200, 200, 0), (0, 200, 200)]
strip = Image.new("RGB", (50, 6))
for i, c in enumerate(FRAMES):
    for y in range(6):
        for x in range(10):
            strip.putpixel((10 * i + x, y), c)
strip.save("strip5.bmp")

# 4 x 2, 8 bits with a palette: index 0 is the key, 1..7 colours.
pal = Image.new("P", (4, 2))
palette = list(KEY) + [c for i in range(1, 256) for c in (i * 30 % 256, 100, 255 - i * 30 % 256)]
pal.putpalette(palette)
for i in range(8):
    pal.putpixel((i % 4, i // 4), i if i != 5 else 0)
pal.save("pal8.bmp")

# PNG: 64 x 8, left half opaque red, right half opaque blue.
s64 = Image.new("RGBA", (64, 8), (255, 0, 0, 255))
for y in range(8):
    for x in range(32, 64):
        s64.putpixel((x, y), (0, 0, 255, 255))
s64.save("strip64.png")

# PNG: 8 x 8, left half opaque green, right half fully transparent.
half = Image.new("RGBA", (8, 8), (0, 0, 0, 0))
for y in range(8):
    for x in range(4):
        half.putpixel((x, y), (0, 255, 0, 255))
half.save("halfclear.png")

# PNG: 4 x 4 opaque white.
Image.new("RGBA", (4, 4), (255, 255, 255, 255)).save("white4.png")

# PNG strip: 32 x 110, ten frames of 11 rows, frame i coloured (20i, 255 - 20i, 100).
s110 = Image.new("RGBA", (32, 110))
for i in range(10):
    for y in range(11):
        for x in range(32):
            s110.putpixel((x, 11 * i + y), (20 * i, 255 - 20 * i, 100, 255))
s110.save("strip110.png")

# GIF animation: two 6 x 4 frames (red, then blue) with delays of 10 and 20 hundredths.
f1 = Image.new("RGB", (6, 4), (255, 0, 0))
f2 = Image.new("RGB", (6, 4), (0, 0, 255))
f1.save("anim2.gif", save_all=True, append_images=[f2], duration=[100, 200], loop=0, disposal=1)

# Bytes no decoder takes for an image.
with open("garbage.bin", "wb") as f:
    f.write(b"this is not an image\n")
