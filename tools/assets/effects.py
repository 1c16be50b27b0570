"""The timeline effects (*.csb in data/): short announcements over the board and the turn indicator.

The files are not localised, so every announcement carries its Chinese word large and its English
word small under it. Root size 600 x 300; children are placed in the root's space (origin bottom left).
"""
import os
import plistlib

W, H = 600.0, 300.0
BIG = [255, 228, 150, 255]
SMALL = [255, 242, 214, 255]
EDGE = [70, 15, 5, 255]


def f(v):
    return float(v)


def pos(frame, x, y, ease=None):
    return [frame, f(x), f(y)] + ([ease] if ease else [])


def one(frame, v, ease=None, real=True):
    return [frame, f(v) if real else int(v)] + ([ease] if ease else [])


def announcement(ribbon, big, small, duration, big_size=84, slam=False, shake=False):
    """A ribbon that pops in (or slams in from far), holds, then fades, with a flash behind it."""
    enter = 12
    start_scale = 2.6 if slam else 0.35
    fade = duration - 14
    ribbon_tracks = {
        "scale": [pos(0, start_scale, start_scale), pos(enter, 0.94 if slam else 1.08, 0.94 if slam else 1.08, "out"),
                  pos(enter + 6, 1, 1, "inout"), pos(fade, 1, 1), pos(duration, 1.04, 1.04, "in")],
        "opacity": [one(0, 0, real=False), one(enter - 4, 255, "out", real=False), one(fade, 255, real=False),
                    one(duration, 0, "in", real=False)],
    }
    if shake:
        ribbon_tracks["rotation"] = [one(enter, 0), one(enter + 3, -3), one(enter + 6, 3), one(enter + 9, -2),
                                     one(enter + 12, 0)]
    text_opacity = [one(0, 0, real=False), one(enter - 2, 255, "out", real=False), one(fade, 255, real=False),
                    one(duration, 0, "in", real=False)]
    nodes = [
        {"name": "flash", "type": "sprite", "frame": "effect-flash.png", "position": [W / 2, H / 2],
         "opacity": 0, "z": -1,
         "tracks": {"scale": [pos(0, 0.4, 0.4), pos(enter, 1.6, 1.0), pos(enter + 24, 3.2, 1.6, "out")],
                    "opacity": [one(0, 0, real=False), one(enter, 230, real=False), one(enter + 24, 0, "out", real=False)]}},
        {"name": "ribbon", "type": "sprite", "frame": ribbon, "position": [W / 2, H / 2], "tracks": ribbon_tracks},
        {"name": "word", "parent": "ribbon", "type": "label", "text": big, "fontSize": f(big_size),
         "color": BIG, "outline": EDGE + [4.0], "position": [300.0, 106.0], "tracks": {"opacity": text_opacity}},
        {"name": "english", "parent": "ribbon", "type": "label", "text": small, "fontSize": 22.0,
         "color": SMALL, "outline": EDGE + [2.0], "position": [300.0, 56.0], "tracks": {"opacity": text_opacity}},
    ]
    return {"format": 1, "duration": duration, "size": [W, H], "nodes": nodes}


def turn_indicator():
    """A ring of light turning around the player's picture; loops every two seconds."""
    return {
        "format": 1, "duration": 120, "loop": True, "size": [112.0, 112.0],
        "nodes": [{
            "name": "ring", "type": "sprite", "frame": "effect-turn.png", "position": [56.0, 56.0],
            "tracks": {
                "rotation": [one(0, 0), one(120, 360)],
                "scale": [pos(0, 1, 1), pos(30, 1.05, 1.05, "inout"), pos(60, 1, 1, "inout"),
                          pos(90, 1.05, 1.05, "inout"), pos(120, 1, 1, "inout")],
                "opacity": [one(0, 255, real=False), one(60, 170, "inout", real=False), one(120, 255, "inout", real=False)],
            },
        }],
    }


EFFECTS = {
    "start.csb": announcement("effect-ribbon-red.png", "开局", "GAME START", 90),
    "continue.csb": announcement("effect-ribbon-red.png", "续局", "GAME CONTINUES", 90),
    "check.csb": announcement("effect-ribbon-red.png", "将军", "CHECK", 56, shake=True),
    "eat.csb": announcement("effect-ribbon-red.png", "吃", "CAPTURE", 46, big_size=92),
    "kill.csb": announcement("effect-ribbon-red.png", "绝杀", "CHECKMATE", 110, big_size=92, slam=True),
    "long-r.csb": announcement("effect-ribbon-ink.png", "红方长打判负", "RED LOSES BY PERPETUAL ATTACK", 120, big_size=62),
    "long-b.csb": announcement("effect-ribbon-red.png", "黑方长打判负", "BLACK LOSES BY PERPETUAL ATTACK", 120, big_size=62),
    "draw.csb": announcement("effect-ribbon-blue.png", "和棋", "DRAW", 100),
    "player.csb": turn_indicator(),
}


def write(resources):
    folder = os.path.join(resources, "data")
    os.makedirs(folder, exist_ok=True)
    for name, timeline in EFFECTS.items():
        with open(os.path.join(folder, name), "wb") as out:
            plistlib.dump(timeline, out, fmt=plistlib.FMT_XML, sort_keys=False)
