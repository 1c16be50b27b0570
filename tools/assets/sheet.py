"""Packs every frame into the sprite sheets "texture.plist" + "texture.png" and "texture2.plist" +
"texture2.png" of hd/ and fhd/ (frames.sheet_of tells which frame goes where).

Both scales of a sheet share one layout in points; hd holds 1 pixel a point, fhd 2. Frames are never rotated
or trimmed. A 2-point gap between frames keeps smooth sampling from bleeding into neighbours.
"""
import os
import plistlib
import cairo
import frames

GAP = 2
SCALES = {"hd": 1, "fhd": 2}


def pack(sizes, width):
    """Skyline packing: each frame goes where its top is lowest (then leftmost). -> {name: (x, y)}, height."""
    sky = [(0, width, 0)]  # segments (x, w, y)
    places = {}
    order = sorted(sizes, key=lambda n: (-sizes[n][1], -sizes[n][0], n))
    for name in order:
        w, h = sizes[name][0] + GAP, sizes[name][1] + GAP
        best = None
        for i in range(len(sky)):
            x = sky[i][0]
            if x + w > width:
                break
            top, span, j = 0, 0, i
            while span < w:
                top = max(top, sky[j][2])
                span += sky[j][1]
                j += 1
            if best is None or (top, x) < (best[0], best[1]):
                best = (top, x)
        top, x = best
        places[name] = (x, top)
        # raise the skyline over [x, x + w)
        new = []
        for sx, sw, sy in sky:
            if sx + sw <= x or sx >= x + w:
                new.append((sx, sw, sy))
                continue
            if sx < x:
                new.append((sx, x - sx, sy))
            if sx + sw > x + w:
                new.append((x + w, sx + sw - (x + w), sy))
        new.append((x, w, top + h))
        new.sort()
        merged = []
        for seg in new:
            if merged and merged[-1][2] == seg[2] and merged[-1][0] + merged[-1][1] == seg[0]:
                merged[-1] = (merged[-1][0], merged[-1][1] + seg[1], seg[2])
            else:
                merged.append(seg)
        sky = merged
    height = max(y + sizes[n][1] for n, (x, y) in places.items())
    return places, height


def layout(sheet_name):
    sizes = {n: (f[0], f[1]) for n, f in frames.FRAMES.items() if frames.sheet_of(n) == sheet_name}
    best = None
    for width in (1024, 1152, 1280, 1408, 1536, 1664, 1792, 1920, 2048):
        places, height = pack(sizes, width)
        used = max(x + sizes[n][0] for n, (x, y) in places.items())
        if height > 2048:
            continue
        area = used * height
        if best is None or area < best[0]:
            best = (area, used, height, places)
    _, used, height, places = best
    return places, used, height


def render_frame(name, scale):
    w, h, draw, _ = frames.FRAMES[name]
    surface = cairo.ImageSurface(cairo.FORMAT_ARGB32, w * scale, h * scale)
    ctx = cairo.Context(surface)
    ctx.scale(scale, scale)
    draw(ctx)
    surface.flush()
    return surface


def write(resources):
    """Writes both sheets at both scales; the (width, height) in points of each sheet."""
    sizes = []
    for sheet_name in frames.SHEETS:
        places, width, height = layout(sheet_name)
        for folder, scale in SCALES.items():
            out = os.path.join(resources, folder)
            os.makedirs(out, exist_ok=True)
            sheet = cairo.ImageSurface(cairo.FORMAT_ARGB32, width * scale, height * scale)
            ctx = cairo.Context(sheet)
            records = {}
            for name in sorted(places):
                x, y = places[name]
                w, h, _, insets = frames.FRAMES[name]
                ctx.set_source_surface(render_frame(name, scale), x * scale, y * scale)
                ctx.paint()
                record = {"x": x * scale, "y": y * scale, "w": w * scale, "h": h * scale}
                if insets:
                    record["insets"] = [int(v) for v in insets]
                records[name] = record
            sheet.write_to_png(os.path.join(out, sheet_name + ".png"))
            with open(os.path.join(out, sheet_name + ".plist"), "wb") as f:
                plistlib.dump({"format": 1, "image": sheet_name + ".png", "size": [width * scale, height * scale],
                               "frames": records}, f, fmt=plistlib.FMT_XML, sort_keys=True)
        sizes.append((width, height))
    for folder, scale in SCALES.items():
        # The digit maps also stand alone, for a character-map label that loads its own image.
        for name in ("digit-cn.png", "digit-en.png"):
            render_frame(name, scale).write_to_png(os.path.join(resources, folder, name))
    return sizes
