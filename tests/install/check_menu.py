"""Checks a screenshot of the game's menu (768 x 1366, English) against the menu's look and
against a reference screenshot of the same menu.

usage: check_menu.py PICTURE REFERENCE [--changed X0,Y0,X1,Y1]

The picture must show the menu: the four red buttons, the brown background between them and
the yellow video bar, and match the reference pixel for pixel (a difference of at most 24 in
each channel). With --changed, the box (in pixels, y down) must differ from the reference
instead, in at least 2 % of its pixels, while everything outside it still matches.
Exits 1 with a message naming the first failed check.
"""
import sys

import cairo

WIDTH, HEIGHT = 768, 1366
TOLERANCE = 24


def load(path):
    surface = cairo.ImageSurface.create_from_png(path)
    if surface.get_format() not in (cairo.FORMAT_ARGB32, cairo.FORMAT_RGB24):
        sys.exit("%s: not an RGB picture" % path)
    return surface


def pixel(surface, x, y):
    data, stride = surface.get_data(), surface.get_stride()
    o = y * stride + x * 4  # native-endian ARGB32: blue, green, red, alpha on this machine
    return data[o + 2], data[o + 1], data[o]


def fail(message):
    print("FAIL:", message)
    sys.exit(1)


def check_look(surface, name):
    if (surface.get_width(), surface.get_height()) != (WIDTH, HEIGHT):
        fail("%s is %dx%d, not %dx%d" % (name, surface.get_width(), surface.get_height(), WIDTH, HEIGHT))
    # (x, y, what, test) in pixels, y down; the menu's buttons stand 200 pixels apart.
    red = lambda c: c[0] > 110 and c[1] < 60 and c[2] < 50
    brown = lambda c: 40 < c[0] < 130 and c[0] > c[1] > c[2] and c[2] < 60
    yellow = lambda c: c[0] > 220 and c[1] > 170 and c[2] < 150
    probes = [(200, 480 + 200 * k, "button %d" % (k + 1), red) for k in range(4)]
    probes += [(200, 545 + 200 * k, "background below button %d" % (k + 1), brown) for k in range(3)]
    probes += [(40, 300, "background left of the title", brown), (360, 25, "video bar", yellow)]
    for x, y, what, test in probes:
        colour = pixel(surface, x, y)
        if not test(colour):
            fail("%s: the %s at (%d, %d) is %s: not the menu" % (name, what, x, y, colour))


def differing(a, b, box):
    x0, y0, x1, y1 = box
    count = 0
    for y in range(y0, y1):
        for x in range(x0, x1):
            pa, pb = pixel(a, x, y), pixel(b, x, y)
            if max(abs(pa[i] - pb[i]) for i in range(3)) > TOLERANCE:
                count += 1
    return count


def main():
    args = sys.argv[1:]
    changed = None
    if len(args) == 4 and args[2] == "--changed":
        changed = tuple(int(v) for v in args[3].split(","))
        args = args[:2]
    if len(args) != 2:
        sys.exit(__doc__)
    picture, reference = load(args[0]), load(args[1])
    check_look(reference, "the reference")
    check_look(picture, args[0])
    # Rows above, below, left and right of the changed box, or the whole picture.
    if changed:
        x0, y0, x1, y1 = changed
        outside = [(0, 0, WIDTH, y0), (0, y1, WIDTH, HEIGHT), (0, y0, x0, y1), (x1, y0, WIDTH, y1)]
    else:
        outside = [(0, 0, WIDTH, HEIGHT)]
    off = sum(differing(picture, reference, box) for box in outside)
    if off:
        fail("%s differs from the reference in %d pixels%s" % (args[0], off, " outside the changed box" if changed else ""))
    if changed:
        inside = differing(picture, reference, changed)
        area = (changed[2] - changed[0]) * (changed[3] - changed[1])
        if inside * 50 < area:
            fail("%s: only %d of %d pixels of the box %s changed" % (args[0], inside, area, changed))
        print("%s: the menu, changed in %d pixels of the box, the same elsewhere" % (args[0], inside))
    else:
        print("%s: the menu, the same as the reference" % args[0])


if __name__ == "__main__":
    main()
