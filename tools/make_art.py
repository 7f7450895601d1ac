#!/usr/bin/python3
"""Draws the suite's skin and avatar images from parameters.

    tools/make_art.py [--out ROOT] [SET ...]     (ROOT defaults to the repository; sets: all)

Sets and where they go:
    visage   libs/visage/res/   the user faces, level badges and big faces (PNG, RGBA)
    veneer   libs/veneer/res/   the skinned controls: frame pieces, button, title-button,
                                combo-button and check strips, header pieces, scroll-bar
                                pieces (BMP, 24 bits), the window frame pieces (PNG, RGBA)
                                and the link cursor (.cur)

Rules every image follows:
  * Sizes and frame layouts are those the drawing code relies on; each image is drawn from the
    parameters in the tables below, so a size changes in one place.
  * Images that the skin recolours (their hue is replaced by the skin's) are drawn in hue 203
    with neutral greys and white only; images drawn as they are may use other hues.
  * The key colour 0xFF00FF appears only in bitmaps that are drawn keyed or shaped by it (the
    default button strip, whose rounded corners are cut out that way); PNG images use alpha.
  * Bitmaps are 24-bit BMP (exact colours, so the key survives); PNGs are 32-bit RGBA.
  * State strips hold equal frames side by side: 0 normal, 1 pressed, 2 (title buttons: hover),
    3 hover, 4 disabled.

Needs Pillow (Debian: python3-pil). The images are committed; run this only to change them.
"""
import argparse
import colorsys
import os
import struct
import sys

from PIL import Image, ImageDraw

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
KEY = (255, 0, 255)
SKIN_HUE = 203


def skin(saturation, brightness):
    """A colour of the skin hue (203 degrees) with HSB saturation and brightness in 0..1."""
    r, g, b = colorsys.hsv_to_rgb(SKIN_HUE / 360.0, saturation, brightness)
    return (round(r * 255), round(g * 255), round(b * 255))


def grey(v):
    return (v, v, v)


def mix(a, b, t):
    return tuple(round(x + (y - x) * t) for x, y in zip(a, b))


# The palette of recoloured images: hue 203 shades and greys.
CAPTION = skin(0.75, 0.55)       # dark band of the window caption
CAPTION_LIGHT = skin(0.55, 0.78)
FACE = skin(0.08, 0.97)          # light body of controls
FACE_HOVER = skin(0.18, 1.0)
FACE_PRESSED = skin(0.30, 0.85)
EDGE = skin(0.45, 0.55)          # borders
EDGE_LIGHT = skin(0.25, 0.80)
DISABLED_FACE = grey(228)
DISABLED_EDGE = grey(170)
GLYPH = grey(255)
GLYPH_DARK = skin(0.70, 0.35)


def vertical_gradient(img, box, top, bottom):
    draw = ImageDraw.Draw(img)
    x0, y0, x1, y1 = box
    h = max(1, y1 - y0)
    for y in range(y0, y1):
        t = (y - y0) / max(1, h - 1)
        draw.line([(x0, y), (x1 - 1, y)], fill=mix(top, bottom, t))


def horizontal_gradient(img, box, left, right):
    draw = ImageDraw.Draw(img)
    x0, y0, x1, y1 = box
    w = max(1, x1 - x0)
    for x in range(x0, x1):
        t = (x - x0) / max(1, w - 1)
        draw.line([(x, y0), (x, y1 - 1)], fill=mix(left, right, t))


def strip(frames, width, height, draw_frame, background=KEY, mode="RGB"):
    """Five (or n) equal frames side by side; draw_frame(img, x0, state) draws one."""
    img = Image.new(mode, (width * frames, height), background)
    for state in range(frames):
        draw_frame(img, state * width, state)
    return img


# ---------------------------------------------------------------------------------------------
# Visage: faces, level badges, big faces. Drawn as they are (not recoloured).

FACE_COLOURS = {
    0: {"skin": (246, 214, 186), "hair": (70, 52, 40), "shirt": (52, 120, 196)},   # gender 0
    1: {"skin": (250, 220, 200), "hair": (120, 60, 40), "shirt": (214, 86, 140)},  # gender 1
}


