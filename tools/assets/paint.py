"""Drawing helpers shared by the frame, effect and preview generators (cairo, points as units)."""
import math
import cairo

FONT = "WenQuanYi Micro Hei"

# The palette: dark walnut, warm gold, parchment, lacquer red, jade green, ink.
WALNUT = (0.23, 0.13, 0.07)
WALNUT_DARK = (0.14, 0.08, 0.04)
GOLD = (0.93, 0.74, 0.38)
GOLD_DARK = (0.66, 0.46, 0.20)
PARCHMENT = (0.97, 0.91, 0.80)
PARCHMENT_DARK = (0.90, 0.80, 0.63)
LACQUER = (0.70, 0.13, 0.09)
LACQUER_DARK = (0.45, 0.06, 0.04)
JADE = (0.22, 0.60, 0.33)
JADE_DARK = (0.10, 0.38, 0.18)
INK = (0.13, 0.11, 0.10)
RED_INK = (0.74, 0.10, 0.07)
WHITE = (1, 1, 1)


def rgba(c, a=1.0):
    return (c[0], c[1], c[2], a)


def set_color(ctx, c, a=None):
    if a is None and len(c) == 4:
        ctx.set_source_rgba(*c)
    else:
        ctx.set_source_rgba(c[0], c[1], c[2], 1.0 if a is None else a)


def mix(a, b, t):
    return tuple(a[i] + (b[i] - a[i]) * t for i in range(3))


def rounded_rect(ctx, x, y, w, h, r):
    r = max(0.0, min(r, w / 2, h / 2))
    ctx.new_sub_path()
    ctx.arc(x + w - r, y + r, r, -math.pi / 2, 0)
    ctx.arc(x + w - r, y + h - r, r, 0, math.pi / 2)
    ctx.arc(x + r, y + h - r, r, math.pi / 2, math.pi)
    ctx.arc(x + r, y + r, r, math.pi, 3 * math.pi / 2)
    ctx.close_path()


def vgradient(y0, y1, stops):
    g = cairo.LinearGradient(0, y0, 0, y1)
    for t, c in stops:
        g.add_color_stop_rgba(t, *(c if len(c) == 4 else rgba(c)))
    return g


def radial(cx, cy, r0, r1, stops):
    g = cairo.RadialGradient(cx, cy, r0, cx, cy, r1)
    for t, c in stops:
        g.add_color_stop_rgba(t, *(c if len(c) == 4 else rgba(c)))
    return g


def soft_shadow(ctx, path_fn, dx, dy, spread, alpha):
    """A cheap blurred shadow: the shape repeated with growing outline and falling alpha."""
    steps = max(1, int(spread))
    for i in range(steps, 0, -1):
        ctx.save()
        ctx.translate(dx, dy)
        path_fn()
        ctx.set_source_rgba(0, 0, 0, alpha / steps)
        ctx.set_line_width(i * 2.0)
        ctx.stroke_preserve()
        ctx.fill()
        ctx.restore()


def font(ctx, size, bold=True):
    ctx.select_font_face(FONT, cairo.FONT_SLANT_NORMAL,
                         cairo.FONT_WEIGHT_BOLD if bold else cairo.FONT_WEIGHT_NORMAL)
    ctx.set_font_size(size)


def text_extent(ctx, s, size, bold=True):
    font(ctx, size, bold)
    e = ctx.text_extents(s)
    return e


def text(ctx, s, x, y, size, fill, outline=None, outline_width=0.0, bold=True,
         align="center", weight=0.0, shadow=None):
    """Draws s with its ink box centred (align "center") or left/right-aligned at x, centred at y.

    weight thickens the glyphs by stroking them in the fill colour; outline draws a border
    of outline_width around them; shadow is (dx, dy, rgba).
    """
    font(ctx, size, bold)
    e = ctx.text_extents(s)
    if align == "center":
        ox = x - (e.x_bearing + e.width / 2)
    elif align == "left":
        ox = x - e.x_bearing
    else:
        ox = x - (e.x_bearing + e.width)
    oy = y - (e.y_bearing + e.height / 2)
    ctx.save()
    ctx.set_line_join(cairo.LINE_JOIN_ROUND)
    if shadow:
        ctx.new_path()
        ctx.move_to(ox + shadow[0], oy + shadow[1])
        ctx.text_path(s)
        set_color(ctx, shadow[2])
        ctx.set_line_width(outline_width * 2 + weight)
        ctx.stroke_preserve()
        ctx.fill()
    ctx.new_path()
    ctx.move_to(ox, oy)
    ctx.text_path(s)
    if outline:
        set_color(ctx, outline)
        ctx.set_line_width(outline_width * 2 + weight)
        ctx.stroke_preserve()
    if isinstance(fill, cairo.Pattern):
        ctx.set_source(fill)
    else:
        set_color(ctx, fill)
    if weight > 0:
        ctx.set_line_width(weight)
        ctx.stroke_preserve()
    ctx.fill()
    ctx.restore()
    return e


def fit_size(ctx, s, size, max_width, bold=True):
    """The largest font size up to size at which s fits into max_width."""
    while size > 8:
        font(ctx, size, bold)
        if ctx.text_extents(s).width <= max_width:
            break
        size -= 1
    return size


def gold_fill(y0, y1):
    return vgradient(y0, y1, [(0, (1.0, 0.93, 0.66)), (0.5, GOLD), (1, GOLD_DARK)])


def wood_grain(ctx, x, y, w, h, base_top, base_bottom, seed=1, lines=60, alpha=0.10, wave=6.0, periods=(1.5, 4.0)):
    """A wooden surface: a vertical gradient with soft, wavy grain lines across it."""
    ctx.save()
    ctx.rectangle(x, y, w, h)
    ctx.clip()
    ctx.set_source(vgradient(y, y + h, [(0, base_top), (1, base_bottom)]))
    ctx.paint()
    rnd = _Random(seed)
    for i in range(lines):
        yy = y + (i + rnd.next()) * h / lines
        amp = wave * (0.4 + rnd.next())
        freq = (periods[0] + (periods[1] - periods[0]) * rnd.next()) * 2 * math.pi / w
        phase = rnd.next() * 6.28
        ctx.new_path()
        steps = 40
        for k in range(steps + 1):
            xx = x + w * k / steps
            off = amp * math.sin(freq * (xx - x) + phase) + amp * 0.4 * math.sin(freq * 2.7 * (xx - x) + phase * 1.7)
            if k == 0:
                ctx.move_to(xx, yy + off)
            else:
                ctx.line_to(xx, yy + off)
        dark = rnd.next() < 0.7
        ctx.set_source_rgba(0.35, 0.18, 0.05, alpha * (0.5 + rnd.next())) if dark else \
            ctx.set_source_rgba(1, 0.95, 0.8, alpha * 0.8)
        ctx.set_line_width(0.6 + 2.2 * rnd.next())
        ctx.stroke()
    ctx.restore()


class _Random:
    """A small deterministic generator so every run draws the same picture."""

    def __init__(self, seed):
        self.state = (seed * 2654435761) & 0xFFFFFFFF or 1

    def next(self):
        x = self.state
        x ^= (x << 13) & 0xFFFFFFFF
        x ^= x >> 17
        x ^= (x << 5) & 0xFFFFFFFF
        self.state = x & 0xFFFFFFFF
        return self.state / 4294967296.0


def Random(seed):
    return _Random(seed)
