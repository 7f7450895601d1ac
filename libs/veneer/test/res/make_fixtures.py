#!/usr/bin/python3
"""Writes the frame pieces the Veneer tests load (run from this folder; needs Pillow).

Eight pieces of distinct colours and sizes, as 24-bit bitmaps and as RGBA PNGs. The edge pieces
carry a marker in their first column (top and bottom edges) or first row (left and right
edges), so a test sees where each tile starts. The bitmap TR corner holds the key colour in its
top-left pixel; the PNG BR corner is half transparent.
"""
from PIL import Image

KEY = (255, 0, 255)
MARK = (250, 250, 20)
PIECES = {
    #       size     body colour
    "tl": ((5, 6), (200, 30, 30)),
    "tm": ((3, 6), (30, 160, 40)),
    "tr": ((4, 6), (40, 40, 210)),
    "ml": ((3, 2), (120, 60, 10)),
    "mr": ((2, 3), (10, 120, 130)),
    "bl": ((5, 4), (150, 20, 150)),
    "bm": ((3, 4), (90, 90, 90)),
    "br": ((4, 4), (20, 200, 200)),
}


def piece(kind, alpha_body=255):
    (w, h), body = PIECES[kind]
    img = Image.new("RGBA", (w, h), body + (alpha_body,))
    if kind in ("tm", "bm"):
        for y in range(h):
            img.putpixel((0, y), MARK + (255,))
    if kind in ("ml", "mr"):
        for x in range(w):
            img.putpixel((x, 0), MARK + (255,))
    return img


for kind in PIECES:
    bmp = piece(kind).convert("RGB")
    if kind == "tr":
        bmp.putpixel((0, 0), KEY)
    bmp.save("frame_%s.bmp" % kind)
    piece(kind, 128 if kind == "br" else 255).save("frame_%s.png" % kind)
