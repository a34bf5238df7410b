#!/usr/bin/env python3
"""Draws the drill's pictures: the title banner, the credit strip and the icon.

The build uses the committed files, so only someone changing a picture runs this.
Needs Debian's python3-pil and fonts-ipafont-gothic:  /usr/bin/python3 assets/make_pictures.py
"""
from pathlib import Path

from PIL import Image, ImageDraw, ImageFont

HERE = Path(__file__).resolve().parent
GOTHIC = "/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf"

RED = (204, 0, 0)
LIGHT_RED = (255, 96, 96)
DARK_RED = (112, 0, 0)
WHITE = (255, 255, 255)
BLACK = (0, 0, 0)


def save_gif(image, name):
    # A palette of at most 256 colours and no transparent entry: the picture is fully opaque.
    paletted = image.convert("RGB").quantize(colors=256, method=Image.Quantize.MEDIANCUT)
    paletted.info.pop("transparency", None)
    paletted.save(HERE / name)


def centred_origin(box, text, font):
    """Where to draw the text so that its ink, not its advance box, is centred in the box."""
    left, top, right, bottom = font.getmask(text).getbbox()
    offset_x, offset_y = font.getbbox(text)[:2]
    x = box[0] + (box[2] - box[0] - (right - left)) / 2 - left - offset_x
    y = box[1] + (box[3] - box[1] - (bottom - top)) / 2 - top - offset_y
    return x, y


def title_banner(scale=1):
    """401 x 65 (times the scale): the title in heavy black lettering, outlined in white, on red
    in a bevel."""
    width, height = 401 * scale, 65 * scale
    image = Image.new("RGB", (width, height), RED)
    draw = ImageDraw.Draw(image)
    bevel = 4 * scale
    for i in range(bevel):
        draw.line([(i, height - 1 - i), (i, i), (width - 1 - i, i)], fill=LIGHT_RED)
        draw.line([(i + 1, height - 1 - i), (width - 1 - i, height - 1 - i),
                   (width - 1 - i, i + 1)], fill=DARK_RED)
    font = ImageFont.truetype(GOTHIC, 27 * scale)
    text = "「正の数・負の数」の計算練習"
    box = (bevel, bevel, width - bevel, height - bevel)
    origin = centred_origin(box, text, font)
    draw.text(origin, text, font=font, fill=WHITE, stroke_width=4 * scale, stroke_fill=WHITE)
    draw.text(origin, text, font=font, fill=BLACK, stroke_width=scale, stroke_fill=BLACK)
    save_gif(image, at_scale("title_banner", scale))


def credit_strip(scale=1):
    """277 x 26 (times the scale): the credit line in white on red."""
    width, height = 277 * scale, 26 * scale
    image = Image.new("RGB", (width, height), RED)
    draw = ImageDraw.Draw(image)
    font = ImageFont.truetype(GOTHIC, 14 * scale)
    text = "制作：seifu-drill 開発チーム"
    draw.text(centred_origin((0, 0, width, height), text, font), text, font=font, fill=WHITE)
    save_gif(image, at_scale("credit_strip", scale))


def at_scale(name, scale):
    """The file of a picture drawn for screens of scale x 100 %, as Qt names them."""
    return f"{name}.gif" if scale == 1 else f"{name}@{scale}x.gif"


# The icon: the drill window in miniature, on a grid of 32 units. Each part is a box of whole
# units (left, top, right, bottom, inclusive) filled with a colour, or a ring drawn one unit wide.
ICON_DESIGN = [
    ("box", (0, 0, 31, 31), (64, 64, 64)),       # window frame
    ("box", (1, 1, 30, 5), (40, 70, 160)),       # title bar
    ("box", (1, 6, 30, 30), (192, 255, 192)),    # light-green ground
    ("box", (2, 7, 29, 11), RED),                # title banner
    ("box", (5, 9, 26, 9), WHITE),
    ("box", (2, 13, 12, 16), (255, 0, 0)),       # problem number
    ("box", (19, 13, 29, 16), (212, 208, 200)),  # 出題
    ("box", (2, 19, 29, 25), (255, 255, 128)),   # problem row
    ("box", (4, 22, 15, 22), BLACK),
    ("ring", (24, 20, 28, 24), (255, 0, 0)),     # ○
    ("box", (10, 27, 29, 29), RED),              # credit strip
]
ICON_SIZES = (16, 24, 32, 48, 64, 128, 256)
WEB_ICON_SIZES = (192, 512)  # what browsers ask of an installable page


def icon_32():
    """32 x 32, 256 colours, opaque: the window's own icon, drawn unit for pixel."""
    image = Image.new("RGB", (32, 32))
    draw = ImageDraw.Draw(image)
    for kind, box, colour in ICON_DESIGN:
        if kind == "box":
            draw.rectangle(box, fill=colour)
        else:
            draw.ellipse(box, outline=colour)
    return image.quantize(colors=256, method=Image.Quantize.MEDIANCUT)


def icon_at(size):
    """The design at any size: drawn eight times larger, then reduced, so edges that fall
    between pixels are smoothed rather than jagged."""
    if size == 32:
        return icon_32().convert("RGB")
    fine = size * 8
    unit = fine / 32
    image = Image.new("RGB", (fine, fine))
    draw = ImageDraw.Draw(image)
    for kind, (left, top, right, bottom), colour in ICON_DESIGN:
        edges = [round(left * unit), round(top * unit),
                 round((right + 1) * unit) - 1, round((bottom + 1) * unit) - 1]
        if kind == "box":
            draw.rectangle(edges, fill=colour)
        else:
            draw.ellipse(edges, outline=colour, width=round(unit))
    return image.resize((size, size), Image.Resampling.LANCZOS)


def icon_svg():
    """The same design as a scalable picture."""
    parts = []
    for kind, (left, top, right, bottom), (r, g, b) in ICON_DESIGN:
        colour = f"#{r:02x}{g:02x}{b:02x}"
        if kind == "box":
            parts.append(f'  <rect x="{left}" y="{top}" width="{right - left + 1}" '
                         f'height="{bottom - top + 1}" fill="{colour}"/>')
        else:
            cx, cy = (left + right + 1) / 2, (top + bottom + 1) / 2
            rx, ry = (right - left) / 2, (bottom - top) / 2
            parts.append(f'  <ellipse cx="{cx}" cy="{cy}" rx="{rx}" ry="{ry}" fill="none" '
                         f'stroke="{colour}" stroke-width="1"/>')
    return ('<svg xmlns="http://www.w3.org/2000/svg" width="32" height="32" '
            'viewBox="0 0 32 32">\n' + "\n".join(parts) + "\n</svg>\n")


def icons():
    icon_32().save(HERE / "icon.png")
    renders = {size: icon_at(size) for size in ICON_SIZES + WEB_ICON_SIZES}
    for size, image in renders.items():
        if size != 32:
            image.save(HERE / "icons" / f"icon-{size}.png")
    (HERE / "icons" / "icon.svg").write_text(icon_svg(), encoding="utf-8")
    # Embedded in the Windows executable: every size, the largest first.
    largest = renders[max(ICON_SIZES)]
    largest.save(HERE / "icon.ico", sizes=[(s, s) for s in ICON_SIZES],
                 append_images=[renders[s] for s in ICON_SIZES if s != max(ICON_SIZES)])


if __name__ == "__main__":
    for scale in (1, 2):
        title_banner(scale)
        credit_strip(scale)
    icons()
