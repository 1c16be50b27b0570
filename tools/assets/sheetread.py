"""Reads a sprite sheet the way the program does: texture.plist plus its image, frames cut out by rectangle."""
import os
import plistlib
import cairo


class Sheet:
    def __init__(self, folder):
        with open(os.path.join(folder, "texture.plist"), "rb") as f:
            self.info = plistlib.load(f)
        self.image = cairo.ImageSurface.create_from_png(os.path.join(folder, self.info["image"]))
        self.frames = self.info["frames"]
        self.scale = 2 if os.path.basename(os.path.normpath(folder)) == "fhd" else 1

    def size(self, name):
        """Frame size in points."""
        f = self.frames[name]
        return f["w"] / self.scale, f["h"] / self.scale

    def draw(self, ctx, name, cx, cy, scale=1.0):
        """Draws the frame centred at (cx, cy) in points, like a sprite with a centred anchor."""
        f = self.frames[name]
        w, h = self.size(name)
        ctx.save()
        ctx.translate(cx, cy)
        ctx.scale(scale / self.scale, scale / self.scale)
        ctx.translate(-f["w"] / 2, -f["h"] / 2)
        ctx.rectangle(0, 0, f["w"], f["h"])
        ctx.clip()
        ctx.set_source_surface(self.image, -f["x"], -f["y"])
        ctx.paint()
        ctx.restore()
