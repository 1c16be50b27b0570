"""The desktop icon of the game: the red general's piece of the board (the menu's emblem, the
same wooden disc and 帅 character as the sprite sheet's pieces), drawn at the usual theme sizes.

usage: /usr/bin/python3 tools/assets/icon.py [out folder]   (default desktop/icons)

Writes <out>/hicolor/<N>x<N>/apps/varnesh.png for every size of SIZES, laid out as the icon
theme folders they are installed into. Every run draws the same pictures.
"""
import os
import sys

import cairo

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from frames import PIECE_RED, emblem  # noqa: E402 (the piece of the menu's title)
from paint import radial, text, vgradient  # noqa: E402

SIZES = (16, 24, 32, 48, 64, 128, 256, 512)
NAME = "varnesh"
SMALL = 24  # up to this size the piece is drawn without its ring (small_piece)


def small_piece(ctx, size):
    """The piece at a few pixels: the same disc and face, no engraved ring, the character as
    large as the face allows, so its strokes stay apart."""
    c = size / 2
    r = size / 2 - 0.5
    ctx.arc(c, c, r, 0, 6.2832)
    ctx.set_source(vgradient(c - r, c + r, [(0, (0.80, 0.58, 0.32)), (1, (0.46, 0.27, 0.11))]))
    ctx.fill()
    face = r - 1.3
    ctx.arc(c, c - 0.3, face, 0, 6.2832)
    ctx.set_source(radial(c - face * 0.35, c - face * 0.45, face * 0.1, face * 1.3,
                          [(0, (1.0, 0.95, 0.82)), (0.6, (0.96, 0.86, 0.66)), (1, (0.86, 0.70, 0.47))]))
    ctx.fill()
    text(ctx, "帅", c, c - 0.3, face * 1.55, PIECE_RED, weight=0.5)


def draw(ctx, size):
    """The piece filling a size x size square: its disc and shadow stay inside the square."""
    if size <= SMALL:
        small_piece(ctx, size)
        return
    # The disc of the emblem spans 80 units for a radius of 36.5, its shadow reaching 5.5 below.
    r = size * 0.455
    emblem(ctx, size / 2, size / 2 - size * 0.02, r)


def write_png(path, size):
    surface = cairo.ImageSurface(cairo.FORMAT_ARGB32, size, size)
    ctx = cairo.Context(surface)
    # Small sizes keep the character's strokes apart: no subpixel hints, plain grey antialiasing.
    options = cairo.FontOptions()
    options.set_hint_style(cairo.HINT_STYLE_NONE)
    options.set_antialias(cairo.ANTIALIAS_GRAY)
    ctx.set_font_options(options)
    draw(ctx, size)
    surface.flush()
    surface.write_to_png(path)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "..", "desktop", "icons")
    theme = os.path.join(out, "hicolor")
    for size in SIZES:
        folder = os.path.join(theme, "%dx%d" % (size, size), "apps")
        os.makedirs(folder, exist_ok=True)
        write_png(os.path.join(folder, NAME + ".png"), size)
    print("icons written under", os.path.normpath(theme))


if __name__ == "__main__":
    main()