def draw_face(draw, box, colours, long_hair, faded=False):
    x0, y0, x1, y1 = box
    w, h = x1 - x0, y1 - y0

    def c(rgb):
        return mix(rgb, grey(200), 0.65) + (255,) if faded else rgb + (255,)

    # Shoulders and shirt.
    draw.ellipse([x0 + w * 0.08, y0 + h * 0.68, x1 - w * 0.08, y1 + h * 0.45], fill=c(colours["shirt"]))
    # Hair behind the head.
    if long_hair:
        draw.rounded_rectangle([x0 + w * 0.2, y0 + h * 0.14, x1 - w * 0.2, y0 + h * 0.78],
                               radius=w * 0.18, fill=c(colours["hair"]))
    # Head.
    draw.ellipse([x0 + w * 0.27, y0 + h * 0.18, x1 - w * 0.27, y0 + h * 0.70], fill=c(colours["skin"]))
    # Hair on top.
    draw.chord([x0 + w * 0.25, y0 + h * 0.12, x1 - w * 0.25, y0 + h * 0.58], 180, 360,
               fill=c(colours["hair"]))
    # Eyes and mouth.
    ey = y0 + h * 0.45
    r = max(1, w * 0.035)
    for ex in (x0 + w * 0.41, x1 - w * 0.41):
        draw.ellipse([ex - r, ey - r, ex + r, ey + r], fill=c((40, 40, 40)))
    draw.arc([x0 + w * 0.42, y0 + h * 0.48, x1 - w * 0.42, y0 + h * 0.62], 20, 160,
             fill=c((160, 60, 60)), width=max(1, round(w * 0.03)))


def visage_face_image():
    """USER_FACE_IMAGE, 63 x 64: 32 x 32 cells, column 0 gender 0, column 1 gender 1 (one pixel
    short); row 0 is what the face control draws, row 1 the same faces faded."""
    img = Image.new("RGBA", (63, 64), (0, 0, 0, 0))
    draw = ImageDraw.Draw(img)
    for row in range(2):
        for col in range(2):
            x0, y0 = col * 32, row * 32
            box = (x0, y0, min(x0 + 32, 63), y0 + 32)
            draw.rounded_rectangle([box[0] + 1, box[1] + 1, box[2] - 2, box[3] - 2], radius=5,
                                   fill=(236, 242, 248, 255), outline=(150, 170, 190, 255))
            draw_face(draw, (box[0] + 1, box[1] + 2, box[2] - 1, box[3] - 1), FACE_COLOURS[col],
                      long_hair=(col == 1), faded=(row == 1))
    return img


