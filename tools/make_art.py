#!/usr/bin/python3
"""Draws the suite's skin and avatar images from parameters.

    tools/make_art.py [--out ROOT] [SET ...]     (ROOT defaults to the repository; sets: all)

Sets and where they go:
    visage   libs/visage/res/   the user faces, level badges and big faces (PNG, RGBA)
    veneer   libs/veneer/res/   the skinned controls: frame pieces, button, title-button,
                                combo-button and check strips, header pieces, scroll-bar
                                pieces (BMP, 24 bits), the window frame pieces (PNG, RGBA)
                                and the link cursor (.cur)
    commons  libs/commons/res/  the chat target bar, the on-screen keyboard's keys and
                                background, the user status icons
                                the password field's keyboard button, the key cursor (.cur)
                                (and, as PNG, the user item element's level icons)
    lobby    lobby/res/         the main frame's border, title and navigation buttons, the
                                view tabs, the web toolbar, the own-user panel, the download
                                rows, the logon progress strip, the skin colour picker and
                                the dialog backgrounds and logo, the table area's marks and
                                the match mode's buttons, header and digits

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

from PIL import Image, ImageDraw, ImageFont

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
    """Bitmap 2011, 380 x 26: the default push button, five 76 x 26 frames. The default strip
    is drawn without a colour key, so its corners take the face colour rather than the key."""
    return strip(5, 76, 26, button_frame(76, 26, 4, BUTTON_STATES, keyed=False))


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
# Shared drawers for the later sets.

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


def centred_text(draw, box, text, fill, size):
    font = load_font(size)
    x0, y0, x1, y1 = box
    left, top, right, bottom = draw.textbbox((0, 0), text, font=font)
    draw.text((x0 + (x1 - x0 - (right - left)) / 2 - left, y0 + (y1 - y0 - (bottom - top)) / 2 - top),
              text, fill=fill, font=font)


def skin_strip(frame_w, frame_h, frames=5, radius=3, glyph=None, keyed=False, pressed_frame=1,
               hover_frame=3):
    """A strip of state frames in the skin palette (recoloured images); glyph(draw, box, ink,
    state) adds a picture to every frame."""
    img = strip(frames, frame_w, frame_h, button_frame(frame_w, frame_h, radius, BUTTON_STATES, keyed),
                background=KEY if keyed else FACE)
    if glyph is not None:
        d = ImageDraw.Draw(img)
        for state in range(frames):
            ink = DISABLED_EDGE if state == 4 else GLYPH_DARK
            glyph(d, (state * frame_w, 0, (state + 1) * frame_w, frame_h), ink, state)
    return img


def skin_panel(width, height, top=None, bottom=None, border=True):
    """A recoloured background: a vertical gradient of the skin hue with a thin border."""
    img = Image.new("RGB", (width, height), FACE)
    vertical_gradient(img, (0, 0, width, height), top or skin(0.05, 1.0), bottom or skin(0.14, 0.93))
    if border:
        ImageDraw.Draw(img).rectangle([0, 0, width - 1, height - 1], outline=EDGE_LIGHT)
    return img


def png_panel(width, height, radius=6, top=(250, 252, 255), bottom=(222, 234, 246),
              edge=(150, 178, 204)):
    """A PNG background with rounded corners (transparent outside)."""
    body = Image.new("RGBA", (width, height))
    vertical_gradient(body, (0, 0, width, height), top + (255,), bottom + (255,))
    mask = Image.new("L", (width, height), 0)
    ImageDraw.Draw(mask).rounded_rectangle([0, 0, width - 1, height - 1], radius=radius, fill=255)
    img = Image.new("RGBA", (width, height), (0, 0, 0, 0))
    img.paste(body, (0, 0), mask)
    ImageDraw.Draw(img).rounded_rectangle([0, 0, width - 1, height - 1], radius=radius,
                                          outline=edge + (255,))
    return img


def arrow(draw, box, ink, direction):
    x0, y0, x1, y1 = box
    cx, cy = (x0 + x1) / 2, (y0 + y1) / 2
    r = min(x1 - x0, y1 - y0) * 0.22
    pts = {
        "left": [(cx + r * 0.6, cy - r), (cx + r * 0.6, cy + r), (cx - r * 0.8, cy)],
        "right": [(cx - r * 0.6, cy - r), (cx - r * 0.6, cy + r), (cx + r * 0.8, cy)],
        "up": [(cx - r, cy + r * 0.6), (cx + r, cy + r * 0.6), (cx, cy - r * 0.8)],
        "down": [(cx - r, cy - r * 0.6), (cx + r, cy - r * 0.6), (cx, cy + r * 0.8)],
    }[direction]
    draw.polygon(pts, fill=ink)


# ---------------------------------------------------------------------------------------------
# Commons: the chat target bar, the on-screen keyboard, the user status icons.

def commons_key(frame_w, frame_h, label=None):
    """Keyboard keys: three frames side by side (normal, hover, pressed), recoloured."""
    states = [BUTTON_STATES[0], BUTTON_STATES[3], BUTTON_STATES[1]]
    img = Image.new("RGB", (frame_w * 3, frame_h), FACE)
    for i, (top, bottom, edge) in enumerate(states):
        x0 = i * frame_w
        vertical_gradient(img, (x0, 0, x0 + frame_w, frame_h), top, bottom)
        d = ImageDraw.Draw(img)
        d.rounded_rectangle([x0, 0, x0 + frame_w - 1, frame_h - 1], radius=2, outline=edge)
        if label:
            centred_text(d, (x0, 0, x0 + frame_w, frame_h), label, GLYPH_DARK, 11)
    return img


def commons_keyboard_back():
    """Bitmap 2013, 314 x 107: the keyboard's background (keys are drawn over it)."""
    img = skin_panel(314, 107, skin(0.10, 0.98), skin(0.22, 0.90))
    d = ImageDraw.Draw(img)
    d.rectangle([0, 0, 313, 106], outline=EDGE)
    return img


