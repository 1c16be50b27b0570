"""Regenerates every asset under Resources/: sprite sheets, timelines, string tables, sounds."""
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import sheet     # noqa: E402
import strings   # noqa: E402


def main():
    resources = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(HERE, "..", "..", "Resources"))
    only = set(sys.argv[2:])
    if not only or "strings" in only:
        strings.write(resources)
        print("string tables written")
    if not only or "sheet" in only:
        sizes = sheet.write(resources)
        print("sprite sheets %s points, %d frames" % (", ".join("%d x %d" % s for s in sizes), len(sheet.frames.FRAMES)))
    if not only or "effects" in only:
        import effects
        effects.write(resources)
        print("timelines written")
    if not only or "sounds" in only:
        import sounds
        sounds.write(resources)
        print("sounds written")


if __name__ == "__main__":
    main()