def visage_level_image():
    """USER_FACE_LEVEL_IMAGE, 384 x 64: 12 columns x 2 rows of 32 x 32 badges; column = level
    (the last one for every higher level), row 0 for gender 0, row 1 for gender 1."""
    img = Image.new("RGBA", (384, 64), (0, 0, 0, 0))
    draw = ImageDraw.Draw(img)
    tiers = [(176, 120, 70), (170, 176, 186), (232, 186, 40), (90, 190, 220)]   # bronze .. diamond
    for row in range(2):
        for col in range(12):
            x0, y0 = col * 32, row * 32
            tier = tiers[col // 3]
            ring = (52, 120, 196) if row == 0 else (214, 86, 140)
            draw.ellipse([x0 + 3, y0 + 3, x0 + 28, y0 + 28], fill=ring + (255,))
            draw.ellipse([x0 + 6, y0 + 6, x0 + 25, y0 + 25], fill=tier + (255,))
            # One to three pips for the step within the tier.
            pips = col % 3 + 1
            for p in range(pips):
                cx = x0 + 16 + (p - (pips - 1) / 2) * 6
                draw.ellipse([cx - 2, y0 + 14, cx + 2, y0 + 18], fill=(255, 255, 255, 255))
    return img


def visage_big_image():
    """USER_FACE_BIG_IMAGE, 200 x 150: two big faces of 100 x 150, left gender 0, right 1."""
    img = Image.new("RGBA", (200, 150), (0, 0, 0, 0))
    draw = ImageDraw.Draw(img)
    for col in range(2):
        x0 = col * 100
        vertical_gradient(img, (x0 + 2, 2, x0 + 98, 148), (236, 242, 248), (200, 214, 230))
        draw.rectangle([x0 + 2, 2, x0 + 97, 147], outline=(150, 170, 190, 255))
        draw_face(draw, (x0 + 4, 22, x0 + 96, 148), FACE_COLOURS[col], long_hair=(col == 1))
    return img


# ---------------------------------------------------------------------------------------------
# Veneer: skinned controls.

def veneer_frame_piece(kind):
    """The default bitmap frame (recoloured): 8 x 8 corners and 8-pixel edges."""
    img = Image.new("RGB", (8, 8), FACE)
    draw = ImageDraw.Draw(img)
    if kind in ("TM", "BM"):
        y = 0 if kind == "TM" else 7
        draw.line([(0, y), (7, y)], fill=EDGE)
        draw.line([(0, 1 if kind == "TM" else 6), (7, 1 if kind == "TM" else 6)], fill=EDGE_LIGHT)
    elif kind in ("ML", "MR"):
        x = 0 if kind == "ML" else 7
        draw.line([(x, 0), (x, 7)], fill=EDGE)
        draw.line([(1 if kind == "ML" else 6, 0), (1 if kind == "ML" else 6, 7)], fill=EDGE_LIGHT)
    else:
        # Corners: a rounded quarter of the border.
        left = kind in ("TL", "BL")
        top = kind in ("TL", "TR")
        cx = 7 if left else 0
        cy = 7 if top else 0
        for r, colour in ((7, EDGE), (6, EDGE_LIGHT)):
            draw.arc([cx - r, cy - r, cx + r, cy + r], 0, 360, fill=colour)
        # Outside the arc is the edge colour's background.
        for y in range(8):
            for x in range(8):
                if (x - cx) ** 2 + (y - cy) ** 2 > 7.5 ** 2:
                    img.putpixel((x, y), FACE)
    return img


def button_frame(width, height, radius, faces, keyed=True):
    def draw_frame(img, x0, state):
        face_top, face_bottom, edge = faces[state]
        body = Image.new("RGB", (width, height), face_bottom)
        vertical_gradient(body, (0, 0, width, height), face_top, face_bottom)
        mask = Image.new("L", (width, height), 0)
        ImageDraw.Draw(mask).rounded_rectangle([0, 0, width - 1, height - 1], radius=radius, fill=255)
        d = ImageDraw.Draw(body)
        d.rounded_rectangle([0, 0, width - 1, height - 1], radius=radius, outline=edge)
        if state == 1:
            d.line([(radius, 1), (width - radius - 1, 1)], fill=mix(edge, face_top, 0.5))
        tile = Image.new("RGB", (width, height), KEY if keyed else face_bottom)
        tile.paste(body, (0, 0), mask)
        img.paste(tile, (x0, 0))
    return draw_frame


BUTTON_STATES = [
    (FACE, skin(0.16, 0.90), EDGE),                        # 0 normal
    (FACE_PRESSED, skin(0.22, 0.90), skin(0.60, 0.45)),    # 1 pressed
    (FACE, skin(0.16, 0.90), EDGE),                        # 2 not drawn: as normal
    (FACE_HOVER, skin(0.24, 0.96), skin(0.55, 0.62)),      # 3 hover
    (DISABLED_FACE, grey(214), DISABLED_EDGE),             # 4 disabled
]


def veneer_button():
    """Bitmap 2011, 380 x 26: the default push button, five 76 x 26 frames, rounded corners
    cut out with the key colour (the button can be shaped by it)."""
    return strip(5, 76, 26, button_frame(76, 26, 4, BUTTON_STATES))


def title_button(glyph):
    """Bitmaps 2018, 2019, 2020, 2031, 130 x 20: five 26 x 20 frames drawn on the caption
    band; frames 0 normal, 1 pressed, 2 hover, 3 unused (as normal), 4 disabled."""
    backs = [CAPTION, skin(0.85, 0.40), CAPTION_LIGHT, CAPTION, mix(CAPTION, grey(150), 0.6)]
    inks = [GLYPH, GLYPH, GLYPH, GLYPH, grey(190)]

    def draw_frame(img, x0, state):
        d = ImageDraw.Draw(img)
        d.rectangle([x0, 0, x0 + 25, 19], fill=CAPTION)
        if state in (1, 2):
            d.rounded_rectangle([x0 + 1, 1, x0 + 24, 18], radius=3, fill=backs[state],
                                outline=mix(backs[state], GLYPH, 0.35))
        ink = inks[state]
        cx, cy = x0 + 13, 10
        if glyph == "close":
            d.line([(cx - 4, cy - 4), (cx + 4, cy + 4)], fill=ink, width=2)
            d.line([(cx - 4, cy + 4), (cx + 4, cy - 4)], fill=ink, width=2)
        elif glyph == "max":
            d.rectangle([cx - 5, cy - 4, cx + 5, cy + 4], outline=ink)
            d.line([(cx - 5, cy - 3), (cx + 5, cy - 3)], fill=ink)
        elif glyph == "restore":
            d.rectangle([cx - 2, cy - 5, cx + 5, cy + 1], outline=ink)
            d.rectangle([cx - 5, cy - 2, cx + 2, cy + 4], fill=backs[state] if state in (1, 2) else CAPTION,
                        outline=ink)
        elif glyph == "min":
            d.line([(cx - 5, cy + 3), (cx + 4, cy + 3)], fill=ink, width=2)
    return strip(5, 26, 20, draw_frame, background=CAPTION)


def veneer_combo_button():
    """Bitmap 2025, 90 x 18: the combo box's drop button, five 18 x 18 frames (0 normal,
    1 dropped, 3 hover, 4 disabled)."""
    faces = BUTTON_STATES

    def draw_frame(img, x0, state):
        face_top, face_bottom, edge = faces[state]
        vertical_gradient(img, (x0, 0, x0 + 18, 18), face_top, face_bottom)
        d = ImageDraw.Draw(img)
        d.rectangle([x0, 0, x0 + 17, 17], outline=edge)
        ink = DISABLED_EDGE if state == 4 else GLYPH_DARK
        dy = 1 if state == 1 else 0
        d.polygon([(x0 + 5, 7 + dy), (x0 + 12, 7 + dy), (x0 + 8.5, 11 + dy)], fill=ink)
    return strip(5, 18, 18, draw_frame, background=FACE)


def veneer_check():
    """Bitmap 2026, 40 x 20: the menu's check mark, left frame normal, right frame selected."""
    img = Image.new("RGB", (40, 20), FACE)
    d = ImageDraw.Draw(img)
    for i, (back, ink) in enumerate(((FACE, GLYPH_DARK), (skin(0.45, 0.70), GLYPH))):
        x0 = i * 20
        d.rectangle([x0, 0, x0 + 19, 19], fill=back)
        d.line([(x0 + 5, 10), (x0 + 8, 13), (x0 + 14, 6)], fill=ink, width=2)
    return img


def veneer_header_piece(kind):
    """Bitmaps 2027 (right edge), 2028 (left edge), 1 x 21, and 2029 (background), 30 x 21."""
    width = 30 if kind == "back" else 1
    img = Image.new("RGB", (width, 21), FACE)
    vertical_gradient(img, (0, 0, width, 21), grey(255), skin(0.12, 0.92))
    d = ImageDraw.Draw(img)
    if kind == "back":
        d.line([(0, 20), (29, 20)], fill=EDGE_LIGHT)
    else:
        d.line([(0, 0), (0, 20)], fill=EDGE_LIGHT if kind == "left" else EDGE)
    return img


def veneer_scroll_bar():
    """Bitmap 2032, 256 x 48 (not recoloured): rows 0-15 the vertical bar's pieces, rows 16-31
    the horizontal bar's, 16 pixels each: x 0-48 first arrow (normal, hot, pressed, disabled),
    64-112 second arrow, 128-160 thumb (normal, hot, pressed; 4-pixel caps, 8-pixel middle),
    176-208 grip, 224 track tile; rows 32-47 the size box at x 0 and x 16."""
    img = Image.new("RGB", (256, 48), grey(240))
    d = ImageDraw.Draw(img)
    track = (232, 238, 243)
    states = [((228, 236, 244), (146, 170, 190)), ((206, 226, 244), (86, 150, 206)),
              ((170, 204, 234), (56, 118, 178)), ((236, 236, 236), (196, 196, 196))]
    arrow_ink = [(70, 96, 120), (40, 90, 150), (30, 70, 120), (170, 170, 170)]
    for row, vertical in ((0, True), (16, False)):
        for arrow in range(2):
            for s in range(4):
                x0 = arrow * 64 + s * 16
                face, edge = states[s]
                d.rectangle([x0, row, x0 + 15, row + 15], fill=face, outline=edge)
                cx, cy = x0 + 7.5, row + 7.5
                sign = -1 if arrow == 0 else 1
                if vertical:
                    pts = [(cx - 4, cy - 2 * sign), (cx + 4, cy - 2 * sign), (cx, cy + 2 * sign)]
                else:
                    pts = [(cx - 2 * sign, cy - 4), (cx - 2 * sign, cy + 4), (cx + 2 * sign, cy)]
                d.polygon(pts, fill=arrow_ink[s])
        for s in range(3):
            x0 = 128 + s * 16
            face, edge = states[s]
            if vertical:
                d.rectangle([x0 + 1, row, x0 + 14, row + 15], fill=face)
                d.line([(x0 + 1, row), (x0 + 1, row + 15)], fill=edge)
                d.line([(x0 + 14, row), (x0 + 14, row + 15)], fill=edge)
                d.line([(x0 + 2, row), (x0 + 13, row)], fill=edge)
                d.line([(x0 + 2, row + 15), (x0 + 13, row + 15)], fill=edge)
                d.rectangle([x0, row, x0, row + 15], fill=track)
                d.rectangle([x0 + 15, row, x0 + 15, row + 15], fill=track)
            else:
                d.rectangle([x0, row + 1, x0 + 15, row + 14], fill=face)
                d.line([(x0, row + 1), (x0 + 15, row + 1)], fill=edge)
                d.line([(x0, row + 14), (x0 + 15, row + 14)], fill=edge)
                d.line([(x0, row + 2), (x0, row + 13)], fill=edge)
                d.line([(x0 + 15, row + 2), (x0 + 15, row + 13)], fill=edge)
                d.rectangle([x0, row, x0 + 15, row], fill=track)
                d.rectangle([x0, row + 15, x0 + 15, row + 15], fill=track)
            # Grip: three short ridges across the thumb.
            g0 = 176 + s * 16
            d.rectangle([g0, row, g0 + 15, row + 15], fill=face)
            for k in (-2, 0, 2):
                if vertical:
                    d.line([(g0 + 4, row + 7 + k), (g0 + 11, row + 7 + k)], fill=edge)
                else:
                    d.line([(g0 + 7 + k, row + 4), (g0 + 7 + k, row + 11)], fill=edge)
        d.rectangle([224, row, 239, row + 15], fill=track)
    for box_x in (0, 16):
        d.rectangle([box_x, 32, box_x + 15, 47], fill=track)
        for k in range(3):
            off = 4 + 3 * k
            if box_x == 0:
                d.line([(15 - off + box_x, 46), (box_x + 14, 32 + 15 - off)], fill=(146, 170, 190))
            else:
                d.line([(box_x + off, 46), (box_x + 1, 32 + 15 - off)], fill=(146, 170, 190))
    return img


# The window frame of every skinned dialog (PNG, drawn as it is): the caption band is the top
# edge (28 high), the sides 4 wide, the bottom 4 high; the top corners are rounded within 4 x 4.
WND_TOP = 28
WND_SIDE = 4
WND_BOTTOM = 4
WND_CAPTION_TOP = skin(0.62, 0.72)
WND_CAPTION_BOTTOM = skin(0.80, 0.52)
WND_BORDER = skin(0.85, 0.38)
WND_BODY = (231, 231, 247)   # the skinned dialog's body colour


def wnd_piece(kind):
    sizes = {
        "TL": (6, WND_TOP), "TM": (6, WND_TOP), "TR": (6, WND_TOP),
        "ML": (WND_SIDE, 6), "MR": (WND_SIDE, 6),
        "BL": (6, WND_BOTTOM), "BM": (6, WND_BOTTOM), "BR": (6, WND_BOTTOM),
    }
    w, h = sizes[kind]
    img = Image.new("RGBA", (w, h), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    if kind in ("TL", "TM", "TR"):
        band = Image.new("RGBA", (w, h))
        vertical_gradient(band, (0, 0, w, h), WND_CAPTION_TOP + (255,), WND_CAPTION_BOTTOM + (255,))
        d2 = ImageDraw.Draw(band)
        d2.line([(0, 0), (w - 1, 0)], fill=WND_BORDER + (255,))
        d2.line([(0, 1), (w - 1, 1)], fill=mix(WND_CAPTION_TOP, (255, 255, 255), 0.4) + (255,))
        if kind != "TM":
            x = 0 if kind == "TL" else w - 1
            d2.line([(x, 0), (x, h - 1)], fill=WND_BORDER + (255,))
        mask = Image.new("L", (w, h), 255)
        md = ImageDraw.Draw(mask)
        if kind != "TM":
            # Round the outer top corner: clear the pixels outside a radius-4 arc.
            for y in range(4):
                for x in range(4):
                    px = x if kind == "TL" else w - 1 - x
                    if (3.5 - x) ** 2 + (3.5 - y) ** 2 > 4.0 ** 2:
                        md.point((px, y), fill=0)
        img.paste(band, (0, 0), mask)
    elif kind in ("ML", "MR"):
        d.rectangle([0, 0, w - 1, h - 1], fill=WND_CAPTION_BOTTOM + (255,))
        x = 0 if kind == "ML" else w - 1
        d.line([(x, 0), (x, h - 1)], fill=WND_BORDER + (255,))
        inner = w - 1 if kind == "ML" else 0
        d.line([(inner, 0), (inner, h - 1)], fill=mix(WND_CAPTION_BOTTOM, WND_BODY, 0.5) + (255,))
    else:
        d.rectangle([0, 0, w - 1, h - 1], fill=WND_CAPTION_BOTTOM + (255,))
        d.line([(0, h - 1), (w - 1, h - 1)], fill=WND_BORDER + (255,))
        d.line([(0, 0), (w - 1, 0)], fill=mix(WND_CAPTION_BOTTOM, WND_BODY, 0.5) + (255,))
        if kind != "BM":
            x = 0 if kind == "BL" else w - 1
            d.line([(x, 0), (x, h - 1)], fill=WND_BORDER + (255,))
    return img


def link_cursor():
    """Cursor 2000, 32 x 32: a pointing hand, hot spot at the tip of the finger."""
    img = Image.new("RGBA", (32, 32), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    outline = (0, 0, 0, 255)
    fill = (255, 255, 255, 255)
    # Finger, hand and thumb as simple rounded shapes.
    d.rounded_rectangle([6, 1, 10, 16], radius=2, fill=fill, outline=outline)
    for x0, top in ((10, 8), (14, 9), (18, 10)):
        d.rounded_rectangle([x0, top, x0 + 4, 18], radius=2, fill=fill, outline=outline)
    d.rounded_rectangle([4, 14, 22, 26], radius=4, fill=fill, outline=outline)
    d.polygon([(1, 13), (4, 11), (8, 17), (5, 19)], fill=fill, outline=outline)
    d.rectangle([7, 13, 20, 17], fill=fill)
    return img, (8, 1)


def cursor_bytes(img, hotspot):
    """A .cur file with one 32-bit DIB image (colour bits plus the AND mask), which every
    cursor loader reads; the hot spot sits in the directory entry."""
    w, h = img.size
    rgba = img.convert("RGBA")
    xor = bytearray()
    for y in range(h - 1, -1, -1):                     # bottom-up rows
        for x in range(w):
            r, g, b, a = rgba.getpixel((x, y))
            xor += bytes((b, g, r, a))
    mask_stride = ((w + 31) // 32) * 4
    andmask = bytearray()
    for y in range(h - 1, -1, -1):
        row = bytearray(mask_stride)
        for x in range(w):
            if rgba.getpixel((x, y))[3] < 128:
                row[x // 8] |= 0x80 >> (x % 8)
        andmask += row
    header = struct.pack("<IiiHHIIiiII", 40, w, h * 2, 1, 32, 0, len(xor) + len(andmask), 0, 0, 0, 0)
    image = header + bytes(xor) + bytes(andmask)
    directory = struct.pack("<HHH", 0, 2, 1)
    entry = struct.pack("<BBBBHHII", w & 0xFF, h & 0xFF, 0, 0, hotspot[0], hotspot[1], len(image), 6 + 16)
    return directory + entry + image


# ---------------------------------------------------------------------------------------------

def save(img, folder, name, root):
    path = os.path.join(root, folder, name)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    if name.endswith(".bmp"):
        img.convert("RGB").save(path, format="BMP")
    else:
        img.save(path, format="PNG", optimize=True)
    return path


def make_visage(root):
    folder = "libs/visage/res"
    return [
        save(visage_face_image(), folder, "user_face.png", root),
        save(visage_level_image(), folder, "user_face_level.png", root),
        save(visage_big_image(), folder, "user_face_big.png", root),
    ]


def make_veneer(root):
    folder = "libs/veneer/res"
    out = []
    pieces = {"TR": 2003, "BL": 2004, "BM": 2005, "BR": 2006, "ML": 2007, "MR": 2008,
              "TL": 2009, "TM": 2010}
    for kind, number in pieces.items():
        out.append(save(veneer_frame_piece(kind), folder, "frame_%s_%d.bmp" % (kind.lower(), number), root))
    out.append(save(veneer_button(), folder, "button_2011.bmp", root))
    for glyph, number in (("max", 2018), ("min", 2019), ("restore", 2020), ("close", 2031)):
        out.append(save(title_button(glyph), folder, "title_%s_%d.bmp" % (glyph, number), root))
    out.append(save(veneer_combo_button(), folder, "combo_button_2025.bmp", root))
    out.append(save(veneer_check(), folder, "menu_check_2026.bmp", root))
    out.append(save(veneer_header_piece("right"), folder, "header_right_2027.bmp", root))
    out.append(save(veneer_header_piece("left"), folder, "header_left_2028.bmp", root))
    out.append(save(veneer_header_piece("back"), folder, "header_back_2029.bmp", root))
    out.append(save(veneer_scroll_bar(), folder, "scroll_bar_2032.bmp", root))
    for kind in ("TL", "TM", "TR", "ML", "MR", "BL", "BM", "BR"):
        out.append(save(wnd_piece(kind), folder, "skin_wnd_%s.png" % kind.lower(), root))
    img, hotspot = link_cursor()
    path = os.path.join(root, folder, "link_2000.cur")
    with open(path, "wb") as f:
        f.write(cursor_bytes(img, hotspot))
    out.append(path)
    return out


SETS = {"visage": make_visage, "veneer": make_veneer}


def main(argv):
    parser = argparse.ArgumentParser(description="Draws the suite's skin and avatar images.")
    parser.add_argument("--out", default=ROOT, help="root folder to write under (default: the repository)")
    parser.add_argument("sets", nargs="*", help="sets to make (default: all): " + ", ".join(SETS))
    args = parser.parse_args(argv)
    names = args.sets or list(SETS)
    for name in names:
        if name not in SETS:
            parser.error("unknown set %r" % name)
    for name in names:
        for path in SETS[name](args.out):
            print(os.path.relpath(path, args.out))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