def commons_status_icons():
    """Bitmap 3013, 480 x 18: 24 icons of 20 x 18 on the key colour: 0-5 statuses 1-6 (free,
    seated, ready, looking on, playing, offline) of gender 0, 6-11 the same of gender 1, 12
    plain user, 13 friend, 14 detested, 15-19 member orders 1-5, 20-23 master orders 1-4."""
    img = Image.new("RGB", (480, 18), KEY)
    d = ImageDraw.Draw(img)
    status_marks = [(60, 170, 60), (60, 120, 200), (230, 160, 30), (150, 150, 150), (200, 60, 60),
                    (120, 120, 120)]
    for gender in range(2):
        body = (52, 120, 196) if gender == 0 else (214, 86, 140)
        for status in range(6):
            x0 = (gender * 6 + status) * 20
            shade = body if status != 5 else (170, 170, 170)
            d.ellipse([x0 + 5, 1, x0 + 12, 8], fill=(246, 214, 186) if status != 5 else (200, 200, 200))
            d.pieslice([x0 + 2, 8, x0 + 15, 21], 180, 360, fill=shade)
            d.ellipse([x0 + 12, 10, x0 + 18, 16], fill=status_marks[status], outline=(255, 255, 255))
    x0 = 12 * 20                                  # plain user
    d.ellipse([x0 + 6, 2, x0 + 13, 9], fill=(246, 214, 186))
    d.pieslice([x0 + 3, 9, x0 + 16, 22], 180, 360, fill=(120, 140, 160))
    x0 = 13 * 20                                  # friend: a heart
    d.ellipse([x0 + 3, 3, x0 + 10, 10], fill=(220, 50, 80))
    d.ellipse([x0 + 9, 3, x0 + 16, 10], fill=(220, 50, 80))
    d.polygon([(x0 + 3, 8), (x0 + 16, 8), (x0 + 9.5, 16)], fill=(220, 50, 80))
    x0 = 14 * 20                                  # detested: a crossed circle
    d.ellipse([x0 + 3, 2, x0 + 16, 15], outline=(90, 90, 90), width=2)
    d.line([(x0 + 5, 4), (x0 + 14, 13)], fill=(90, 90, 90), width=2)
    for order in range(5):                        # member orders: 1 to 5 gems
        x0 = (15 + order) * 20
        colour = [(120, 190, 90), (60, 160, 220), (150, 90, 210), (230, 150, 30), (220, 60, 60)][order]
        d.polygon([(x0 + 10, 2), (x0 + 17, 8), (x0 + 10, 16), (x0 + 3, 8)], fill=colour,
                  outline=(255, 255, 255))
    for order in range(4):                        # master orders: crowns
        x0 = (20 + order) * 20
        colour = [(200, 160, 40), (230, 120, 30), (210, 60, 60), (150, 60, 190)][order]
        d.polygon([(x0 + 2, 14), (x0 + 2, 5), (x0 + 6, 9), (x0 + 10, 3), (x0 + 14, 9), (x0 + 18, 5),
                   (x0 + 18, 14)], fill=colour, outline=(255, 255, 255))
    return img


def commons_keyboard_glyph(d, box, ink, state):
    """A small keyboard: a frame with two rows of key dots and a space bar."""
    x0, y0, x1, y1 = box
    dy = 1 if state == 1 else 0
    d.rectangle([x0 + 2, y0 + 4 + dy, x1 - 3, y1 - 5 + dy], outline=ink)
    for row in range(2):
        for col in range(4):
            d.point((x0 + 4 + col * 3, y0 + 6 + row * 2 + dy), fill=ink)
    d.line([(x0 + 6, y1 - 7 + dy), (x1 - 7, y1 - 7 + dy)], fill=ink)


def commons_key_cursor():
    """Cursor 3010, 32 x 32: the pointing hand over the keyboard's keys."""
    return link_cursor()
