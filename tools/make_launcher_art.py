#!/usr/bin/env python3
"""Draws the launcher's window icon and banner bitmap.

    tools/make_launcher_art.py [OUTPUT_DIR]      (default: launcher/res)

Writes vorlo.ico (16, 24, 32, 48 and 256 pixels) and banner.bmp (380 x 92 pixels, 24 bits).
The banner is stretched over the whole client area of the progress window, with the status
text, the progress bar and the buttons drawn on top of it, so it is mostly the window's plain
background colour: the status text control paints that colour behind its text, and the
decoration stays where no control sits (the right edge and the bottom-left corner).

Needs Pillow (Debian: python3-pil). The images are committed; run this only to change them.
"""
import io
import os
import struct
import sys

from PIL import Image, ImageDraw, ImageFont

BACKGROUND = (180, 221, 255)
TEXT = (15, 55, 91)
BAR = (36, 120, 195)
FONT_CANDIDATES = [
    "/usr/share/fonts/truetype/arphic/uming.ttc",
    "/usr/share/fonts/truetype/wqy/wqy-zenhei.ttc",
    "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc",
]


def load_font(size):
    for path in FONT_CANDIDATES:
        if os.path.exists(path):
            return ImageFont.truetype(path, size)
    return ImageFont.load_default()


def suit_shapes(draw, kind, cx, cy, r, fill):
    """Draws one card suit centred at (cx, cy) with radius r."""
    if kind == "heart":
        draw.ellipse([cx - r, cy - r * 0.8, cx, cy + r * 0.2], fill=fill)
        draw.ellipse([cx, cy - r * 0.8, cx + r, cy + r * 0.2], fill=fill)
        draw.polygon([(cx - r * 0.97, cy - r * 0.15), (cx + r * 0.97, cy - r * 0.15), (cx, cy + r)],
                     fill=fill)
    elif kind == "diamond":
        draw.polygon([(cx, cy - r), (cx + r * 0.7, cy), (cx, cy + r), (cx - r * 0.7, cy)], fill=fill)
    elif kind == "spade":
        draw.ellipse([cx - r, cy - r * 0.2, cx, cy + r * 0.6], fill=fill)
        draw.ellipse([cx, cy - r * 0.2, cx + r, cy + r * 0.6], fill=fill)
        draw.polygon([(cx - r * 0.97, cy + r * 0.3), (cx + r * 0.97, cy + r * 0.3), (cx, cy - r)],
                     fill=fill)
        draw.polygon([(cx, cy + r * 0.2), (cx - r * 0.35, cy + r), (cx + r * 0.35, cy + r)], fill=fill)
    elif kind == "club":
        s = r * 0.48
        draw.ellipse([cx - s, cy - r, cx + s, cy - r + 2 * s], fill=fill)
        draw.ellipse([cx - r, cy - s * 0.6, cx - r + 2 * s, cy + s * 1.4], fill=fill)
        draw.ellipse([cx + r - 2 * s, cy - s * 0.6, cx + r, cy + s * 1.4], fill=fill)
        draw.polygon([(cx, cy), (cx - r * 0.35, cy + r), (cx + r * 0.35, cy + r)], fill=fill)


def make_banner(path):
    width, height = 380, 92
    image = Image.new("RGB", (width, height), BACKGROUND)
    draw = ImageDraw.Draw(image)
    # A faint band along the bottom and a thin line above it frame the button row.
    for y in range(height - 6, height):
        t = (y - (height - 6)) / 6.0
        colour = tuple(int(BACKGROUND[i] + (BAR[i] - BACKGROUND[i]) * 0.35 * t) for i in range(3))
        draw.line([(0, y), (width, y)], fill=colour)
    # Card suits along the right edge, just darker than the background.
    faint = (160, 204, 244)
    for i, kind in enumerate(["spade", "heart", "club", "diamond"]):
        suit_shapes(draw, kind, width - 10, 8 + i * 18, 6, faint)
    # The centre's name in the free corner left of the buttons.
    font = load_font(15)
    draw.text((19, 68), "Vorlo游戏中心", font=font, fill=TEXT)
    image.save(path, format="BMP")


def make_icon(path):
    size = 256
    image = Image.new("RGBA", (size, size), (0, 0, 0, 0))
    draw = ImageDraw.Draw(image)
    draw.rounded_rectangle([8, 8, size - 8, size - 8], radius=48, fill=BAR + (255,))
    # A white card, slightly turned, with a red heart.
    card = Image.new("RGBA", (120, 164), (0, 0, 0, 0))
    card_draw = ImageDraw.Draw(card)
    card_draw.rounded_rectangle([0, 0, 119, 163], radius=14, fill=(255, 255, 255, 255),
                                outline=TEXT + (255,), width=4)
    suit_shapes(card_draw, "heart", 60, 80, 34, (214, 40, 52, 255))
    card = card.rotate(-12, resample=Image.BICUBIC, expand=True)
    image.alpha_composite(card, ((size - card.width) // 2, (size - card.height) // 2))
    write_ico(path, image, [16, 24, 32, 48, 256])


def bmp_icon_entry(image):
    """One icon image in the classic form: BITMAPINFOHEADER, bottom-up BGRA rows, AND mask."""
    w, h = image.size
    header = struct.pack("<IiiHHIIiiII", 40, w, h * 2, 1, 32, 0, 0, 0, 0, 0, 0)
    pixels = image.load()
    xor = bytearray()
    for y in range(h - 1, -1, -1):
        for x in range(w):
            r, g, b, a = pixels[x, y]
            xor += bytes((b, g, r, a))
    mask_row = ((w + 31) // 32) * 4
    mask = bytearray()
    for y in range(h - 1, -1, -1):
        row = bytearray(mask_row)
        for x in range(w):
            if pixels[x, y][3] == 0:
                row[x // 8] |= 0x80 >> (x % 8)
        mask += row
    return header + bytes(xor) + bytes(mask)


def write_ico(path, image, sizes):
    """Small sizes as bitmaps (every icon loader reads them), 256 pixels as PNG."""
    blobs = []
    for size in sizes:
        scaled = image.resize((size, size), Image.LANCZOS)
        if size >= 256:
            buffer = io.BytesIO()
            scaled.save(buffer, format="PNG")
            blobs.append((size, buffer.getvalue()))
        else:
            blobs.append((size, bmp_icon_entry(scaled)))
    out = bytearray(struct.pack("<HHH", 0, 1, len(blobs)))
    offset = 6 + 16 * len(blobs)
    for size, blob in blobs:
        dim = 0 if size >= 256 else size
        out += struct.pack("<BBBBHHII", dim, dim, 0, 0, 1, 32, len(blob), offset)
        offset += len(blob)
    for _, blob in blobs:
        out += blob
    with open(path, "wb") as f:
        f.write(out)


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(
        os.path.dirname(os.path.abspath(__file__)), "..", "launcher", "res")
    os.makedirs(out, exist_ok=True)
    make_banner(os.path.join(out, "banner.bmp"))
    make_icon(os.path.join(out, "vorlo.ico"))
    print("wrote", os.path.join(out, "banner.bmp"), "and", os.path.join(out, "vorlo.ico"))


if __name__ == "__main__":
    main()
