#!/usr/bin/python3
"""Writes the tiny image files the CImage tests load (run from this folder; needs Pillow).

Every pixel has its own colour, so a test can tell rows, columns and orientation apart.
"""
from PIL import Image

# 4 x 3, 24 bits: rows red, green, blue shades; column x adds 10 * x to the other channels.
rgb = Image.new("RGB", (4, 3))
for y, base in enumerate([(200, 0, 0), (0, 200, 0), (0, 0, 200)]):
    for x in range(4):
        rgb.putpixel((x, y), tuple(c if c else 10 * x for c in base))
rgb.save("rgb24.bmp")
rgb.save("rgb.png")

# 4 x 2, 8 bits with a palette: index = 4 * y + x, entry i = (i * 30, 255 - i * 30, i).
pal = Image.new("P", (4, 2))
palette = []
for i in range(256):
    palette += [min(i * 30, 255), max(255 - i * 30, 0), i]
pal.putpalette(palette)
for y in range(2):
    for x in range(4):
        pal.putpixel((x, y), 4 * y + x)
pal.save("pal8.bmp")
pal.save("pal8.gif")

# 4 x 2 with alpha: top row opaque red, half green, quarter blue, clear white; bottom row
# opaque (10, 20, 30) and three more alphas.
rgba = Image.new("RGBA", (4, 2))
rgba.putpixel((0, 0), (255, 0, 0, 255))
rgba.putpixel((1, 0), (0, 255, 0, 128))
rgba.putpixel((2, 0), (0, 0, 255, 64))
rgba.putpixel((3, 0), (255, 255, 255, 0))
rgba.putpixel((0, 1), (10, 20, 30, 255))
rgba.putpixel((1, 1), (40, 50, 60, 200))
rgba.putpixel((2, 1), (70, 80, 90, 100))
rgba.putpixel((3, 1), (100, 110, 120, 1))
rgba.save("alpha.png")

with open("garbage.png", "wb") as f:
    f.write(b"\x89PNG\r\n\x1a\n" + b"not really an image" * 4)
