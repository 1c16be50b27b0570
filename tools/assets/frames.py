"""Every frame of the sprite sheet: its size in points, optional cap insets and its drawing.

Each drawing function gets a cairo context whose unit is one point, origin at the frame's top
left, y downwards. The sheet generator renders each frame at 1 and 2 pixels a point.
"""
import math
import re
import cairo
from paint import *  # noqa: F401,F403 (the drawing vocabulary)
import paint
import qr

FRAMES = {}  # name -> (width, height, draw, insets)


def frame(name, w, h, insets=None):
    def register(fn):
        FRAMES[name] = (w, h, fn, insets)
        return fn
    return register


def add(name, w, h, fn, insets=None):
    FRAMES[name] = (w, h, fn, insets)


# The frames live on two sheets of at most 2048 x 2048 points: "texture" and "texture2". The
# second holds what the traditional Chinese and Vietnamese screens add (the pictures drawn with
# their words, the traditional piece characters), so the first keeps its layout.
SHEETS = ("texture", "texture2")


def sheet_of(name):
    return "texture2" if re.search(r"-(hant|vi)(-light)?\.png$", name) else "texture"


# ---------------------------------------------------------------- board geometry
# The board layer is 729 x 810 (9 x 10 cells of 81) centred on the board image; the
# intersection (c, r) lies at (56 + 81 c, 56 + 81 r) from the image's top left.
BOARD_W, BOARD_H = 760, 841
CELL = 81
GRID_X0 = (BOARD_W - 9 * CELL) / 2 + CELL / 2
GRID_Y0 = (BOARD_H - 10 * CELL) / 2 + CELL / 2


def point(c, r):
    return GRID_X0 + CELL * c, GRID_Y0 + CELL * r


def board(ctx, han="汉"):
    """The board; its river reads 楚河 汉界, or 楚河 漢界 on the board of traditional characters."""
    w, h = BOARD_W, BOARD_H
    # frame of dark wood, then the light playing surface
    rounded_rect(ctx, 0, 0, w, h, 14)
    ctx.set_source(vgradient(0, h, [(0, (0.55, 0.33, 0.16)), (1, (0.40, 0.22, 0.10))]))
    ctx.fill()
    ctx.save()
    rounded_rect(ctx, 0, 0, w, h, 14)
    ctx.clip()
    wood_grain(ctx, 0, 0, w, h, (0.56, 0.34, 0.17), (0.42, 0.24, 0.11), seed=7, lines=45, alpha=0.18)
    ctx.restore()
    inset = 12
    rounded_rect(ctx, inset, inset, w - 2 * inset, h - 2 * inset, 6)
    ctx.save()
    ctx.clip()
    wood_grain(ctx, inset, inset, w - 2 * inset, h - 2 * inset,
               (0.95, 0.80, 0.55), (0.89, 0.71, 0.45), seed=3, lines=90, alpha=0.07, wave=5, periods=(0.4, 1.2))
    ctx.set_source(radial(w / 2, h / 2, 100, w * 0.75, [(0, (1, 0.95, 0.8, 0.18)), (1, (0.4, 0.2, 0.05, 0.16))]))
    ctx.paint()
    ctx.restore()
    # bevel of the frame
    rounded_rect(ctx, inset - 1, inset - 1, w - 2 * inset + 2, h - 2 * inset + 2, 7)
    ctx.set_source_rgba(0.25, 0.12, 0.04, 0.8)
    ctx.set_line_width(2)
    ctx.stroke()
    rounded_rect(ctx, 1.5, 1.5, w - 3, h - 3, 13)
    ctx.set_source_rgba(1, 0.85, 0.6, 0.35)
    ctx.set_line_width(1.5)
    ctx.stroke()

    line = (0.30, 0.16, 0.06, 0.92)
    x0, y0 = point(0, 0)
    x8, y9 = point(8, 9)
    # outer double border
    ctx.set_source_rgba(*line)
    ctx.set_line_width(4)
    ctx.rectangle(x0 - 9, y0 - 9, x8 - x0 + 18, y9 - y0 + 18)
    ctx.stroke()
    ctx.set_line_width(2)
    ctx.rectangle(x0, y0, x8 - x0, y9 - y0)
    ctx.stroke()
    # ranks
    for r in range(1, 9):
        xa, ya = point(0, r)
        ctx.move_to(xa, ya)
        ctx.line_to(x8, ya)
    # files, broken by the river
    for c in range(1, 8):
        xa, _ = point(c, 0)
        ctx.move_to(xa, y0)
        ctx.line_to(xa, point(c, 4)[1])
        ctx.move_to(xa, point(c, 5)[1])
        ctx.line_to(xa, y9)
    # palaces
    for r0 in (0, 7):
        ax, ay = point(3, r0)
        bx, by = point(5, r0 + 2)
        ctx.move_to(ax, ay)
        ctx.line_to(bx, by)
        ctx.move_to(bx, ay)
        ctx.line_to(ax, by)
    ctx.stroke()
    # position marks of cannons and soldiers
    marks = [(1, 2), (7, 2), (1, 7), (7, 7)] + [(c, r) for r in (3, 6) for c in (0, 2, 4, 6, 8)]
    ctx.set_line_width(2)
    for c, r in marks:
        px, py = point(c, r)
        for sx in (-1, 1):
            if (c == 0 and sx < 0) or (c == 8 and sx > 0):
                continue
            for sy in (-1, 1):
                ax, ay = px + sx * 6, py + sy * 6
                ctx.move_to(ax + sx * 14, ay)
                ctx.line_to(ax, ay)
                ctx.line_to(ax, ay + sy * 14)
    ctx.stroke()
    # the river
    ry = (point(0, 4)[1] + point(0, 5)[1]) / 2
    ink = (0.36, 0.19, 0.07, 0.85)
    for s, cx in (("楚", point(1.5, 0)[0]), ("河", point(2.5, 0)[0]), (han, point(5.5, 0)[0]), ("界", point(6.5, 0)[0])):
        text(ctx, s, cx, ry, 50, ink, bold=False, weight=1.2)


add("game-chessboard.png", BOARD_W, BOARD_H, board)
add("game-chessboard-hant.png", BOARD_W, BOARD_H, lambda ctx: board(ctx, "漢"))


# ---------------------------------------------------------------- pieces
PIECES = [  # name, red character, black character
    ("king", "帅", "将"), ("bodyguard", "仕", "士"), ("premier", "相", "象"), ("horse", "傌", "马"),
    ("car", "俥", "车"), ("cannon", "炮", "砲"), ("soldier", "兵", "卒"),
]
# The traditional style ("...-hant.png"): the characters of the boards of Taiwan and Hong Kong.
PIECES_HANT = [
    ("king", "帥", "將"), ("bodyguard", "仕", "士"), ("premier", "相", "象"), ("horse", "傌", "馬"),
    ("car", "俥", "車"), ("cannon", "炮", "砲"), ("soldier", "兵", "卒"),
]
PIECE_RED = (0.72, 0.08, 0.05)
PIECE_BLACK = (0.10, 0.10, 0.12)
DISC = {1: (80, 36.5, 2.5, 3, 0.35), 2: (96, 40.0, 7.0, 6, 0.40)}  # frame, radius, shadow dy, spread, alpha
GLYPH = {1: (60, 45), 2: (66, 49)}  # picture frame size, character size