def commons_experience():
    """"USER_EXPERIENCE", 48 x 16 (PNG, drawn as it is): the level icons, three frames of
    16 x 16 side by side: 0 one level (a star), 1 five levels (a moon), 2 ten levels (a sun)."""
    img = Image.new("RGBA", (48, 16), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    star = [(8, 1), (10, 6), (15, 6), (11, 9), (13, 15), (8, 11), (3, 15), (5, 9), (1, 6), (6, 6)]
    d.polygon(star, fill=(250, 200, 40, 255), outline=(190, 120, 20, 255))
    d.ellipse([16 + 2, 2, 16 + 13, 13], fill=(120, 170, 240, 255))
    d.ellipse([16 + 6, 0, 16 + 15, 10], fill=(0, 0, 0, 0))
    d.ellipse([32 + 4, 4, 32 + 11, 11], fill=(235, 80, 40, 255))
    for (ax, ay, bx, by) in [(8, 0, 8, 3), (8, 12, 8, 15), (0, 8, 3, 8), (12, 8, 15, 8),
                             (2, 2, 4, 4), (11, 11, 13, 13), (2, 13, 4, 11), (11, 4, 13, 2)]:
        d.line([(32 + ax, ay), (32 + bx, by)], fill=(235, 80, 40, 255))
    return img


def commons_chat_bar_button(kind):
    """The chat target bar's buttons: five state frames of 16 x 16, a down arrow for the
    history (bitmap 2005) or a cross for closing (bitmap 2006)."""
    def glyph(d, box, ink, state):
        if kind == "history":
            arrow(d, box, ink, "down")
        else:
            glyph_close(d, box, ink)
    return skin_strip(16, 16, glyph=glyph)


def commons_web_loading_art(folder, root):
    """The web pane's loading animation (PNG, drawn as it is): "WEB_LOAD_LINE_1", the track,
    180 x 10, light grey with a darker edge; "WEB_LOAD_LINE_2", the moving bar, 60 x 10, one
    flat blue, both fully opaque (the pane's tests read these exact colours)."""
    track = Image.new("RGBA", (180, 10), (220, 220, 220, 255))
    ImageDraw.Draw(track).rectangle([0, 0, 179, 9], outline=(180, 180, 180, 255))
    bar = Image.new("RGBA", (60, 10), (40, 150, 230, 255))
    return [save(track, folder, "web_load_line_1.png", root), save(bar, folder, "web_load_line_2.png", root)]
def commons_chat_view_icons(root, folder):
    """The chat view's line icons, drawn as they are on the key colour (the view draws them over
    its background with the key transparent): 3019 system (a blue disc with an "i"), 3018
    prompt (an amber triangle with a "!"), 3017 notice (a green board with lines), all 16 x 16;
    2022 small loudspeaker (16 x 16) and 2023 big loudspeaker (20 x 20), red horns."""
    def icon(size):
        return Image.new("RGB", size, KEY)

    system = icon((16, 16))
    d = ImageDraw.Draw(system)
    d.ellipse([0, 0, 15, 15], fill=(30, 110, 210), outline=(20, 70, 150))
    d.rectangle([7, 3, 8, 4], fill=(255, 255, 255))
    d.rectangle([7, 6, 8, 12], fill=(255, 255, 255))

    prompt = icon((16, 16))
    d = ImageDraw.Draw(prompt)
    d.polygon([(8, 0), (15, 15), (0, 15)], fill=(240, 170, 20), outline=(170, 110, 0))
    d.rectangle([7, 5, 8, 10], fill=(60, 40, 0))
    d.rectangle([7, 12, 8, 13], fill=(60, 40, 0))

    notice = icon((16, 16))
    d = ImageDraw.Draw(notice)
    d.rectangle([1, 1, 14, 12], fill=(40, 150, 70), outline=(20, 90, 40))
    for y in (4, 7, 10):
        d.line([(4, y), (11, y)], fill=(230, 250, 230))
    d.line([(7, 13), (7, 15)], fill=(120, 80, 40), width=2)

    def loudspeaker(size):
        w, h = size
        img = icon(size)
        d = ImageDraw.Draw(img)
        mid = h // 2
        d.rectangle([1, mid - h // 6, w // 4, mid + h // 6], fill=(200, 40, 40))
        d.polygon([(w // 4, mid - h // 6), (w - 4, 1), (w - 4, h - 2), (w // 4, mid + h // 6)],
                  fill=(220, 50, 50), outline=(150, 20, 20))
        d.arc([w - 6, mid - 3, w - 1, mid + 3], 300, 60, fill=(150, 20, 20))
        return img

    return [
        save(system, folder, "chat_system_3019.bmp", root),
        save(prompt, folder, "chat_prompt_3018.bmp", root),
        save(notice, folder, "chat_notice_3017.bmp", root),
        save(loudspeaker((16, 16)), folder, "chat_trumpet_2022.bmp", root),
        save(loudspeaker((20, 20)), folder, "chat_typhon_2023.bmp", root),
    ]


def make_commons(root):
    folder = "libs/commons/res"
    out = []
    bar = skin_panel(20, 19, skin(0.06, 1.0), skin(0.20, 0.92), border=False)
    ImageDraw.Draw(bar).line([(0, 18), (19, 18)], fill=EDGE_LIGHT)
    out.append(save(bar, folder, "chat_bar_2004.bmp", root))
    out.append(save(commons_key(11, 11), folder, "key_small_2009.bmp", root))
    out.append(save(commons_key(22, 22), folder, "key_char_2010.bmp", root))
    out.append(save(commons_key(34, 22), folder, "key_shift_2011.bmp", root))   # Shift and Caps
    out.append(save(commons_key(47, 22, "\u2190"), folder, "key_back_2012.bmp", root))
    out.append(save(commons_keyboard_back(), folder, "keyboard_2013.bmp", root))
    out.append(save(commons_status_icons(), folder, "user_status_3013.bmp", root))
    # The password field's keyboard button: five state frames of 17 x 18.
    out.append(save(skin_strip(17, 18, glyph=commons_keyboard_glyph), folder, "keyboard_button_2008.bmp",
                    root))
    img, hotspot = commons_key_cursor()
    path = os.path.join(root, folder, "key_hand_3010.cur")
    with open(path, "wb") as f:
        f.write(cursor_bytes(img, hotspot))
    out.append(path)
    out.append(save(commons_experience(), folder, "user_experience.png", root))
    out.append(save(commons_chat_bar_button("history"), folder, "chat_history_2005.bmp", root))
    out.append(save(commons_chat_bar_button("close"), folder, "chat_close_2006.bmp", root))
    out.extend(commons_web_loading_art(folder, root))
    out.extend(commons_chat_view_icons(root, folder))
    out.extend(make_commons_bank_pages(root))
    return out


# The bank's record and voucher pages: the four page buttons, the voucher's OK button, the
# record list's header and rows and the voucher's seal.

BANK_ROW_TOP = 21          # the record list's header band; the rows follow, 26 pixels each
BANK_ROW_HEIGHT = 26


def bank_page_button(direction):
    """Page buttons of the record list (bitmaps 3020-3023): five state frames of 13 x 12,
    an arrow (first and last with a bar) in the skin palette."""
    def glyph(d, box, ink, state):
        x0, y0, x1, y1 = box
        if direction in ("first", "previous"):
            arrow(d, (x0, y0 - 1, x1 + 2, y1 + 1), ink, "left")
        else:
            arrow(d, (x0 - 2, y0 - 1, x1, y1 + 1), ink, "right")
        if direction == "first":
            d.line([(x0 + 3, y0 + 3), (x0 + 3, y1 - 4)], fill=ink)
        elif direction == "last":
            d.line([(x1 - 4, y0 + 3), (x1 - 4, y1 - 4)], fill=ink)
    return skin_strip(13, 12, radius=2, glyph=glyph)


def bank_detail_button():
    """The voucher's OK button (bitmap 3024): five state frames of 62 x 23 with its text drawn
    in (the button shows no text of its own)."""
    def glyph(d, box, ink, state):
        centred_text(d, box, "\u786e\u5b9a", ink, 12)
    return skin_strip(62, 23, glyph=glyph)


def bank_record_list():
    """"BK_INSURE_RECORD" (PNG), 346 x 177: the record list drawn at (8, 50) of the page, a
    header band with the column titles and six light rows under it. Cells (page x): nickname
    9-88, kind 89-121, amount 122-213, time 214-291, links 292-353."""
    width, height = 346, BANK_ROW_TOP + 6 * BANK_ROW_HEIGHT
    img = Image.new("RGBA", (width, height), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    vertical_gradient(img, (0, 0, width, BANK_ROW_TOP), (234, 244, 252, 255), (206, 226, 242, 255))
    for r in range(6):
        top = BANK_ROW_TOP + r * BANK_ROW_HEIGHT
        # The rows' colour is the links' background colour.
        d.rectangle([0, top, width - 1, top + BANK_ROW_HEIGHT - 1], fill=(227, 245, 255, 255))
        d.line([(0, top + BANK_ROW_HEIGHT - 1), (width - 1, top + BANK_ROW_HEIGHT - 1)],
               fill=(214, 230, 240, 255))
    edge = (15, 119, 148, 255)
    d.rectangle([0, 0, width - 1, height - 1], outline=edge)
    d.line([(0, BANK_ROW_TOP - 1), (width - 1, BANK_ROW_TOP - 1)], fill=edge)
    titles = [((1, 81), "\u6635\u79f0"), ((81, 114), "\u7c7b\u578b"),
              ((114, 206), "\u6570\u989d"), ((206, 284), "\u65f6\u95f4"),
              ((284, 346), "\u64cd\u4f5c")]
    for (x0, x1), text in titles:
        centred_text(d, (x0, 0, x1, BANK_ROW_TOP - 1), text, (40, 70, 90, 255), 12)
        if x1 < width:
            d.line([(x1 - 1, 3), (x1 - 1, BANK_ROW_TOP - 4)], fill=(160, 190, 210, 255))
    return img


def bank_detail_seal():
    """"BK_INSURE_DETAIL" (PNG), 64 x 64: the voucher's round red seal."""
    img = Image.new("RGBA", (64, 64), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    red = (214, 40, 40, 210)
    d.ellipse([1, 1, 62, 62], outline=red, width=3)
    d.ellipse([7, 7, 56, 56], outline=red, width=1)
    centred_text(d, (8, 18, 56, 46), "\u51ed\u8bc1", red, 16)
    return img


def make_commons_bank_pages(root):
    folder = "libs/commons/res"
    out = []
    for direction, number in (("first", 3020), ("last", 3021), ("previous", 3022), ("next", 3023)):
        out.append(save(bank_page_button(direction), folder, "bank_page_%s_%d.bmp" % (direction, number),
                        root))
    out.append(save(bank_detail_button(), folder, "bank_detail_ok_3024.bmp", root))
    out.append(save(bank_record_list(), folder, "bank_record_list.png", root))
    out.append(save(bank_detail_seal(), folder, "bank_detail_seal.png", root))
    return out


# ---------------------------------------------------------------------------------------------
# Lobby: the main frame, its buttons and tabs, the web toolbar, the own-user panel, the download
# window, the logon progress strip, the skin colour dialog and dialog backgrounds.

def lobby_logo():
    """"PLATFORM_LOGO", 193 x 62 (PNG): drawn on the frame's top-left piece."""
    img = Image.new("RGBA", (193, 62), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    suits = [((255, 255, 255, 255), "spade"), ((255, 210, 90, 255), "heart")]
    for i, (colour, _) in enumerate(suits):
        cx, cy, r = 24 + i * 22, 31, 14
        d.ellipse([cx - r, cy - r, cx + r, cy + r], fill=colour)
    d.polygon([(24, 21), (32, 31), (24, 41), (16, 31)], fill=CAPTION + (255,))
    d.polygon([(46, 22), (53, 31), (46, 40), (39, 31)], fill=(200, 40, 40, 255))
    font = load_font(22)
    d.text((76, 16), "Vorlo", fill=(255, 255, 255, 255), font=font)
    d.text((76, 38), "游戏中心", fill=(255, 230, 150, 255), font=load_font(15))
    return img


def lobby_frame_piece(kind):
    """The main frame's border (recoloured): top 56 with the caption band, bottom 6, left 1,
    right 2; the top-left piece is wide and tall enough for the logo at (10, 5)."""
    sizes = {"TL": (210, 67), "TM": (8, 56), "TR": (10, 56), "ML": (1, 8), "MR": (2, 8),
             "BL": (6, 6), "BM": (8, 6), "BR": (6, 6)}
    w, h = sizes[kind]
    img = Image.new("RGB", (w, h), CAPTION)
    if kind in ("TL", "TM", "TR"):
        vertical_gradient(img, (0, 0, w, min(h, 56)), CAPTION_LIGHT, CAPTION)
        if h > 56:
            ImageDraw.Draw(img).rectangle([0, 56, w - 1, h - 1], fill=CAPTION)
        ImageDraw.Draw(img).line([(0, 0), (w - 1, 0)], fill=WND_BORDER)
    else:
        ImageDraw.Draw(img).rectangle([0, 0, w - 1, h - 1], fill=CAPTION)
        if kind in ("BL", "BM", "BR"):
            ImageDraw.Draw(img).line([(0, h - 1), (w - 1, h - 1)], fill=WND_BORDER)
    return img


def caption_strip(frame_w, frame_h, glyph):
    """Title buttons of the main frame (recoloured): five frames on the caption band."""
    backs = [CAPTION, skin(0.85, 0.40), CAPTION, CAPTION_LIGHT, mix(CAPTION, grey(150), 0.6)]

    def draw_frame(img, x0, state):
        d = ImageDraw.Draw(img)
        d.rectangle([x0, 0, x0 + frame_w - 1, frame_h - 1], fill=backs[state])
        ink = grey(190) if state == 4 else GLYPH
        glyph(d, (x0, 0, x0 + frame_w, frame_h), ink)
    return strip(5, frame_w, frame_h, draw_frame, background=CAPTION)


def glyph_min(d, box, ink):
    x0, y0, x1, y1 = box
    d.line([((x0 + x1) / 2 - 4, y1 - 5), ((x0 + x1) / 2 + 4, y1 - 5)], fill=ink, width=2)


def glyph_max(d, box, ink):
    x0, y0, x1, y1 = box
    cx, cy = (x0 + x1) / 2, (y0 + y1) / 2
    d.rectangle([cx - 4, cy - 4, cx + 4, cy + 4], outline=ink)


def glyph_restore(d, box, ink):
    x0, y0, x1, y1 = box
    cx, cy = (x0 + x1) / 2, (y0 + y1) / 2
    d.rectangle([cx - 2, cy - 5, cx + 4, cy + 1], outline=ink)
    d.rectangle([cx - 5, cy - 2, cx + 1, cy + 4], outline=ink)


def glyph_close(d, box, ink):
    x0, y0, x1, y1 = box
    cx, cy = (x0 + x1) / 2, (y0 + y1) / 2
    d.line([(cx - 4, cy - 4), (cx + 4, cy + 4)], fill=ink, width=2)
    d.line([(cx - 4, cy + 4), (cx + 4, cy - 4)], fill=ink, width=2)


def glyph_skin(d, box, ink):
    x0, y0, x1, y1 = box
    cx, cy = (x0 + x1) / 2, (y0 + y1) / 2
    d.rectangle([cx - 6, cy - 4, cx + 6, cy + 2], outline=ink)
    d.line([(cx, cy + 2), (cx, cy + 6)], fill=ink, width=2)


# Small pictures of the navigation buttons, drawn in a 24 x 24 box.
def icon_home(d, box, ink):
    x0, y0, x1, y1 = box
    cx, cy = (x0 + x1) / 2, (y0 + y1) / 2
    d.polygon([(cx - 7, cy), (cx, cy - 7), (cx + 7, cy)], fill=ink)
    d.rectangle([cx - 4, cy, cx + 4, cy + 6], fill=ink)


def icon_coin(d, box, ink):
    x0, y0, x1, y1 = box
    cx, cy = (x0 + x1) / 2, (y0 + y1) / 2
    d.ellipse([cx - 6, cy - 6, cx + 6, cy + 6], outline=ink, width=2)
    d.line([(cx, cy - 3), (cx, cy + 3)], fill=ink, width=2)


def icon_talk(d, box, ink):
    x0, y0, x1, y1 = box
    cx, cy = (x0 + x1) / 2, (y0 + y1) / 2
    d.rounded_rectangle([cx - 7, cy - 5, cx + 7, cy + 3], radius=3, fill=ink)
    d.polygon([(cx - 3, cy + 3), (cx + 1, cy + 3), (cx - 4, cy + 7)], fill=ink)


def icon_cup(d, box, ink):
    x0, y0, x1, y1 = box
    cx, cy = (x0 + x1) / 2, (y0 + y1) / 2
    d.pieslice([cx - 6, cy - 9, cx + 6, cy + 3], 0, 180, fill=ink)
    d.rectangle([cx - 1, cy + 2, cx + 1, cy + 5], fill=ink)
    d.rectangle([cx - 4, cy + 5, cx + 4, cy + 7], fill=ink)


def icon_people(d, box, ink):
    x0, y0, x1, y1 = box
    cx, cy = (x0 + x1) / 2, (y0 + y1) / 2
    for dx in (-4, 4):
        d.ellipse([cx + dx - 2, cy - 6, cx + dx + 2, cy - 2], fill=ink)
        d.pieslice([cx + dx - 4, cy - 1, cx + dx + 4, cy + 9], 180, 360, fill=ink)


def icon_more(d, box, ink):
    x0, y0, x1, y1 = box
    cx, cy = (x0 + x1) / 2, (y0 + y1) / 2
    for dx in (-5, 0, 5):
        d.ellipse([cx + dx - 1.5, cy - 1.5, cx + dx + 1.5, cy + 1.5], fill=ink)


def nav_button(label, icon):
    """Navigation buttons 136, 451-455, 300 x 60: five 60 x 60 frames, an icon and a label
    (recoloured, so skin hue and greys only)."""
    def glyph(d, box, ink, state):
        x0, y0, x1, y1 = box
        cx = (x0 + x1) / 2
        colour = skin(0.65, 0.75) if state != 4 else grey(190)
        d.ellipse([cx - 12, 8, cx + 12, 32], fill=colour, outline=GLYPH)
        icon(d, (cx - 12, 8, cx + 12, 32), GLYPH)
        if label:
            centred_text(d, (x0, 36, x1, 56), label, ink, 12)
    return skin_strip(60, 60, radius=6, glyph=glyph)


def web_button(direction):
    """Web toolbar buttons 456-459 and 181, 300 x 29: five 60 x 29 frames."""
    def glyph(d, box, ink, state):
        x0, y0, x1, y1 = box
        if direction in ("left", "right"):
            arrow(d, box, ink, direction)
        elif direction == "stop":
            cx, cy = (x0 + x1) / 2, (y0 + y1) / 2
            d.rectangle([cx - 5, cy - 5, cx + 5, cy + 5], fill=ink)
        elif direction == "refresh":
            cx, cy = (x0 + x1) / 2, (y0 + y1) / 2
            d.arc([cx - 7, cy - 7, cx + 7, cy + 7], 30, 330, fill=ink, width=2)
            d.polygon([(cx + 4, cy - 9), (cx + 9, cy - 3), (cx + 2, cy - 3)], fill=ink)
        elif direction == "home":
            cx, cy = (x0 + x1) / 2, (y0 + y1) / 2
            d.polygon([(cx - 8, cy), (cx, cy - 7), (cx + 8, cy)], fill=ink)
            d.rectangle([cx - 5, cy, cx + 5, cy + 7], fill=ink)
    return skin_strip(60, 29, radius=4, glyph=glyph)


def lobby_tabs():
    """Bitmap 187, 315 x 46: view tabs, three columns (normal, pressed, hot) and two rows
    (inactive, active) of 105 x 23."""
    img = Image.new("RGB", (315, 46), CAPTION)
    d = ImageDraw.Draw(img)
    looks = [[(skin(0.30, 0.80), skin(0.45, 0.68)), (skin(0.40, 0.70), skin(0.55, 0.60)),
              (skin(0.22, 0.88), skin(0.38, 0.76))],
             [(skin(0.04, 1.0), skin(0.10, 0.96)), (skin(0.08, 0.94), skin(0.14, 0.92)),
              (skin(0.02, 1.0), skin(0.08, 0.98))]]
    for row in range(2):
        for col in range(3):
            x0, y0 = col * 105, row * 23
            top, bottom = looks[row][col]
            tab = Image.new("RGB", (105, 23), CAPTION)
            vertical_gradient(tab, (0, 0, 105, 23), top, bottom)
            mask = Image.new("L", (105, 23), 0)
            ImageDraw.Draw(mask).rounded_rectangle([0, 0, 104, 30], radius=5, fill=255)
            img.paste(tab, (x0, y0), mask)
            d.rounded_rectangle([x0, y0, x0 + 104, y0 + 30], radius=5, outline=EDGE)
            d.rectangle([x0, y0 + 23, x0 + 104, y0 + 31], fill=CAPTION)
    return img


def lobby_progress_strip():
    """"LOGON_STATUS", 340 x 440 (PNG): 40 frames of 340 x 11 stacked vertically, frame i a
    bar filled i / 39 of the way."""
    img = Image.new("RGBA", (340, 440), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    for i in range(40):
        y0 = i * 11
        d.rounded_rectangle([0, y0 + 1, 339, y0 + 9], radius=4, fill=(226, 234, 242, 255),
                            outline=(150, 178, 204, 255))
        fill = round(338 * i / 39)
        if fill > 2:
            band = Image.new("RGBA", (fill, 7))
            horizontal_gradient(band, (0, 0, fill, 7), (120, 200, 250, 255), (40, 130, 210, 255))
            img.paste(band, (1, y0 + 2))
    return img


def lobby_load_status():
    """"LOAD_STATUS", 126 x 21 (PNG): shown while a web pane loads."""
    img = Image.new("RGBA", (126, 21), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    for i in range(3):
        d.ellipse([4 + i * 9, 7, 10 + i * 9, 13], fill=(40, 130, 210, 255 - i * 60))
    d.text((34, 3), "正在加载...", fill=(60, 80, 100, 255), font=load_font(12))
    return img


def lobby_skin_items():
    """"SKIN_ITEM", 160 x 40 (PNG): eight columns and two rows of 20 x 20 colour swatches (the
    preset skin colours; row 1 the selected look)."""
    img = Image.new("RGBA", (160, 40), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    hues = [203, 0, 30, 60, 120, 170, 260, 300]
    for col, hue in enumerate(hues):
        r, g, b = colorsys.hsv_to_rgb(hue / 360.0, 0.70, 0.80)
        colour = (round(r * 255), round(g * 255), round(b * 255), 255)
        for row in range(2):
            x0, y0 = col * 20, row * 20
            d.rectangle([x0 + 2, y0 + 2, x0 + 17, y0 + 17], fill=colour,
                        outline=(255, 255, 255, 255) if row == 1 else (90, 90, 90, 255))
            if row == 1:
                d.rectangle([x0, y0, x0 + 19, y0 + 19], outline=(30, 30, 30, 255))
    return img


def lobby_skin_colour_bars():
    """"SKIN_COLOR", 124 x 18 (PNG): three bars of 124 x 6: hue, saturation, brightness."""
    img = Image.new("RGBA", (124, 18), (0, 0, 0, 0))
    for x in range(124):
        t = x / 123.0
        bars = [colorsys.hsv_to_rgb(t, 0.8, 0.9), colorsys.hsv_to_rgb(SKIN_HUE / 360.0, t, 0.8),
                colorsys.hsv_to_rgb(SKIN_HUE / 360.0, 0.6, t)]
        for row, (r, g, b) in enumerate(bars):
            for y in range(6):
                img.putpixel((x, row * 6 + y), (round(r * 255), round(g * 255), round(b * 255), 255))
    return img


def lobby_slider_thumb():
    """"SKIN_BUTTON", 12 x 18 (PNG): the slider thumb of the skin colour bars."""
    img = Image.new("RGBA", (12, 18), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    d.polygon([(1, 1), (10, 1), (10, 12), (5.5, 17), (1, 12)], fill=(250, 250, 250, 255),
              outline=(70, 90, 110, 255))
    return img


def lobby_user_panel(part):
    """Bitmaps 170 (73 x 82), 171 (35 x 82), 172 (40 x 82): the own-user panel's background,
    left piece (with the face frame), middle tile and right piece (recoloured)."""
    width = {"left": 73, "middle": 35, "right": 40}[part]
    img = skin_panel(width, 82, skin(0.04, 1.0), skin(0.16, 0.92), border=False)
    d = ImageDraw.Draw(img)
    d.line([(0, 0), (width - 1, 0)], fill=EDGE_LIGHT)
    d.line([(0, 81), (width - 1, 81)], fill=EDGE_LIGHT)
    if part == "left":
        d.line([(0, 0), (0, 81)], fill=EDGE_LIGHT)
        d.rounded_rectangle([6, 8, 66, 74], radius=4, fill=grey(255), outline=EDGE)
    if part == "right":
        d.line([(width - 1, 0), (width - 1, 81)], fill=EDGE_LIGHT)
    return img


def user_info_overlay(kind):
    """"BT_USER_INFO_1" and "BT_USER_INFO_2", 120 x 24 (PNG): the pictures over the five
    24 x 24 frames of button strip 285 (personal data, bank)."""
    img = Image.new("RGBA", (120, 24), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    for state in range(5):
        x0 = state * 24
        ink = (150, 150, 150, 255) if state == 4 else (40, 90, 150, 255)
        if kind == 1:
            d.ellipse([x0 + 8, 4, x0 + 15, 11], fill=ink)
            d.pieslice([x0 + 5, 11, x0 + 18, 24], 180, 360, fill=ink)
        else:
            d.rectangle([x0 + 5, 7, x0 + 18, 18], outline=ink, width=2)
            d.line([(x0 + 5, 11), (x0 + 18, 11)], fill=ink, width=2)
    return img


def lobby_download_row():
    """Bitmap 213, 380 x 92: the background of one row of the download window (recoloured)."""
    img = skin_panel(380, 92)
    d = ImageDraw.Draw(img)
    d.rounded_rectangle([3, 3, 376, 88], radius=4, fill=skin(0.03, 1.0), outline=EDGE_LIGHT)
    d.rounded_rectangle([10, 14, 34, 38], radius=3, outline=EDGE_LIGHT)
    return img


def lobby_frame_art(root):
    """The main frame's own pieces: the window frame (bitmaps 142-149; borders top 116, bottom 6,
    left 6, right 6, the top piece deep enough for the title buttons, navigation row and tab
    strip), the game-list frame (154-161; 20, 12, 10, 2) with its three top overlays (448-450),
    the view-area frame (162-169; 27, 5, 1, 1), the tray's two flash icons (367, 416) and the
    tab strip's hand cursor (130)."""
    folder = "lobby/res"
    out = []

    def piece(w, h, top_band=0, band=CAPTION, body=CAPTION, line=None):
        img = Image.new("RGB", (w, h), body)
        if top_band:
            vertical_gradient(img, (0, 0, w, top_band), CAPTION_LIGHT, band)
        if line is not None:
            ImageDraw.Draw(img).line(line, fill=WND_BORDER)
        return img

    window = {144: (300, 116), 142: (8, 116), 143: (10, 116), 146: (6, 8), 145: (6, 8),
              149: (6, 6), 147: (8, 6), 148: (6, 6)}
    for number, (w, h) in window.items():
        img = piece(w, h, top_band=56 if h == 116 else 0)
        if h == 116:
            ImageDraw.Draw(img).line([(0, 0), (w - 1, 0)], fill=WND_BORDER)
        out.append(save(img, folder, "frame_window_%d.bmp" % number, root))
    listing = {159: (10, 20), 160: (8, 20), 161: (2, 20), 157: (10, 8), 158: (2, 8),
               154: (10, 12), 155: (8, 12), 156: (2, 12)}
    for number, (w, h) in listing.items():
        img = Image.new("RGB", (w, h), FACE)
        if h == 20:
            vertical_gradient(img, (0, 0, w, h), skin(0.10, 0.98), skin(0.25, 0.88))
        out.append(save(img, folder, "frame_list_%d.bmp" % number, root))
    for number, w in ((448, 10), (449, 8), (450, 2)):
        img = Image.new("RGB", (w, 20), skin(0.30, 0.85))
        ImageDraw.Draw(img).line([(0, 19), (w - 1, 19)], fill=EDGE)
        out.append(save(img, folder, "frame_list_top_%d.bmp" % number, root))
    content = {167: (8, 27), 168: (8, 27), 169: (8, 27), 165: (1, 8), 166: (1, 8),
               162: (8, 5), 163: (8, 5), 164: (8, 5)}
    for number, (w, h) in content.items():
        img = Image.new("RGB", (w, h), EDGE_LIGHT if h != 27 else skin(0.06, 0.99))
        if h == 27:
            ImageDraw.Draw(img).line([(0, 26), (w - 1, 26)], fill=EDGE)
        out.append(save(img, folder, "frame_view_%d.bmp" % number, root))
    for number, colour in ((367, (230, 120, 30)), (416, (250, 230, 120)), (128, (60, 120, 200))):
        icon = Image.new("RGBA", (32, 32), (0, 0, 0, 0))
        d = ImageDraw.Draw(icon)
        d.rounded_rectangle([2, 6, 29, 25], radius=5, fill=colour + (255,), outline=(90, 60, 20, 255))
        d.polygon([(8, 25), (8, 31), (15, 25)], fill=colour + (255,))
        # 128 stands in for the program's icon in the frame's tests.
        name = "tray_flash_%d.ico" % number if number != 128 else "frame_test_icon_128.ico"
        path = os.path.join(root, folder, name)
        icon.save(path, format="ICO", sizes=[(16, 16), (32, 32)])
        out.append(path)
    hand = Image.new("RGBA", (32, 32), (0, 0, 0, 0))
    d = ImageDraw.Draw(hand)
    d.rectangle([6, 0, 9, 14], fill=(255, 255, 255, 255), outline=(0, 0, 0, 255))
    d.rounded_rectangle([3, 10, 20, 26], radius=4, fill=(255, 255, 255, 255), outline=(0, 0, 0, 255))
    path = os.path.join(root, folder, "hand_130.cur")
    hand.save(path, format="ICO", sizes=[(32, 32)])
    data = bytearray(open(path, "rb").read())
    data[2] = 2                                   # a cursor file: type 2, hot spot at (7, 0)
    data[6 + 4:6 + 8] = bytes([7, 0, 0, 0])
    open(path, "wb").write(bytes(data))
    out.append(path)
    return out
def lobby_app_icon(folder, root):
    """The program's icon group 128 (lobby.ico, 32 x 32 and 16 x 16): a rounded blue square
    with a white card pip, the window class icon of the lobby's main window."""
    img = Image.new("RGBA", (32, 32), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    d.rounded_rectangle([1, 1, 30, 30], radius=6, fill=(40, 110, 190, 255), outline=(20, 60, 120, 255))
    d.polygon([(16, 6), (25, 16), (16, 26), (7, 16)], fill=(255, 255, 255, 255))
    # Each size as a 32-bit bitmap with its mask (the form every system's icon loader reads).
    entries = []
    for size in (32, 16):
        im = img.resize((size, size), Image.LANCZOS) if size != 32 else img
        rows = []
        for y in range(size - 1, -1, -1):
            rows.append(b"".join(struct.pack("<BBBB", b, g, r, a)
                                 for r, g, b, a in (im.getpixel((x, y)) for x in range(size))))
        mask_row = ((size + 31) // 32) * 4
        mask = bytes(mask_row * size)
        header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, 0, 0, 0, 0, 0)
        entries.append((size, header + b"".join(rows) + mask))
    data = struct.pack("<HHH", 0, 1, len(entries))
    offset = 6 + 16 * len(entries)
    for size, body in entries:
        data += struct.pack("<BBBBHHII", size, size, 0, 0, 1, 32, len(body), offset)
        offset += len(body)
    data += b"".join(body for _, body in entries)
    path = os.path.join(root, folder, "lobby.ico")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)
    return path


def make_lobby(root):
    folder = "lobby/res"
    out = []
    out.append(save(lobby_logo(), folder, "platform_logo.png", root))
    out.extend(lobby_logon_art(root))
    for kind, number in (("TL", 178), ("TM", 179), ("TR", 180), ("ML", 176), ("MR", 177),
                         ("BL", 173), ("BM", 174), ("BR", 175)):
        out.append(save(lobby_frame_piece(kind), folder, "frame_%s_%d.bmp" % (kind.lower(), number), root))
    for number, width, glyph in ((151, 17, glyph_min), (152, 17, glyph_max), (153, 17, glyph_restore),
                                 (137, 17, glyph_close), (150, 21, glyph_skin)):
        out.append(save(caption_strip(width, 17, glyph), folder, "caption_%d.bmp" % number, root))
    out.append(save(skin_strip(8, 80, radius=2), folder, "game_list_button_217.bmp", root))
    for direction, name in (("left", "BT_GAME_LIST_HIDE"), ("right", "BT_GAME_LIST_SHOW")):
        overlay = Image.new("RGBA", (40, 80), (0, 0, 0, 0))
        od = ImageDraw.Draw(overlay)
        for state in range(5):
            arrow(od, (state * 8, 30, state * 8 + 8, 50), (70, 96, 120, 255), direction)
        out.append(save(overlay, folder, name.lower() + ".png", root))
    for number, label, icon in ((136, "官方首页", icon_home), (451, "帐号充值", icon_coin),
                                (452, "客户服务", icon_talk), (453, "比赛", icon_cup),
                                (454, "推广员", icon_people), (455, None, icon_more)):
        out.append(save(nav_button(label, icon), folder, "nav_%d.bmp" % number, root))
    for number, direction in ((456, "left"), (457, "right"), (459, "stop"), (458, "refresh"),
                              (181, "home")):
        out.append(save(web_button(direction), folder, "web_%s_%d.bmp" % (direction, number), root))
    out.append(save(lobby_tabs(), folder, "view_tabs_187.bmp", root))
    out.append(save(lobby_load_status(), folder, "load_status.png", root))
    out.append(save(lobby_progress_strip(), folder, "logon_status.png", root))
    out.append(save(lobby_skin_items(), folder, "skin_item.png", root))
    out.append(save(lobby_skin_colour_bars(), folder, "skin_color.png", root))
    out.append(save(lobby_slider_thumb(), folder, "skin_button.png", root))
    for part, number in (("left", 170), ("middle", 171), ("right", 172)):
        out.append(save(lobby_user_panel(part), folder, "user_panel_%s_%d.bmp" % (part, number), root))
    out.append(save(skin_strip(24, 24), folder, "user_button_285.bmp", root))
    out.append(save(user_info_overlay(1), folder, "bt_user_info_1.png", root))
    out.append(save(user_info_overlay(2), folder, "bt_user_info_2.png", root))
    out.append(save(skin_strip(25, 20), folder, "user_button_446.bmp", root))
    out.append(save(skin_panel(268, 171), folder, "user_popup_460.bmp", root))
    out.append(save(lobby_download_row(), folder, "download_row_213.bmp", root))
    out.append(save(png_panel(278, 123), folder, "dlg_enquire_back.png", root))
    safe = png_panel(434, 60, top=(255, 250, 235), bottom=(250, 236, 200), edge=(220, 180, 110))
    ImageDraw.Draw(safe).ellipse([12, 14, 44, 46], fill=(240, 170, 40, 255))
    centred_text(ImageDraw.Draw(safe), (12, 14, 44, 46), "!", (255, 255, 255, 255), 22)
    out.append(save(safe, folder, "dlg_safe_tip_back.png", root))
    out.extend(lobby_plaza_art(root))

    # The room's table area and match mode.
    ready = Image.new("RGBA", (16, 16), (0, 0, 0, 0))
    rd = ImageDraw.Draw(ready)
    rd.ellipse([1, 1, 14, 14], fill=(60, 170, 60, 255), outline=(255, 255, 255, 255))
    rd.line([(4, 8), (7, 11), (12, 5)], fill=(255, 255, 255, 255), width=2)
    out.append(save(ready, folder, "table_ready.png", root))
    out.append(save(lock_picture(22, 25), folder, "table_locker.png", root))
    out.append(save(lock_picture(44, 47), folder, "table_password.png", root))
    ground = Image.new("RGB", (50, 50), (40, 110, 70))
    gd = ImageDraw.Draw(ground)
    for i in range(0, 50, 10):
        gd.line([(i, 0), (i, 49)], fill=(44, 116, 75))
        gd.line([(0, i), (49, i)], fill=(44, 116, 75))
    out.append(save(ground, folder, "table_ground_260.bmp", root))
    for number in (441, 442):
        out.append(save(skin_strip(107, 44, radius=6), folder, "match_button_%d.bmp" % number, root))
    for part, number, width in (("left", 443, 30), ("centre", 444, 480), ("right", 445, 30)):
        out.append(save(skin_panel(width, 137, skin(0.30, 0.85), skin(0.10, 0.98), border=False),
                        folder, "match_header_%s_%d.bmp" % (part, number), root))
    for name, colour in (("match_num_green.png", (60, 170, 60)), ("match_num_orange.png", (240, 140, 30))):
        out.append(save(digit_strip(colour), folder, name, root))
    out.extend(lobby_frame_art(root))
    line = Image.new("RGBA", (35, 52), (0, 0, 0, 0))
    ImageDraw.Draw(line).rectangle([16, 2, 18, 49], fill=(200, 200, 200, 255))
    out.append(save(line, folder, "match_line.png", root))
    out.append(lobby_app_icon(folder, root))
    return out


LOGON_TOP, LOGON_SIDE, LOGON_BOTTOM = 26, 4, 4
LOGON_CAPTION = (36, 92, 170)


def logon_frame_piece(kind):
    """The logon window's frame pieces (PNG): a blue caption band 26 pixels high, sides and
    bottom 4 pixels wide in the same blue with a light inner line."""
    sizes = {
        "TL": (8, LOGON_TOP), "TM": (8, LOGON_TOP), "TR": (8, LOGON_TOP),
        "ML": (LOGON_SIDE, 8), "MR": (LOGON_SIDE, 8),
        "BL": (8, LOGON_BOTTOM), "BM": (8, LOGON_BOTTOM), "BR": (8, LOGON_BOTTOM),
    }
    w, h = sizes[kind]
    img = Image.new("RGBA", (w, h), LOGON_CAPTION + (255,))
    if kind in ("TL", "TM", "TR"):
        vertical_gradient(img, (0, 0, w, h), (70, 130, 205, 255), (28, 76, 150, 255))
    else:
        d = ImageDraw.Draw(img)
        inner = (150, 180, 225, 255)
        if kind == "ML":
            d.line([(w - 1, 0), (w - 1, h - 1)], fill=inner)
        elif kind == "MR":
            d.line([(0, 0), (0, h - 1)], fill=inner)
        else:
            d.line([(0, 0), (w - 1, 0)], fill=inner)
    return img


def logon_keypad_strip(frame_w, frame_h):
    """A key strip of the identity keypad (PNG): three frames side by side, normal, hover and
    pressed."""
    faces = [(246, 248, 252), (220, 234, 250), (180, 206, 236)]
    img = Image.new("RGBA", (frame_w * 3, frame_h), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    for i, face in enumerate(faces):
        x0 = i * frame_w
        d.rounded_rectangle([x0, 0, x0 + frame_w - 1, frame_h - 1], radius=3, fill=face + (255,),
                            outline=(120, 150, 190, 255))
    return img


def lobby_logon_art(root):
    folder = "lobby/res"
    out = []
    for kind in ("TL", "TM", "TR", "ML", "MR", "BL", "BM", "BR"):
        out.append(save(logon_frame_piece(kind), folder, "logon_%s.png" % kind.lower(), root))
    out.append(save(caption_strip(20, 18, glyph_close), folder, "logon_close_389.bmp", root))
    out.append(save(png_panel(434, 58, top=(236, 244, 252), bottom=(206, 222, 242)), folder,
                    "dlg_passport_id_back.png", root))
    out.append(save(png_panel(200, 120, top=(232, 238, 248), bottom=(204, 216, 236)), folder,
                    "dlg_passport_keyboard_back.png", root))
    out.append(save(logon_keypad_strip(30, 26), folder, "bt_passport_keyboard_small.png", root))
    out.append(save(logon_keypad_strip(60, 26), folder, "bt_passport_keyboard_big.png", root))
    return out


def lobby_plaza_art(root):
    """The close enquiry's close button, bitmap 392: a strip of five 17 x 17 frames with a
    cross, as the title buttons are drawn."""
    folder = "lobby/res"
    return [save(caption_strip(17, 17, glyph_close), folder, "enquire_close_392.bmp", root)]


def lock_picture(width, height):
    """A padlock filling the picture (PNG): "TABLE_LOCKER" and "TABLE_PASSWORD"."""
    img = Image.new("RGBA", (width, height), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    w, h = width, height
    d.arc([w * 0.22, h * 0.04, w * 0.78, h * 0.60], 180, 360, fill=(120, 120, 130, 255),
          width=max(2, round(w * 0.12)))
    d.line([(w * 0.28, h * 0.32), (w * 0.28, h * 0.45)], fill=(120, 120, 130, 255), width=max(2, round(w * 0.12)))
    d.line([(w * 0.72, h * 0.32), (w * 0.72, h * 0.45)], fill=(120, 120, 130, 255), width=max(2, round(w * 0.12)))
    d.rounded_rectangle([w * 0.08, h * 0.42, w * 0.92, h * 0.96], radius=max(2, w // 8),
                        fill=(230, 170, 40, 255), outline=(150, 100, 20, 255))
    d.ellipse([w * 0.42, h * 0.58, w * 0.58, h * 0.72], fill=(110, 70, 10, 255))
    return img


def digit_strip(colour):
    """"MATCH_NUM_GREEN" and "MATCH_NUM_ORANGE", 340 x 33 (PNG): the digits 0-9 across, 34 x 33
    each."""
    img = Image.new("RGBA", (340, 33), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    for digit in range(10):
        centred_text(d, (digit * 34, 0, digit * 34 + 34, 33), str(digit), colour + (255,), 28)
    return img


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


SETS = {"visage": make_visage, "veneer": make_veneer, "commons": make_commons, "lobby": make_lobby}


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
