#!/usr/bin/python3
"""Checks the committed assets against the list of every name the screens look up.

usage: check_assets.py <Resources folder> <names.txt>
Prints every problem and exits 1 when there is one: a missing frame, effect, sound or key, a plist
that does not read or does not follow its format, a scale-9 image too small for its cap insets,
a character map of the wrong glyph size, a board whose lines miss the board view's intersections,
a format string with the wrong arguments, a sound that is not MP3 or of the wrong length.
"""
import os
import plistlib
import re
import runpy
import struct
import sys
import unicodedata

SCALES = {"hd": 1, "fhd": 2}
SHEETS = ("texture", "texture2")  # the sprite sheets of each folder; a frame lives on one of them
problems = []


def problem(text):
    problems.append(text)


def read_plist(path):
    try:
        with open(path, "rb") as f:
            return plistlib.load(f)
    except Exception as e:  # any reader error is a finding, not a crash of the check
        problem("%s: does not read as a property list (%s)" % (path, e))
        return None


def read_names(path):
    entries = []
    with open(path, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            line = line.strip()
            if not line or line.startswith("#"):
                continue
            parts = line.split(None, 3)
            if len(parts) < 3:
                problem("%s:%d: malformed line" % (path, number))
                continue
            entries.append((parts[0], parts[1], parts[2]))
    return entries


def png_size(path):
    with open(path, "rb") as f:
        head = f.read(24)
    if head[:8] != b"\x89PNG\r\n\x1a\n" or head[12:16] != b"IHDR":
        return None
    return struct.unpack(">II", head[16:24])


# ---------------------------------------------------------------- sprite sheets
def check_sheet(resources, folder, scale, sheet_name):
    path = os.path.join(resources, folder, sheet_name + ".plist")
    if not os.path.exists(path):
        problem("%s: missing" % path)
        return None
    info = read_plist(path)
    if info is None:
        return None
    if not isinstance(info, dict) or info.get("format") != 1:
        problem("%s: not a format 1 sprite sheet" % path)
        return None
    image = os.path.join(resources, folder, str(info.get("image", "")))
    size = png_size(image) if os.path.exists(image) else None
    if size is None:
        problem("%s: image %r missing or not a PNG" % (path, info.get("image")))
        return None
    if list(size) != info.get("size"):
        problem("%s: size %r but the image is %r" % (path, info.get("size"), list(size)))
    frames = info.get("frames")
    if not isinstance(frames, dict):
        problem("%s: no frames dictionary" % path)
        return None
    rects = []
    for name, rec in frames.items():
        keys = ("x", "y", "w", "h")
        if not isinstance(rec, dict) or not all(isinstance(rec.get(k), int) for k in keys):
            problem("%s: frame %s lacks integer x, y, w, h" % (path, name))
            continue
        x, y, w, h = (rec[k] for k in keys)
        if w <= 0 or h <= 0 or x < 0 or y < 0 or x + w > size[0] or y + h > size[1]:
            problem("%s: frame %s lies outside the image" % (path, name))
        if w % scale or h % scale:
            problem("%s: frame %s is not a whole number of points" % (path, name))
        ins = rec.get("insets")
        if ins is not None and (not isinstance(ins, list) or len(ins) != 4 or not all(isinstance(v, int) for v in ins)):
            problem("%s: frame %s has malformed insets" % (path, name))
        rects.append((x, y, w, h, name))
    rects.sort()
    for i, a in enumerate(rects):  # frames must not overlap
        for b in rects[i + 1:]:
            if b[0] >= a[0] + a[2]:
                break
            if b[1] < a[1] + a[3] and a[1] < b[1] + b[3]:
                problem("%s: frames %s and %s overlap" % (path, a[4], b[4]))
    return {"frames": frames, "images": {name: image for name in frames}, "scale": scale}


def check_folder(resources, folder, scale):
    """Both sheets of a folder as one set of frames, each frame with its sheet's image."""
    merged = None
    for sheet_name in SHEETS:
        sheet = check_sheet(resources, folder, scale, sheet_name)
        if sheet is None:
            continue
        if merged is None:
            merged = sheet
            continue
        for name in sorted(set(sheet["frames"]) & set(merged["frames"])):
            problem("%s: frame %s is on more than one sheet" % (folder, name))
        merged["frames"].update(sheet["frames"])
        merged["images"].update(sheet["images"])
    return merged


def frame_points(sheet, name):
    rec = sheet["frames"][name]
    return rec["w"] / sheet["scale"], rec["h"] / sheet["scale"]


def check_frame(sheets, name, arg):
    for folder, sheet in sheets.items():
        if name not in sheet["frames"]:
            problem("%s sheets: frame %s missing" % (folder, name))
            continue
        w, h = frame_points(sheet, name)
        if re.fullmatch(r"\d+x\d+", arg):  # character map of ten glyphs from '0'
            gw, gh = (int(v) for v in arg.split("x"))
            if (w, h) != (10 * gw, gh):
                problem("%s: %s is %gx%g points, a map of ten %dx%d glyphs is %dx%d" % (folder, name, w, h, gw, gh, 10 * gw, gh))
        elif arg != "-":  # cap insets x, y, w, h
            x, y, iw, ih = (float(v) for v in arg.split(","))
            if x + iw > w or y + ih > h:
                problem("%s: %s (%gx%g) is smaller than its cap insets %s" % (folder, name, w, h, arg))
            recorded = sheet["frames"][name].get("insets")
            # All four: a centre given narrower or wider than drawn shifts the far caps off a
            # pixel edge, and the slices leave a seam inside the right and bottom edges.
            if recorded is not None and [float(v) for v in recorded] != [x, y, iw, ih]:
                problem("%s: %s was drawn for the cap insets %r, the screens give %s" % (folder, name, recorded, arg))
    hd, fhd = sheets.get("hd"), sheets.get("fhd")
    if hd and fhd and name in hd["frames"] and name in fhd["frames"]:
        if frame_points(hd, name) != frame_points(fhd, name):
            problem("%s: different sizes in points in hd and fhd" % name)


def load_pixels(path):
    import cairo
    surface = cairo.ImageSurface.create_from_png(path)
    return surface.get_data(), surface.get_stride()


BOARDS = ("game-chessboard.png", "game-chessboard-hant.png")  # the river in simplified, traditional characters


def check_board(sheets):
    """The boards' grid lines must cross where the board view puts the intersections."""
    for folder, sheet in sheets.items():
        for board in BOARDS:
            if board in sheet["frames"]:
                check_one_board(folder, sheet, board)


def check_one_board(folder, sheet, board):
    rec = sheet["frames"][board]
    s = sheet["scale"]
    w, h = rec["w"] / s, rec["h"] / s
    if w < 729 or h < 810:
        problem("%s: the board image %s is smaller than the 729 x 810 board layer" % (folder, board))
        return
    data, stride = load_pixels(sheet["images"][board])

    def luminance(px, py):  # px, py in points from the frame's top left
        ix, iy = rec["x"] + int(px * s), rec["y"] + int(py * s)
        b, g, r = data[iy * stride + ix * 4], data[iy * stride + ix * 4 + 1], data[iy * stride + ix * 4 + 2]
        return 0.3 * r + 0.59 * g + 0.11 * b

    left, bottom = (w - 729) / 2, (h - 810) / 2  # board layer, centred on the image
    missed = []
    for r in range(10):
        for c in range(9):
            lx, ly = c * 81 + 40.5, (9 - r) * 81 + 40.5
            px, py = left + lx, h - (bottom + ly)
            on_line = luminance(px, py)
            # a point inside the neighbouring cell, clear of diagonals, marks and river text
            off_line = luminance(px + 25, py - 12 if r > 0 else py + 12)
            if not on_line < off_line - 40:
                missed.append((c, r))
    if missed:
        problem("%s: the lines of %s miss the intersections %s" % (folder, board, missed[:6]))


# ---------------------------------------------------------------- timelines
def is_num(v):
    return isinstance(v, (int, float)) and not isinstance(v, bool)


def check_effect(resources, name, sheets):
    path = os.path.join(resources, "data", name)
    if not os.path.exists(path):
        problem("%s: missing" % path)
        return None
    t = read_plist(path)
    if t is None:
        return None
    if not isinstance(t, dict) or t.get("format") != 1:
        problem("%s: not a format 1 timeline" % path)
        return None
    duration = t.get("duration")
    if not isinstance(duration, int) or duration <= 0:
        problem("%s: duration must be a positive integer" % path)
        return t
    size = t.get("size")
    if not (isinstance(size, list) and len(size) == 2 and all(is_num(v) for v in size)):
        problem("%s: size must be two numbers" % path)
    seen = set()
    for node in t.get("nodes", []) if isinstance(t.get("nodes"), list) else []:
        nname = node.get("name") if isinstance(node, dict) else None
        if not isinstance(nname, str) or nname in seen:
            problem("%s: node names must be unique texts (%r)" % (path, nname))
            continue
        if "parent" in node and node["parent"] not in seen:
            problem("%s: node %s comes before its parent %r" % (path, nname, node["parent"]))
        seen.add(nname)
        kind = node.get("type")
        if kind not in ("node", "sprite", "label"):
            problem("%s: node %s has type %r" % (path, nname, kind))
        if kind == "sprite":
            frame_names = [node.get("frame")] + [k[1] for k in node.get("tracks", {}).get("frame", []) if len(k) > 1]
            for f in frame_names:
                for folder, sheet in sheets.items():
                    if f not in sheet["frames"]:
                        problem("%s: node %s uses frame %r missing in %s" % (path, nname, f, folder))
        if kind == "label" and not (isinstance(node.get("text"), str) and is_num(node.get("fontSize"))):
            problem("%s: label %s needs text and fontSize" % (path, nname))
        if "opacity" in node and not (isinstance(node["opacity"], int) and 0 <= node["opacity"] <= 255):
            problem("%s: node %s opacity out of 0..255" % (path, nname))
        arity = {"position": 2, "scale": 2, "opacity": 1, "rotation": 1}
        for prop, keys in node.get("tracks", {}).items():
            last = -1
            for k in keys:
                if not isinstance(k, list) or not k or not isinstance(k[0], int) or k[0] < 0 or k[0] > duration:
                    problem("%s: node %s %s keyframe %r outside 0..duration" % (path, nname, prop, k))
                    continue
                if k[0] <= last:
                    problem("%s: node %s %s keyframes out of order" % (path, nname, prop))
                last = k[0]
                if prop in arity:
                    n = arity[prop]
                    vals, rest = k[1:1 + n], k[1 + n:]
                    if len(vals) != n or not all(is_num(v) for v in vals) or rest not in ([], ["in"], ["out"], ["inout"]):
                        problem("%s: node %s %s keyframe %r malformed" % (path, nname, prop, k))
                elif prop == "visible":
                    if len(k) != 2 or not isinstance(k[1], bool):
                        problem("%s: node %s visible keyframe %r malformed" % (path, nname, k))
                elif prop != "frame":
                    problem("%s: node %s has unknown track %s" % (path, nname, prop))
    if not seen:
        problem("%s: no nodes" % path)
    return t


# ---------------------------------------------------------------- sounds
MP3_RATES = {3: (44100, 48000, 32000), 2: (22050, 24000, 16000), 0: (11025, 12000, 8000)}
MP3_KBPS = {3: (0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320),
            2: (0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160)}


def mp3_seconds(path):
    """Duration from the Layer III frame headers; None when the file is not MP3."""
    with open(path, "rb") as f:
        data = f.read()
    pos = 0
    if data[:3] == b"ID3":
        pos = 10 + ((data[6] & 0x7F) << 21 | (data[7] & 0x7F) << 14 | (data[8] & 0x7F) << 7 | (data[9] & 0x7F))
    seconds, frames = 0.0, 0
    while pos + 4 <= len(data):
        b1, b2, b3 = data[pos + 1], data[pos + 2], data[pos + 3]
        if data[pos] != 0xFF or (b1 & 0xE0) != 0xE0:
            break
        version, layer = (b1 >> 3) & 3, (b1 >> 1) & 3
        bi, ri, pad = b2 >> 4, (b2 >> 2) & 3, (b2 >> 1) & 1
        if layer != 1 or version == 1 or bi in (0, 15) or ri == 3:
            break
        rate = MP3_RATES[version][ri]
        kbps = MP3_KBPS[3 if version == 3 else 2][bi]
        samples = 1152 if version == 3 else 576
        length = samples // 8 * kbps * 1000 // rate + pad
        seconds += samples / rate
        frames += 1
        pos += length
    return seconds if frames >= 2 else None


def check_sound(resources, name):
    path = os.path.join(resources, "sound", name + ".mp3")
    if not os.path.exists(path):
        problem("%s: missing" % path)
        return
    seconds = mp3_seconds(path)
    if seconds is None:
        problem("%s: not an MP3 file" % path)
    elif name == "bgm" and seconds < 60:
        problem("%s: %.1f s; the music should last a minute or more" % (path, seconds))
    elif name != "bgm" and not 0.05 <= seconds <= 3.5:
        problem("%s: %.2f s; an effect should be short" % (path, seconds))


# ---------------------------------------------------------------- string tables
CONVERSION = re.compile(r"%(?:%|[-+ #0]*\d*(?:\.\d+)?(?:hh|h|ll|l|z)?([a-zA-Z]))")


def conversions(text):
    return "".join(m.group(1) for m in CONVERSION.finditer(text) if m.group(0) != "%%")


LANGUAGES = ("zh", "zh-Hant", "en", "vi")
# Characters of the simplified script that traditional texts write otherwise (a text converted in
# part, or copied from the simplified table, shows them).
SIMPLIFIED_ONLY = set("们这个说车马将帅对门时会开关级胜战录设钱铜广简体进过还没让动经复盘删确继续输赢择选择"
                      "后单买将军长为无连议纪记胜负执盘给请帮应样两线专区发现实认击获从节们难题页")
# Letters only Vietnamese writes (beyond plain Latin): a Vietnamese text without any is not one.
VIETNAMESE_LETTERS = set("ăâđêôơưĂÂĐÊÔƠƯ") | {c for c in map(chr, range(0x1EA0, 0x1EFA))}


def check_script(lang, t, keys):
    """Each table in its own script: Chinese in Chinese characters (traditional ones in
    zh-Hant), Vietnamese with its letters; every text in composed form (NFC), so that each letter
    with its marks is one character the font draws."""
    for key, text in t.items():
        if unicodedata.normalize("NFC", text) != text:
            problem("%s string table: %s is not in composed form (NFC)" % (lang, key))
    if lang in ("zh", "zh-Hant"):
        cjk = [k for k in keys if re.search("[\u4e00-\u9fff]", t.get(k, ""))]
        if len(cjk) < 0.8 * len(keys):
            problem("%s string table: most texts are not Chinese" % lang)
    if lang == "zh-Hant":
        for key, text in sorted(t.items()):
            found = sorted(set(text) & SIMPLIFIED_ONLY)
            if found:
                problem("zh-Hant string table: %s holds simplified characters %s" % (key, "".join(found)))
    if lang == "vi":
        marked = [k for k in keys if set(t.get(k, "")) & VIETNAMESE_LETTERS]
        if len(marked) < 0.6 * len(keys):
            problem("vi string table: most texts are not Vietnamese")


# Traditional Chinese in the words of Taiwan, one spelling per notion: the game record is 紀錄
# (as the history's title picture draws it), going over a game 復盤, saving 儲存, opening 開啟.
HANT_SPELLINGS = {"記錄": "紀錄", "複盤": "復盤", "保存": "儲存", "打開": "開啟"}


def check_terms(tables):
    """One word per notion: zh-Hant spells each term one way; in every language the replay's
    button that starts the engine's review is not the history's word for a replay."""
    for key, text in sorted(tables.get("zh-Hant", {}).items()):
        for other, used in sorted(HANT_SPELLINGS.items()):
            if other in text:
                problem("zh-Hant string table: %s writes %s where the tables write %s" % (key, other, used))
    for lang, t in tables.items():
        if t.get("ReplayReview") and t.get("ReplayReview") == t.get("Replay"):
            problem("%s string table: ReplayReview and Replay are both %r" % (lang, t["Replay"]))


def check_generated(tables, names_path):
    """The committed tables are what the generator's source writes: a key added by hand to a
    plist would be lost at the next regeneration."""
    source = os.path.join(os.path.dirname(names_path), "strings.py")
    if not os.path.exists(source):
        return
    table_of = runpy.run_path(source)["table"]
    for lang, t in tables.items():
        want = table_of(lang)
        for key in sorted(set(t) | set(want)):
            if t.get(key) != want.get(key):
                problem("%s string table: %s differs from %s (regenerate: tools/assets/generate Resources strings)"
                        % (lang, key, source))
                break


def check_tables(resources, entries, sheets, names_path):
    tables = {}
    for lang in LANGUAGES:
        path = os.path.join(resources, "data", "localized", lang, "string.plist")
        if not os.path.exists(path):
            problem("%s: missing" % path)
            continue
        t = read_plist(path)
        if not isinstance(t, dict) or not all(isinstance(k, str) and isinstance(v, str) for k, v in t.items()):
            problem("%s: not a dictionary of texts" % path)
            continue
        tables[lang] = t
    for lang, t in tables.items():
        for kind, name, arg in entries:
            if kind in ("key", "spritekey"):
                text = t.get(name)
                if not text:
                    problem("%s string table: key %s missing or empty" % (lang, name))
                    continue
                want = "" if arg == "-" else arg
                if conversions(text) != want:
                    problem("%s string table: %s takes %r, its text %r has %r" % (lang, name, want, text, conversions(text)))
                if kind == "spritekey":
                    for folder, sheet in sheets.items():
                        if text not in sheet["frames"]:
                            problem("%s string table: %s names frame %s, missing in %s" % (lang, name, text, folder))
            elif kind == "help" and name == lang:
                for i in range(int(arg)):
                    for part in (0, 1):
                        key = "Help_%d_%d" % (i, part)
                        if not t.get(key, "").strip():
                            problem("%s string table: help key %s missing or empty" % (lang, key))
                        elif conversions(t[key]):
                            problem("%s string table: help key %s holds a %% conversion" % (lang, key))
    keys = [n for kd, n, a in entries if kd == "key"]
    for lang, t in tables.items():
        check_script(lang, t, keys)
    check_terms(tables)
    check_generated(tables, names_path)
    helps = {name for kd, name, a in entries if kd == "help"}
    for lang in LANGUAGES:
        if lang not in helps:
            problem("%s: no help sections listed for %s" % ("names", lang))


def main():
    resources, names_path = sys.argv[1], sys.argv[2]
    entries = read_names(names_path)
    sheets = {}
    for folder, scale in SCALES.items():
        sheet = check_folder(resources, folder, scale)
        if sheet:
            sheets[folder] = sheet
    counts = {}
    for kind, name, arg in entries:
        counts[kind] = counts.get(kind, 0) + 1
        if kind == "frame":
            check_frame(sheets, name, arg)
        elif kind == "effect":
            t = check_effect(resources, name, sheets)
            if t is not None and (t.get("loop") is True) != (name == "player.csb"):
                problem("%s: only the turn indicator loops" % name)
        elif kind == "sound":
            check_sound(resources, name)
        elif kind not in ("key", "spritekey", "help"):
            problem("%s: unknown kind %s" % (names_path, kind))
    check_board(sheets)
    check_tables(resources, entries, sheets, names_path)
    for p in problems:
        print("FAIL " + p)
    print("%d names checked (%s): %d problems" % (len(entries), ", ".join("%d %s" % (v, k) for k, v in sorted(counts.items())),
                                                 len(problems)))
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