def disc(ctx, style, colour):
    size, r, dy, spread, alpha = DISC[style]
    cx = cy = size / 2
    if style == 2:
        cy -= 2  # lifted: the disc sits higher than its shadow
    def shape():
        ctx.new_path()
        ctx.arc(cx, cy, r, 0, 2 * math.pi)
    soft_shadow(ctx, shape, 0, dy, spread, alpha)
    if style == 2:  # a warm glow around the raised piece
        ctx.new_path()
        ctx.arc(cx, cy, r + 2.5, 0, 2 * math.pi)
        ctx.set_source_rgba(1.0, 0.85, 0.35, 0.85)
        ctx.set_line_width(3)
        ctx.stroke()
    # side of the disc, then its face
    ctx.new_path()
    ctx.arc(cx, cy, r, 0, 2 * math.pi)
    ctx.set_source(vgradient(cy - r, cy + r, [(0, (0.80, 0.58, 0.32)), (1, (0.52, 0.32, 0.14))]))
    ctx.fill()
    face = r - 3.2
    ctx.arc(cx, cy - 1.2, face, 0, 2 * math.pi)
    ctx.set_source(radial(cx - face * 0.35, cy - face * 0.45, face * 0.1, face * 1.3,
                          [(0, (1.0, 0.95, 0.82)), (0.6, (0.96, 0.86, 0.66)), (1, (0.86, 0.70, 0.47))]))
    ctx.fill()
    ctx.save()
    ctx.arc(cx, cy - 1.2, face, 0, 2 * math.pi)
    ctx.clip()
    wood_grain(ctx, cx - face, cy - face - 1.2, face * 2, face * 2, (0.98, 0.90, 0.74, 0), (0.9, 0.75, 0.5, 0),
               seed=11 + style, lines=12, alpha=0.05, wave=2, periods=(0.3, 0.9))
    ctx.restore()
    # engraved ring in the side's colour
    ctx.arc(cx, cy - 1.2, face - 4.5, 0, 2 * math.pi)
    ctx.set_source_rgba(*colour, 0.9)
    ctx.set_line_width(2.2)
    ctx.stroke()
    ctx.arc(cx, cy - 1.2, face, 0, 2 * math.pi)
    ctx.set_source_rgba(0.45, 0.27, 0.1, 0.5)
    ctx.set_line_width(1)
    ctx.stroke()


def glyph(ctx, style, ch, colour):
    size, fs = GLYPH[style]
    dy = -1.2 - (2 if style == 2 else 0)  # follow the disc's face centre
    # a faint engraving light below the stroke, then the ink
    text(ctx, ch, size / 2, size / 2 + dy + 0.8, fs, (1, 1, 1, 0.55), weight=2.2)
    text(ctx, ch, size / 2, size / 2 + dy, fs, colour, weight=1.1)


def _register_pieces():
    for style in (1, 2):
        size = DISC[style][0]
        add("game-chessbg-r%d.png" % style, size, size, lambda ctx, s=style: disc(ctx, s, PIECE_RED))
        add("game-chessbg-b%d.png" % style, size, size, lambda ctx, s=style: disc(ctx, s, PIECE_BLACK))
        g = GLYPH[style][0]
        for pieces, script in ((PIECES, ""), (PIECES_HANT, "-hant")):
            for name, red, black in pieces:
                add("game-chessr-%s%d%s.png" % (name, style, script), g, g,
                    lambda ctx, s=style, ch=red: glyph(ctx, s, ch, PIECE_RED))
                add("game-chessb-%s%d%s.png" % (name, style, script), g, g,
                    lambda ctx, s=style, ch=black: glyph(ctx, s, ch, PIECE_BLACK))


_register_pieces()


# ---------------------------------------------------------------- marks
@frame("game-chess-tips.png", 30, 30)
def tips(ctx):
    ctx.arc(15, 15, 10, 0, 2 * math.pi)
    ctx.set_source_rgba(1, 1, 1, 0.9)
    ctx.fill()
    ctx.arc(15, 15, 8, 0, 2 * math.pi)
    ctx.set_source(radial(13, 13, 1, 9, [(0, (0.45, 0.90, 0.50)), (1, (0.10, 0.55, 0.22))]))
    ctx.fill()


@frame("game-chess-move.png", 84, 84)
def move_mark(ctx):
    ctx.arc(42, 42, 39, 0, 2 * math.pi)
    ctx.set_source_rgba(1.0, 0.88, 0.35, 0.30)
    ctx.fill_preserve()
    ctx.set_source_rgba(1.0, 0.80, 0.20, 0.95)
    ctx.set_line_width(3)
    ctx.stroke()


def corners(ctx, size, colour, arm, width, gap):
    ctx.set_source_rgba(*colour)
    ctx.set_line_width(width)
    ctx.set_line_cap(cairo.LINE_CAP_ROUND)
    lo, hi = gap, size - gap
    for x, sx in ((lo, 1), (hi, -1)):
        for y, sy in ((lo, 1), (hi, -1)):
            ctx.move_to(x + sx * arm, y)
            ctx.line_to(x, y)
            ctx.line_to(x, y + sy * arm)
    ctx.stroke()


@frame("game-chess-current.png", 84, 84)
def current_mark(ctx):
    corners(ctx, 84, (0.85, 0.15, 0.08, 0.95), 16, 4, 4)


@frame("game-chess-previous.png", 84, 84)
def previous_mark(ctx):
    ctx.arc(42, 42, 16, 0, 2 * math.pi)
    ctx.set_source_rgba(0.85, 0.15, 0.08, 0.18)
    ctx.fill_preserve()
    ctx.set_source_rgba(0.85, 0.15, 0.08, 0.75)
    ctx.set_line_width(2.5)
    ctx.set_dash([5, 4])
    ctx.stroke()
    ctx.set_dash([])
    corners(ctx, 84, (0.85, 0.15, 0.08, 0.45), 10, 3, 6)


# ---------------------------------------------------------------- backgrounds and panels
@frame("game-bg.png", 256, 455)
def background(ctx):
    w, h = 256, 455
    ctx.set_source(vgradient(0, h, [(0, (0.33, 0.19, 0.10)), (0.55, (0.24, 0.13, 0.07)), (1, (0.17, 0.09, 0.05))]))
    ctx.paint()
    # a faint lattice of the window screens of old houses
    ctx.set_source_rgba(1, 0.85, 0.55, 0.045)
    ctx.set_line_width(1.5)
    step = 32
    ctx.set_line_width(1.0)
    for i in range(-h // step, w // step + h // step + 2):
        ctx.move_to(i * step, 0)
        ctx.line_to(i * step + h, h)
        ctx.move_to(i * step, 0)
        ctx.line_to(i * step - h, h)
    ctx.stroke()
    ctx.set_source(radial(w / 2, h * 0.42, 40, h * 0.75, [(0, (1, 0.8, 0.5, 0.10)), (1, (0, 0, 0, 0.25))]))
    ctx.paint()


def panel9(ctx, w, h, r, fill, border=None, border_width=2, inner=None):
    rounded_rect(ctx, border_width / 2, border_width / 2, w - border_width, h - border_width, r)
    if isinstance(fill, cairo.Pattern):
        ctx.set_source(fill)
    else:
        set_color(ctx, fill)
    ctx.fill_preserve()
    if border:
        set_color(ctx, border)
        ctx.set_line_width(border_width)
        ctx.stroke()
    ctx.new_path()
    if inner:
        rounded_rect(ctx, border_width + 2.5, border_width + 2.5, w - 2 * border_width - 5, h - 2 * border_width - 5, max(1, r - 3))
        set_color(ctx, inner)
        ctx.set_line_width(1)
        ctx.stroke()


@frame("window-bg.png", 724, 208, insets=(361, 103, 2, 2))
def window_bg(ctx):
    w, h = 724, 208
    soft = 6
    # parchment body with a gold frame and a lacquered title band of 90 points
    rounded_rect(ctx, soft, soft, w - 2 * soft, h - 2 * soft, 22)
    ctx.set_source_rgba(0.30, 0.16, 0.06, 1)
    ctx.fill()
    rounded_rect(ctx, soft + 3, soft + 3, w - 2 * soft - 6, h - 2 * soft - 6, 19)
    ctx.set_source(vgradient(0, h, [(0, GOLD), (1, GOLD_DARK)]))
    ctx.fill()
    body = soft + 9
    rounded_rect(ctx, body, body, w - 2 * body, h - 2 * body, 14)
    ctx.set_source_rgba(*rgba(PARCHMENT))
    ctx.fill()
    ctx.save()
    rounded_rect(ctx, body, body, w - 2 * body, h - 2 * body, 14)
    ctx.clip()
    ctx.rectangle(0, 0, w, 84)
    ctx.set_source(vgradient(body, 84, [(0, (0.62, 0.14, 0.09)), (1, (0.46, 0.08, 0.05))]))
    ctx.fill()
    ctx.rectangle(0, 84, w, 3)
    ctx.set_source_rgba(*rgba(GOLD))
    ctx.fill()
    # cloud scrolls in the title band corners
    for x, sx in ((body + 34, 1), (w - body - 34, -1)):
        ctx.set_source_rgba(1, 0.8, 0.45, 0.35)
        ctx.set_line_width(2.5)
        ctx.arc(x, 48, 12, math.pi * 0.2, math.pi * 1.9) if sx > 0 else ctx.arc_negative(x, 48, 12, math.pi * 0.8, -math.pi * 0.9)
        ctx.stroke()
        ctx.arc(x + sx * 20, 48, 6, 0, 2 * math.pi)
        ctx.stroke()
    ctx.restore()


@frame("window-close.png", 52, 52)
def window_close(ctx):
    ctx.arc(26, 26, 23, 0, 2 * math.pi)
    ctx.set_source_rgba(*rgba(GOLD))
    ctx.fill()
    ctx.arc(26, 26, 20, 0, 2 * math.pi)
    ctx.set_source(vgradient(6, 46, [(0, (0.85, 0.25, 0.15)), (1, LACQUER_DARK)]))
    ctx.fill()
    ctx.set_source_rgba(1, 1, 1, 1)
    ctx.set_line_width(4.5)
    ctx.set_line_cap(cairo.LINE_CAP_ROUND)
    for a, b in (((18, 18), (34, 34)), ((34, 18), (18, 34))):
        ctx.move_to(*a)
        ctx.line_to(*b)
    ctx.stroke()


@frame("window-line.png", 676, 1)
def window_line(ctx):
    ctx.rectangle(0, 0, 676, 1)
    g = cairo.LinearGradient(0, 0, 676, 0)
    for t, a in ((0, 0.0), (0.1, 0.8), (0.9, 0.8), (1, 0.0)):
        g.add_color_stop_rgba(t, 0.60, 0.45, 0.28, a)
    ctx.set_source(g)
    ctx.fill()


@frame("home-history-line.png", 1, 72)
def history_line(ctx):
    ctx.rectangle(0, 0, 1, 72)
    ctx.set_source(vgradient(0, 72, [(0, (0.6, 0.45, 0.28, 0.1)), (0.5, (0.6, 0.45, 0.28, 0.8)), (1, (0.6, 0.45, 0.28, 0.1))]))
    ctx.fill()


def button(ctx, w, h, top, bottom, r=None, border=(0.35, 0.18, 0.05)):
    r = h / 2.6 if r is None else r
    def shape():
        rounded_rect(ctx, 2, 2, w - 4, h - 7, r)
    soft_shadow(ctx, shape, 0, 3, 2, 0.35)
    rounded_rect(ctx, 2, 2, w - 4, h - 7, r)
    set_color(ctx, border)
    ctx.fill()
    rounded_rect(ctx, 4, 4, w - 8, h - 11, r - 2)
    ctx.set_source(vgradient(4, h - 7, [(0, top), (1, bottom)]))
    ctx.fill()
    rounded_rect(ctx, 7, 6, w - 14, (h - 11) * 0.42, r - 4)
    ctx.set_source_rgba(1, 1, 1, 0.22)
    ctx.fill()


@frame("window-btn-g.png", 220, 84)
def btn_green(ctx):
    button(ctx, 220, 84, (0.42, 0.78, 0.40), (0.12, 0.46, 0.18), border=(0.06, 0.24, 0.08))


@frame("window-btn-r.png", 220, 84)
def btn_red(ctx):
    button(ctx, 220, 84, (0.93, 0.38, 0.26), (0.62, 0.10, 0.06), border=(0.32, 0.04, 0.02))


@frame("window-store-btn.png", 200, 76)
def store_btn(ctx):
    button(ctx, 200, 76, (1.0, 0.72, 0.25), (0.80, 0.38, 0.06), border=(0.40, 0.16, 0.02))


@frame("window-store-btn2.png", 260, 76)
def store_btn2(ctx):
    button(ctx, 260, 76, (0.42, 0.78, 0.40), (0.12, 0.46, 0.18), border=(0.06, 0.24, 0.08))


@frame("home-btn.png", 480, 150, insets=(60, 60, 360, 30))
def home_btn(ctx):
    w, h = 480, 150
    button(ctx, w, h, (0.78, 0.20, 0.12), (0.46, 0.07, 0.04), r=28, border=(0.24, 0.08, 0.02))
    rounded_rect(ctx, 12, 11, w - 24, h - 27, 20)
    ctx.set_source_rgba(*GOLD, 0.9)
    ctx.set_line_width(2.5)
    ctx.stroke()
    for x in (30, w - 30):
        ctx.arc(x, (h - 5) / 2, 5, 0, 2 * math.pi)
        ctx.set_source_rgba(*rgba(GOLD))
        ctx.fill()


@frame("game-btn.png", 220, 88, insets=(30, 30, 160, 21))
def game_btn(ctx):
    button(ctx, 220, 88, (0.78, 0.20, 0.12), (0.46, 0.07, 0.04), r=24, border=(0.24, 0.08, 0.02))
    rounded_rect(ctx, 10, 9, 200, 63, 17)
    ctx.set_source_rgba(*GOLD, 0.85)
    ctx.set_line_width(2)
    ctx.stroke()


@frame("game-btn-forbid.png", 220, 88)
def game_btn_forbid(ctx):
    rounded_rect(ctx, 2, 2, 216, 81, 24)
    ctx.set_source_rgba(0.15, 0.12, 0.10, 0.62)
    ctx.fill()


def nine(name, w, h, insets, r, fill, border=None, bw=2, inner=None):
    add(name, w, h, lambda ctx: panel9(ctx, w, h, r, fill, border, bw, inner), insets)


nine("game-player-box.png", 40, 40, (19, 19, 2, 2), 14, (0.12, 0.06, 0.03, 0.78), (0.85, 0.64, 0.32, 0.95), 2,
     (1, 0.85, 0.55, 0.25))
nine("score-name-bg.png", 40, 36, (19, 17, 2, 2), 12, (0.36, 0.20, 0.10, 0.95), (0.20, 0.10, 0.04, 1), 1.5)
nine("home-history-bg.png", 60, 60, (29, 29, 2, 2), 20, PARCHMENT, (0.72, 0.52, 0.28), 3, (0.85, 0.70, 0.48))
nine("window-statistics-box.png", 40, 40, (19, 19, 2, 2), 14, (0.13, 0.06, 0.03, 0.92), (0.85, 0.62, 0.30), 2)
nine("common-bar.png", 10, 10, (4, 4, 2, 2), 4, (0.92, 0.82, 0.65))
nine("common-bar2.png", 10, 10, (4, 4, 2, 2), 4, (1.0, 0.85, 0.6, 0.12))
nine("tips-bg.png", 50, 50, (24, 24, 2, 2), 20, (0.20, 0.10, 0.05, 0.95), (0.88, 0.66, 0.32), 3, (1, 0.85, 0.5, 0.3))
nine("share-box.png", 56, 56, (27, 27, 2, 2), 24, (0.36, 0.10, 0.06), (0.88, 0.66, 0.32), 4, (1, 0.85, 0.5, 0.4))
nine("window-tips.png", 29, 29, (13, 13, 3, 3), 12, (0.10, 0.06, 0.03, 0.86), (0.85, 0.64, 0.32, 0.8), 1.5)
nine("window-resurrection-label.png", 50, 40, (24, 19, 2, 2), 18, (0.98, 0.90, 0.70), (0.62, 0.42, 0.18), 2)
nine("game-video-bg.png", 30, 30, (14, 14, 2, 2), 13,
     vgradient(0, 30, [(0, (1.0, 0.90, 0.50)), (1, (0.96, 0.72, 0.25))]), (0.55, 0.30, 0.05), 2)
nine("game-props-number.png", 36, 30, (17, 14, 2, 2), 14,
     vgradient(0, 30, [(0, (0.95, 0.30, 0.20)), (1, (0.70, 0.08, 0.05))]), (1, 1, 1), 2)


@frame("window-store-box.png", 300, 80, insets=(30, 30, 240, 20))
def store_box(ctx):
    panel9(ctx, 300, 80, 20, vgradient(0, 80, [(0, (0.62, 0.44, 0.26)), (1, (0.45, 0.30, 0.16))]), (0.30, 0.17, 0.07), 2)


@frame("window-store-box-click.png", 300, 80, insets=(30, 30, 240, 20))
def store_box_click(ctx):
    panel9(ctx, 300, 80, 20, vgradient(0, 80, [(0, (0.86, 0.26, 0.14)), (1, (0.55, 0.09, 0.05))]), GOLD, 3)


@frame("game-coin.png", 123, 60, insets=(61, 29, 1, 2))
def game_coin(ctx):
    panel9(ctx, 123, 60, 29, (0.12, 0.06, 0.03, 0.80), (0.85, 0.64, 0.32), 2)
    copper_coin(ctx, 31, 30, 22)
    # a plus at the right end: the button opens the shop
    ctx.arc(98, 30, 15, 0, 2 * math.pi)
    ctx.set_source(vgradient(15, 45, [(0, (0.45, 0.82, 0.40)), (1, (0.12, 0.50, 0.18))]))
    ctx.fill()
    ctx.set_source_rgba(1, 1, 1, 1)
    ctx.set_line_width(4)
    ctx.move_to(90, 30)
    ctx.line_to(106, 30)
    ctx.move_to(98, 22)
    ctx.line_to(98, 38)
    ctx.stroke()


def copper_coin(ctx, cx, cy, r):
    """A round coin with a square hole, the old copper cash."""
    ctx.arc(cx, cy + 1.5, r, 0, 2 * math.pi)
    ctx.set_source_rgba(0.35, 0.18, 0.02, 0.7)
    ctx.fill()
    ctx.arc(cx, cy, r, 0, 2 * math.pi)
    ctx.set_source(radial(cx - r * 0.3, cy - r * 0.4, 1, r * 1.3, [(0, (1.0, 0.93, 0.55)), (0.7, (0.95, 0.70, 0.22)), (1, (0.70, 0.42, 0.08))]))
    ctx.fill()
    ctx.arc(cx, cy, r * 0.8, 0, 2 * math.pi)
    ctx.set_source_rgba(0.55, 0.32, 0.04, 0.8)
    ctx.set_line_width(max(1.0, r * 0.08))
    ctx.stroke()
    hole = r * 0.34
    ctx.rectangle(cx - hole, cy - hole, hole * 2, hole * 2)
    ctx.set_source_rgba(0.55, 0.32, 0.04, 1)
    ctx.set_line_width(max(1.0, r * 0.12))
    ctx.stroke_preserve()
    ctx.set_source_rgba(0.25, 0.12, 0.02, 0.9)
    ctx.fill()


@frame("common-coin-l.png", 40, 40)
def coin_l(ctx):
    copper_coin(ctx, 20, 19, 17)


@frame("window-store-coin.png", 140, 110)
def store_coin(ctx):
    for cx, cy, r in ((40, 72, 26), (100, 74, 26), (70, 76, 28), (58, 46, 26), (88, 40, 28)):
        copper_coin(ctx, cx, cy, r)


# ---------------------------------------------------------------- icons
def round_tile(ctx, size, top, bottom, ring=GOLD):
    c = size / 2
    ctx.arc(c, c + 2, c - 3, 0, 2 * math.pi)
    ctx.set_source_rgba(0, 0, 0, 0.35)
    ctx.fill()
    ctx.arc(c, c, c - 3, 0, 2 * math.pi)
    set_color(ctx, ring)
    ctx.fill()
    ctx.arc(c, c, c - 6.5, 0, 2 * math.pi)
    ctx.set_source(vgradient(6, size - 6, [(0, top), (1, bottom)]))
    ctx.fill()
    ctx.arc(c, c - (c - 6.5) * 0.35, (c - 6.5) * 0.75, math.pi, 2 * math.pi)
    ctx.set_source_rgba(1, 1, 1, 0.16)
    ctx.fill()


RED_TILE = ((0.86, 0.27, 0.16), (0.52, 0.08, 0.05))
BROWN_TILE = ((0.72, 0.50, 0.28), (0.45, 0.27, 0.12))
GREY_TILE = ((0.62, 0.60, 0.58), (0.40, 0.38, 0.36))


def stroke_white(ctx, width):
    ctx.set_source_rgba(1, 1, 1, 1)
    ctx.set_line_width(width)
    ctx.set_line_cap(cairo.LINE_CAP_ROUND)
    ctx.set_line_join(cairo.LINE_JOIN_ROUND)
    ctx.stroke()


def arrow_head(ctx, x, y, angle, size):
    ctx.move_to(x + size * math.cos(angle), y + size * math.sin(angle))
    ctx.line_to(x + size * 0.8 * math.cos(angle + 2.3), y + size * 0.8 * math.sin(angle + 2.3))
    ctx.line_to(x + size * 0.8 * math.cos(angle - 2.3), y + size * 0.8 * math.sin(angle - 2.3))
    ctx.close_path()
    ctx.set_source_rgba(1, 1, 1, 1)
    ctx.fill()


def icon_undo(ctx, s):
    c = s / 2
    r = s * 0.2
    ctx.arc_negative(c, c + 2, r, math.pi * 0.25, -math.pi * 1.05)
    stroke_white(ctx, s * 0.075)
    a = -math.pi * 1.05
    arrow_head(ctx, c + r * math.cos(a), c + 2 + r * math.sin(a), a - math.pi / 2 + 0.2, s * 0.12)


def icon_hint(ctx, s):
    c = s / 2
    ctx.arc(c, c - s * 0.06, s * 0.17, math.pi * 0.8, math.pi * 2.2)
    ctx.line_to(c + s * 0.08, c + s * 0.14)
    ctx.line_to(c - s * 0.08, c + s * 0.14)
    ctx.close_path()
    ctx.set_source_rgba(1, 0.95, 0.6, 1)
    ctx.fill_preserve()
    ctx.set_source_rgba(1, 1, 1, 1)
    ctx.set_line_width(s * 0.03)
    ctx.stroke()
    for dy in (0.19, 0.25):
        ctx.move_to(c - s * 0.07, c + s * dy)
        ctx.line_to(c + s * 0.07, c + s * dy)
    stroke_white(ctx, s * 0.04)


def icon_lifebuoy(ctx, s):
    c = s / 2
    ro, ri = s * 0.25, s * 0.12
    ctx.arc(c, c, ro, 0, 2 * math.pi)
    ctx.arc_negative(c, c, ri, 2 * math.pi, 0)
    ctx.set_source_rgba(1, 1, 1, 1)
    ctx.fill()
    for k in range(4):
        a0 = k * math.pi / 2 + math.pi / 4 - 0.32
        ctx.new_path()
        ctx.arc(c, c, ro, a0, a0 + 0.64)
        ctx.arc_negative(c, c, ri, a0 + 0.64, a0)
        ctx.close_path()
        ctx.set_source_rgba(0.85, 0.15, 0.1, 1)
        ctx.fill()


def prop_icon(name, draw_icon, tile):
    s = 84
    def draw(ctx):
        round_tile(ctx, s, *tile)
        draw_icon(ctx, s)
    add(name, s, s, draw)


prop_icon("game-undo.png", icon_undo, BROWN_TILE)
prop_icon("game-undo-forbid.png", icon_undo, GREY_TILE)
prop_icon("game-hint.png", icon_hint, BROWN_TILE)
prop_icon("game-hint-forbid.png", icon_hint, GREY_TILE)
prop_icon("game-help.png", icon_lifebuoy, BROWN_TILE)


def small_round(name, s, draw_icon, tile=BROWN_TILE):
    def draw(ctx):
        round_tile(ctx, s, *tile)
        draw_icon(ctx, s)
    add(name, s, s, draw)


def icon_pause(ctx, s):
    for x in (0.41, 0.59):
        ctx.move_to(s * x, s * 0.34)
        ctx.line_to(s * x, s * 0.66)
    stroke_white(ctx, s * 0.09)


def icon_gear(ctx, s):
    c = s / 2
    teeth = 8
    ro, rt = s * 0.24, s * 0.30
    ctx.new_path()
    for k in range(teeth * 2):
        a = k * math.pi / teeth
        r = rt if k % 2 == 0 else ro
        for da in (-0.16, 0.16):
            ctx.line_to(c + r * math.cos(a + da), c + r * math.sin(a + da))
    ctx.close_path()
    ctx.arc_negative(c, c, s * 0.1, 2 * math.pi, 0)
    ctx.set_fill_rule(cairo.FILL_RULE_EVEN_ODD)
    ctx.set_source_rgba(1, 1, 1, 1)
    ctx.fill()
    ctx.set_fill_rule(cairo.FILL_RULE_WINDING)


def icon_back(ctx, s):
    c = s / 2
    ctx.move_to(c + s * 0.2, c)
    ctx.line_to(c - s * 0.14, c)
    stroke_white(ctx, s * 0.085)
    ctx.move_to(c - s * 0.02, c - s * 0.17)
    ctx.line_to(c - s * 0.2, c)
    ctx.line_to(c - s * 0.02, c + s * 0.17)
    stroke_white(ctx, s * 0.085)


small_round("game-pause.png", 64, icon_pause)
small_round("game-setting.png", 64, icon_gear)
small_round("home-back.png", 64, icon_back)


@frame("game-video.png", 44, 32)
def video_icon(ctx):
    rounded_rect(ctx, 3, 6, 26, 20, 5)
    ctx.set_source_rgba(0.51, 0.22, 0.03, 1)
    ctx.fill()
    ctx.move_to(30, 16)
    ctx.line_to(41, 8)
    ctx.line_to(41, 24)
    ctx.close_path()
    ctx.fill()
    ctx.move_to(12, 11)
    ctx.line_to(21, 16)
    ctx.line_to(12, 21)
    ctx.close_path()
    ctx.set_source_rgba(1, 0.9, 0.5, 1)
    ctx.fill()


def icon_share(ctx, s):
    pts = [(0.63, 0.33), (0.37, 0.5), (0.63, 0.67)]
    ctx.move_to(s * pts[0][0], s * pts[0][1])
    ctx.line_to(s * pts[1][0], s * pts[1][1])
    ctx.line_to(s * pts[2][0], s * pts[2][1])
    stroke_white(ctx, s * 0.05)
    for x, y in pts:
        ctx.arc(s * x, s * y, s * 0.075, 0, 2 * math.pi)
        ctx.set_source_rgba(1, 1, 1, 1)
        ctx.fill()


def star_path(ctx, cx, cy, ro, ri, n=5):
    ctx.new_path()
    for k in range(2 * n):
        a = -math.pi / 2 + k * math.pi / n
        r = ro if k % 2 == 0 else ri
        ctx.line_to(cx + r * math.cos(a), cy + r * math.sin(a))
    ctx.close_path()


def icon_star(ctx, s):
    star_path(ctx, s / 2, s / 2 + s * 0.02, s * 0.25, s * 0.11)
    ctx.set_source_rgba(1, 0.92, 0.5, 1)
    ctx.fill_preserve()
    ctx.set_source_rgba(1, 1, 1, 1)
    ctx.set_line_width(s * 0.025)
    ctx.stroke()


def icon_question(ctx, s):
    text(ctx, "?", s / 2, s / 2, s * 0.46, (1, 1, 1), weight=s * 0.02)


def icon_house(ctx, s):
    c = s / 2
    ctx.move_to(c - s * 0.22, c + s * 0.0)
    ctx.line_to(c, c - s * 0.2)
    ctx.line_to(c + s * 0.22, c)
    stroke_white(ctx, s * 0.06)
    rounded_rect(ctx, c - s * 0.15, c - s * 0.02, s * 0.3, s * 0.22, s * 0.02)
    ctx.set_source_rgba(1, 1, 1, 1)
    ctx.fill()
    ctx.rectangle(c - s * 0.045, c + s * 0.08, s * 0.09, s * 0.12)
    ctx.set_source_rgba(0.55, 0.1, 0.06, 1)
    ctx.fill()


def icon_trophy(ctx, s):
    c = s / 2
    ctx.move_to(c - s * 0.16, c - s * 0.2)
    ctx.line_to(c + s * 0.16, c - s * 0.2)
    ctx.curve_to(c + s * 0.16, c + s * 0.02, c + s * 0.08, c + s * 0.08, c, c + s * 0.08)
    ctx.curve_to(c - s * 0.08, c + s * 0.08, c - s * 0.16, c + s * 0.02, c - s * 0.16, c - s * 0.2)
    ctx.set_source_rgba(1, 0.9, 0.45, 1)
    ctx.fill()
    for sx in (-1, 1):
        ctx.arc(c + sx * s * 0.17, c - s * 0.11, s * 0.06, 0, 2 * math.pi)
        ctx.set_source_rgba(1, 0.9, 0.45, 1)
        ctx.set_line_width(s * 0.03)
        ctx.stroke()
    ctx.rectangle(c - s * 0.03, c + s * 0.06, s * 0.06, s * 0.1)
    ctx.rectangle(c - s * 0.11, c + s * 0.15, s * 0.22, s * 0.06)
    ctx.set_source_rgba(1, 0.9, 0.45, 1)
    ctx.fill()


def icon_eye(ctx, s):
    c = s / 2
    ctx.move_to(c - s * 0.25, c)
    ctx.curve_to(c - s * 0.1, c - s * 0.17, c + s * 0.1, c - s * 0.17, c + s * 0.25, c)
    ctx.curve_to(c + s * 0.1, c + s * 0.17, c - s * 0.1, c + s * 0.17, c - s * 0.25, c)
    ctx.close_path()
    ctx.set_source_rgba(1, 1, 1, 1)
    ctx.fill()
    ctx.arc(c, c, s * 0.085, 0, 2 * math.pi)
    ctx.set_source_rgba(0.35, 0.2, 0.08, 1)
    ctx.fill()


def icon_reset(ctx, s):
    c = s / 2
    r = s * 0.19
    for a0 in (0.0, math.pi):
        ctx.new_path()
        ctx.arc(c, c, r, a0 + 0.35, a0 + math.pi - 0.25)
        stroke_white(ctx, s * 0.07)
        a = a0 + math.pi - 0.25
        arrow_head(ctx, c + r * math.cos(a), c + r * math.sin(a), a + math.pi / 2, s * 0.11)


for _name, _fn, _tile in (("window-setting-share.png", icon_share, RED_TILE), ("window-setting-rate.png", icon_star, RED_TILE),
                          ("window-setting-help.png", icon_question, RED_TILE), ("window-score-home.png", icon_house, RED_TILE),
                          ("window-score-flaunt.png", icon_trophy, RED_TILE), ("window-score-view.png", icon_eye, RED_TILE),
                          ("window-score-reset.png", icon_reset, RED_TILE)):
    small_round(_name, 80, _fn, _tile)


def icon_small(name, draw_icon):
    def draw(ctx):
        ctx.save()
        draw_icon(ctx)
        ctx.restore()
    add(name, 40, 40, draw)


def _trash(ctx):
    col = (0.53, 0.44, 0.34)
    set_color(ctx, col)
    ctx.set_line_width(3)
    ctx.set_line_cap(cairo.LINE_CAP_ROUND)
    ctx.move_to(8, 11)
    ctx.line_to(32, 11)
    ctx.move_to(16, 11)
    ctx.line_to(17, 6)
    ctx.line_to(23, 6)
    ctx.line_to(24, 11)
    ctx.stroke()
    ctx.move_to(11, 14)
    ctx.line_to(13, 34)
    ctx.line_to(27, 34)
    ctx.line_to(29, 14)
    ctx.close_path()
    ctx.stroke()
    for x in (17, 23):
        ctx.move_to(x, 18)
        ctx.line_to(x, 30)
    ctx.set_line_width(2.2)
    ctx.stroke()


def _replay(ctx):
    col = (0.53, 0.44, 0.34)
    ctx.arc(20, 20, 15, 0, 2 * math.pi)
    set_color(ctx, col)
    ctx.set_line_width(3)
    ctx.stroke()
    ctx.move_to(16, 12)
    ctx.line_to(28, 20)
    ctx.line_to(16, 28)
    ctx.close_path()
    ctx.fill()


icon_small("home-history-delete.png", _trash)
icon_small("home-history-replay.png", _replay)


def lock(ctx, w, h, body, shackle, keyhole):
    bw, bh = w * 0.78, h * 0.5
    bx, by = (w - bw) / 2, h - bh - 2
    ctx.arc(w / 2, by, bw * 0.3, math.pi, 2 * math.pi)
    ctx.line_to(w / 2 + bw * 0.3, by + 2)
    ctx.move_to(w / 2 - bw * 0.3, by + 2)
    ctx.line_to(w / 2 - bw * 0.3, by)
    set_color(ctx, shackle)
    ctx.set_line_width(w * 0.13)
    ctx.stroke()
    rounded_rect(ctx, bx, by, bw, bh, w * 0.1)
    ctx.set_source(body) if isinstance(body, cairo.Pattern) else set_color(ctx, body)
    ctx.fill()
    if keyhole:
        ctx.arc(w / 2, by + bh * 0.42, w * 0.08, 0, 2 * math.pi)
        ctx.rectangle(w / 2 - w * 0.035, by + bh * 0.42, w * 0.07, bh * 0.32)
        set_color(ctx, keyhole)
        ctx.fill()


@frame("home-level-lock.png", 46, 56)
def home_lock(ctx):
    lock(ctx, 46, 56, gold_fill(26, 56), (0.85, 0.80, 0.72), (0.35, 0.18, 0.05))


@frame("window-level-lock.png", 26, 32)
def stat_lock(ctx):
    lock(ctx, 26, 32, (1, 1, 1), (1, 1, 1), (0.25, 0.25, 0.25, 0.0))


@frame("game-level-line.png", 160, 2)
def level_line(ctx):
    g = cairo.LinearGradient(0, 0, 160, 0)
    for t, a in ((0, 0), (0.2, 1), (0.8, 1), (1, 0)):
        g.add_color_stop_rgba(t, 1, 1, 1, a)
    ctx.rectangle(0, 0, 160, 2)
    ctx.set_source(g)
    ctx.fill()


# ---------------------------------------------------------------- switch
@frame("window-setting-on.png", 120, 56)
def switch_on(ctx):
    panel9(ctx, 120, 56, 28, vgradient(0, 56, [(0, (0.35, 0.72, 0.36)), (1, (0.14, 0.48, 0.20))]), (0.08, 0.28, 0.10), 2)
    ctx.set_source_rgba(1, 1, 1, 0.9)
    ctx.set_line_width(4)
    ctx.set_line_cap(cairo.LINE_CAP_ROUND)
    ctx.move_to(26, 29)
    ctx.line_to(33, 36)
    ctx.line_to(46, 21)
    ctx.stroke()


@frame("window-setting-off.png", 120, 56)
def switch_off(ctx):
    panel9(ctx, 120, 56, 28, vgradient(0, 56, [(0, (0.72, 0.66, 0.58)), (1, (0.56, 0.50, 0.43))]), (0.38, 0.32, 0.26), 2)
    ctx.set_source_rgba(1, 1, 1, 0.85)
    ctx.set_line_width(4)
    ctx.arc(90, 28, 9, 0, 2 * math.pi)
    ctx.stroke()


@frame("window-setting-switch.png", 50, 50)
def switch_thumb(ctx):
    ctx.arc(25, 27, 22, 0, 2 * math.pi)
    ctx.set_source_rgba(0, 0, 0, 0.3)
    ctx.fill()
    ctx.arc(25, 25, 22, 0, 2 * math.pi)
    ctx.set_source(radial(19, 17, 2, 26, [(0, (1, 0.98, 0.92)), (1, (0.88, 0.80, 0.68))]))
    ctx.fill()
    ctx.arc(25, 25, 22, 0, 2 * math.pi)
    ctx.set_source_rgba(0.55, 0.42, 0.28, 1)
    ctx.set_line_width(1.5)
    ctx.stroke()


# ---------------------------------------------------------------- players, scores, stamps
def avatar(ctx, size, top, bottom, robe):
    c = size / 2
    ctx.arc(c, c, c - 2, 0, 2 * math.pi)
    ctx.set_source_rgba(*rgba(GOLD))
    ctx.fill()
    ctx.arc(c, c, c - 5, 0, 2 * math.pi)
    ctx.set_source(vgradient(5, size - 5, [(0, top), (1, bottom)]))
    ctx.fill()
    ctx.save()
    ctx.arc(c, c, c - 5, 0, 2 * math.pi)
    ctx.clip()
    # a general in a helmet: head, plume, shoulders
    set_color(ctx, robe)
    ctx.arc(c, size * 0.95, size * 0.36, math.pi, 2 * math.pi)
    ctx.fill()
    ctx.arc(c, size * 0.43, size * 0.15, 0, 2 * math.pi)
    ctx.fill()
    ctx.move_to(c - size * 0.19, size * 0.40)
    ctx.curve_to(c - size * 0.19, size * 0.2, c + size * 0.19, size * 0.2, c + size * 0.19, size * 0.40)
    ctx.close_path()
    ctx.set_source(gold_fill(size * 0.25, size * 0.4))
    ctx.fill()
    ctx.move_to(c, size * 0.26)
    ctx.curve_to(c + size * 0.02, size * 0.14, c + size * 0.1, size * 0.1, c + size * 0.16, size * 0.12)
    ctx.set_source_rgba(0.9, 0.2, 0.1, 1)
    ctx.set_line_width(size * 0.05)
    ctx.set_line_cap(cairo.LINE_CAP_ROUND)
    ctx.stroke()
    ctx.restore()


@frame("game-player-red.png", 96, 96)
def player_red(ctx):
    avatar(ctx, 96, (0.88, 0.32, 0.20), (0.55, 0.08, 0.05), (0.98, 0.90, 0.78))


@frame("game-player-black.png", 96, 96)
def player_black(ctx):
    avatar(ctx, 96, (0.40, 0.38, 0.38), (0.12, 0.11, 0.12), (0.98, 0.90, 0.78))


@frame("score-vs.png", 100, 70)
def score_vs(ctx):
    text(ctx, "VS", 50, 35, 56, gold_fill(10, 60), outline=(0.35, 0.14, 0.04), outline_width=3, weight=1.5,
         shadow=(2, 3, (0, 0, 0, 0.35)))


def stamp(ctx, size, label, colour, light, sub=None):
    """A seal stamp: a rough-edged ring and the label. The light twin is a glowing copy."""
    c = size / 2
    ctx.save()
    ctx.translate(c, c)
    ctx.rotate(-0.2)
    if light:
        ctx.set_source(radial(0, 0, size * 0.1, c, [(0, (1, 1, 0.85, 0.95)), (0.7, (1, 0.9, 0.5, 0.6)), (1, (1, 0.8, 0.3, 0))]))
        ctx.arc(0, 0, c, 0, 2 * math.pi)
        ctx.fill()
        ink = (1, 1, 0.92, 1)
    else:
        ink = (*colour, 0.92)
    ctx.arc(0, 0, c * 0.86, 0, 2 * math.pi)
    ctx.set_source_rgba(*ink)
    ctx.set_line_width(size * 0.055)
    ctx.stroke()
    ctx.arc(0, 0, c * 0.74, 0, 2 * math.pi)
    ctx.set_line_width(size * 0.018)
    ctx.stroke()
    fs = fit_size(ctx, label, size * (0.56 if len(label) == 1 else 0.30), size * 0.62)
    text(ctx, label, 0, 0 if sub is None else -size * 0.05, fs, ink, weight=size * 0.012)
    if sub:
        text(ctx, sub, 0, size * 0.25, size * 0.1, ink, weight=0.4)
    ctx.restore()


def _register_stamps():
    for kind, cn, hant, en, vi, colour in (("win", "胜", "勝", "WIN", "THẮNG", (0.80, 0.10, 0.06)),
                                           ("draw", "和", "和", "DRAW", "HÒA", (0.25, 0.45, 0.70))):
        for lang, label in (("cn", cn), ("hant", hant), ("en", en), ("vi", vi)):
            for light in (False, True):
                name = "score-%s-%s%s.png" % (kind, lang, "-light" if light else "")
                add(name, 112, 112, lambda ctx, l=label, c=colour, li=light: stamp(ctx, 112, l, c, li))


_register_stamps()


# ---------------------------------------------------------------- titles and texts drawn as pictures
def title_text(ctx, w, h, s, size, sub=None):
    size = fit_size(ctx, s, size, w - 16)
    y = h / 2 if sub is None else h * 0.42
    text(ctx, s, w / 2, y, size, gold_fill(y - size / 2, y + size / 2), outline=(0.30, 0.10, 0.03), outline_width=3.5,
         weight=1.0, shadow=(0, 4, (0, 0, 0, 0.45)))
    if sub:
        text(ctx, sub, w / 2, h * 0.82, h * 0.13, (0.98, 0.88, 0.66), outline=(0.30, 0.10, 0.03), outline_width=2)


# 160 points high: the share cards place the title 50 and 60 points below their top edge, above the
# board picture and the result picture they carry.
@frame("home-title-cn.png", 600, 160)
def title_cn(ctx):
    emblem(ctx, 78, 80, 54)
    size = fit_size(ctx, "中国象棋", 92, 420)
    text(ctx, "中国象棋", 365, 66, size, gold_fill(22, 110), outline=(0.30, 0.10, 0.03), outline_width=4, weight=2,
         shadow=(0, 5, (0, 0, 0, 0.5)))
    text(ctx, "VARNESH", 365, 138, 30, (0.98, 0.88, 0.66), outline=(0.30, 0.10, 0.03), outline_width=2.5, bold=False)


@frame("home-title-hant.png", 600, 160)
def title_hant(ctx):
    emblem(ctx, 78, 80, 54, "帥")
    size = fit_size(ctx, "中國象棋", 92, 420)
    text(ctx, "中國象棋", 365, 66, size, gold_fill(22, 110), outline=(0.30, 0.10, 0.03), outline_width=4, weight=2,
         shadow=(0, 5, (0, 0, 0, 0.5)))
    text(ctx, "VARNESH", 365, 138, 30, (0.98, 0.88, 0.66), outline=(0.30, 0.10, 0.03), outline_width=2.5, bold=False)


def latin_title(ctx, sub):
    emblem(ctx, 78, 80, 54)
    size = fit_size(ctx, "Varnesh", 100, 420)
    text(ctx, "Varnesh", 365, 64, size, gold_fill(18, 110), outline=(0.30, 0.10, 0.03), outline_width=4, weight=2,
         shadow=(0, 5, (0, 0, 0, 0.5)))
    text(ctx, sub, 365, 138, 26, (0.98, 0.88, 0.66), outline=(0.30, 0.10, 0.03), outline_width=2.5, bold=False)


@frame("home-title-en.png", 600, 160)
def title_en(ctx):
    latin_title(ctx, "CHINESE CHESS · XIANGQI")


@frame("home-title-vi.png", 600, 160)
def title_vi(ctx):
    latin_title(ctx, "CỜ TƯỚNG · XIANGQI")


def emblem(ctx, cx, cy, r, ch="帅"):
    """A red general's piece, the emblem of the game."""
    ctx.save()
    ctx.translate(cx - 40 * r / 36.5, cy - 40 * r / 36.5)
    ctx.scale(r / 36.5, r / 36.5)
    disc(ctx, 1, PIECE_RED)
    ctx.translate(10, 10)
    glyph(ctx, 1, ch, PIECE_RED)
    ctx.restore()


@frame("share-icon.png", 100, 100)
def share_icon(ctx):
    rounded_rect(ctx, 2, 2, 96, 96, 22)
    ctx.set_source(vgradient(0, 100, [(0, (0.55, 0.33, 0.16)), (1, (0.36, 0.20, 0.09))]))
    ctx.fill()
    rounded_rect(ctx, 2, 2, 96, 96, 22)
    ctx.set_source_rgba(*rgba(GOLD))
    ctx.set_line_width(3)
    ctx.stroke()
    emblem(ctx, 50, 50, 37)


@frame("qrcode.png", 160, 160)
def qrcode(ctx):
    rounded_rect(ctx, 0, 0, 160, 160, 10)
    ctx.set_source_rgba(1, 1, 1, 1)
    ctx.fill()
    matrix = qr.encode(qr.SHARE_URL)
    n = len(matrix)
    cell = 140.0 / n
    ctx.set_source_rgba(0.08, 0.05, 0.03, 1)
    for y, row in enumerate(matrix):
        for x, on in enumerate(row):
            if on:
                ctx.rectangle(10 + x * cell, 10 + y * cell, cell + 0.05, cell + 0.05)
    ctx.fill()


def resurrection(ctx, general="帅"):
    """A rewind ring around the red general (帅, or 帥 in the traditional piece style)."""
    ctx.set_source(radial(140, 95, 10, 120, [(0, (1, 0.92, 0.6, 0.9)), (0.6, (1, 0.8, 0.4, 0.35)), (1, (1, 0.7, 0.3, 0))]))
    ctx.paint()
    # rays
    ctx.save()
    ctx.translate(140, 92)
    for k in range(16):
        ctx.rotate(math.pi / 8)
        ctx.move_to(0, -62)
        ctx.line_to(6, -90)
        ctx.line_to(-6, -90)
        ctx.close_path()
        ctx.set_source_rgba(1, 0.85, 0.45, 0.5)
        ctx.fill()
    ctx.restore()
    # a rewind ring around a general's piece
    ctx.arc_negative(140, 92, 64, -0.3, -math.pi * 1.75)
    ctx.set_source_rgba(0.15, 0.55, 0.25, 1)
    ctx.set_line_width(8)
    ctx.set_line_cap(cairo.LINE_CAP_ROUND)
    ctx.stroke()
    a = -math.pi * 1.75
    ctx.save()
    ctx.translate(140 + 64 * math.cos(a), 92 + 64 * math.sin(a))
    ctx.rotate(a - math.pi / 2 + 0.3)
    ctx.move_to(0, -14)
    ctx.line_to(13, 8)
    ctx.line_to(-13, 8)
    ctx.close_path()
    ctx.set_source_rgba(0.15, 0.55, 0.25, 1)
    ctx.fill()
    ctx.restore()
    emblem(ctx, 140, 92, 46, general)


add("window-resurrection.png", 280, 190, resurrection)
add("window-resurrection-hant.png", 280, 190, lambda ctx: resurrection(ctx, "帥"))


# ---------------------------------------------------------------- digits (character maps, first character '0')
def digits(name, gw, gh):
    def draw(ctx):
        for d in range(10):
            cx = gw * d + gw / 2
            fs = fit_size(ctx, "8", gh * 1.12, gw - 4)
            text(ctx, str(d), cx, gh / 2, fs, gold_fill(gh * 0.1, gh * 0.9), outline=(0.30, 0.10, 0.03),
                 outline_width=gh * 0.06, weight=gh * 0.02)
    add(name, gw * 10, gh, draw)


digits("digit-cn.png", 43, 50)
digits("digit-en.png", 34, 42)


# ---------------------------------------------------------------- frames named by the string tables
def label_frame(name, w, h, s, size, icon=None):
    def draw(ctx):
        fs = fit_size(ctx, s, size, w - (44 if icon else 8))
        e = text_extent(ctx, s, fs)
        x = w / 2
        if icon:
            total = e.width + 36
            ix = w / 2 - total / 2 + 14
            icon(ctx, ix, h / 2)
            x = ix + 22 + e.width / 2
        text(ctx, s, x, h / 2, fs, gold_fill(h / 2 - fs / 2, h / 2 + fs / 2), outline=(0.30, 0.08, 0.02),
             outline_width=2.5, weight=0.8, shadow=(0, 2, (0, 0, 0, 0.4)))
    add(name, w, h, draw)


def tri(ctx, x, y, direction, size=11):
    ctx.move_to(x + direction * size, y)
    ctx.line_to(x - direction * size * 0.8, y - size)
    ctx.line_to(x - direction * size * 0.8, y + size)
    ctx.close_path()
    ctx.set_source(gold_fill(y - size, y + size))
    ctx.fill_preserve()
    ctx.set_source_rgba(0.30, 0.08, 0.02, 1)
    ctx.set_line_width(2)
    ctx.stroke()


def ic_prev(ctx, x, y):
    tri(ctx, x, y, -1)


def ic_next(ctx, x, y):
    tri(ctx, x, y, 1)


def ic_auto(ctx, x, y):
    tri(ctx, x - 5, y, 1, 9)
    tri(ctx, x + 7, y, 1, 9)


def ic_stop(ctx, x, y):
    for dx in (-5, 5):
        ctx.rectangle(x + dx - 3, y - 10, 6, 20)
    ctx.set_source(gold_fill(y - 10, y + 10))
    ctx.fill_preserve()
    ctx.set_source_rgba(0.30, 0.08, 0.02, 1)
    ctx.set_line_width(2)
    ctx.stroke()


for lang, texts in (("cn", {"setup": "摆设局面", "vsai": "人机对战", "vsplayer": "双人对战", "history": "对局记录", "statistics": "战绩统计",
                             "t-level": "选择关卡", "t-history": "对局记录", "t-statistics": "战绩统计", "word": "关卡",
                             "pre": "上一步", "next": "下一步", "auto": "自动", "stop": "停止"}),
                    ("en", {"setup": "Set up a position", "vsai": "VS Computer", "vsplayer": "Two Players", "history": "History", "statistics": "Statistics",
                             "t-level": "Choose a Level", "t-history": "History", "t-statistics": "Statistics", "word": "Level",
                             "pre": "Prev", "next": "Next", "auto": "Auto", "stop": "Stop"}),
                    ("hant", {"setup": "擺設局面", "vsai": "人機對戰", "vsplayer": "雙人對戰", "history": "對局紀錄", "statistics": "戰績統計",
                              "t-level": "選擇關卡", "t-history": "對局紀錄", "t-statistics": "戰績統計", "word": "關卡",
                              "pre": "上一步", "next": "下一步", "auto": "自動", "stop": "停止"}),
                    ("vi", {"setup": "Xếp thế cờ", "vsai": "Đấu với máy", "vsplayer": "Hai người", "history": "Ván đã chơi",
                            "statistics": "Thành tích", "t-level": "Chọn cấp độ", "t-history": "Ván đã chơi",
                            "t-statistics": "Thành tích", "word": "Cấp", "pre": "Lùi", "next": "Tiến", "auto": "Tự động",
                            "stop": "Dừng"})):
    chinese = lang in ("cn", "hant")  # the Chinese layouts of the screens (level rows, sizes)
    for key in ("vsai", "vsplayer", "history", "statistics", "setup"):
        # the longest words keep clear of the studs at the button's ends
        label_frame("home-btn-%s-%s.png" % (key, lang), 360 if key == "setup" else 400, 90, texts[key],
                    64 if chinese else 54)
    for key, frame_name in (("t-level", "title-level"), ("t-history", "title-history"), ("t-statistics", "title-statistics")):
        label_frame("%s-%s.png" % (frame_name, lang), 440, 90, texts[key], 66 if chinese else 58)
    # as wide as its word, so the number that follows it stands close
    label_frame("level-word-%s.png" % lang, 104 if chinese else 120, 50 if chinese else 42, texts["word"],
                46 if chinese else 40)
    for key, icon in (("pre", ic_prev), ("next", ic_next), ("auto", ic_auto), ("stop", ic_stop)):
        label_frame("replay-%s-%s.png" % (key, lang), 190, 56, texts[key], 38 if chinese else 34, icon)


# ---------------------------------------------------------------- pictures of the timeline effects
def ribbon(name, colour):
    """The ribbon behind the announcements of the timeline effects; their texts are labels."""
    w, h = 600, 190

    def outline():
        ctx_path = [(20, 40), (w - 20, 40), (w - 50, 95), (w - 20, 150), (20, 150), (50, 95)]
        return ctx_path

    def draw(ctx):
        pts = outline()
        ctx.save()
        ctx.translate(0, 5)
        ctx.move_to(*pts[0])
        for p in pts[1:]:
            ctx.line_to(*p)
        ctx.close_path()
        ctx.set_source_rgba(0, 0, 0, 0.35)
        ctx.fill()
        ctx.restore()
        ctx.move_to(*pts[0])
        for p in pts[1:]:
            ctx.line_to(*p)
        ctx.close_path()
        ctx.set_source(vgradient(40, 150, [(0, mix(colour, (1, 1, 1), 0.25)), (1, mix(colour, (0, 0, 0), 0.35))]))
        ctx.fill_preserve()
        ctx.set_source_rgba(*rgba(GOLD))
        ctx.set_line_width(3)
        ctx.stroke()
        for y in (48, 142):
            ctx.move_to(62, y)
            ctx.line_to(w - 62, y)
        ctx.set_source_rgba(*GOLD, 0.7)
        ctx.set_line_width(1.5)
        ctx.stroke()
    add(name, w, h, draw)


ribbon("effect-ribbon-red.png", (0.72, 0.13, 0.09))
ribbon("effect-ribbon-ink.png", (0.22, 0.20, 0.22))
ribbon("effect-ribbon-blue.png", (0.20, 0.38, 0.58))


@frame("effect-flash.png", 200, 200)
def effect_flash(ctx):
    ctx.set_source(radial(100, 100, 0, 100, [(0, (1, 1, 0.9, 1)), (0.35, (1, 0.85, 0.4, 0.7)), (1, (1, 0.6, 0.2, 0))]))
    ctx.paint()


@frame("effect-turn.png", 112, 112)
def effect_turn(ctx):
    # a ring of light with two bright arcs; the timeline turns it
    ctx.arc(56, 56, 50, 0, 2 * math.pi)
    ctx.set_source_rgba(1, 0.85, 0.4, 0.35)
    ctx.set_line_width(3)
    ctx.stroke()
    for a in (0, math.pi):
        for k, (width, alpha) in enumerate(((9, 0.25), (5, 0.6), (3, 1.0))):
            ctx.new_path()
            ctx.arc(56, 56, 50, a, a + 1.3)
            ctx.set_source_rgba(1, 0.9, 0.5, alpha)
            ctx.set_line_width(width)
            ctx.set_line_cap(cairo.LINE_CAP_ROUND)
            ctx.stroke()
