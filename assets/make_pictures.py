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


def title_banner():
    """401 x 65: the title in heavy black lettering, outlined in white, on red in a bevel."""
    width, height = 401, 65
    image = Image.new("RGB", (width, height), RED)
    draw = ImageDraw.Draw(image)
    bevel = 4
    for i in range(bevel):
        draw.line([(i, height - 1 - i), (i, i), (width - 1 - i, i)], fill=LIGHT_RED)
        draw.line([(i + 1, height - 1 - i), (width - 1 - i, height - 1 - i),
                   (width - 1 - i, i + 1)], fill=DARK_RED)
    font = ImageFont.truetype(GOTHIC, 27)
    text = "「正の数・負の数」の計算練習"
    box = (bevel, bevel, width - bevel, height - bevel)
    origin = centred_origin(box, text, font)
    draw.text(origin, text, font=font, fill=WHITE, stroke_width=4, stroke_fill=WHITE)
    draw.text(origin, text, font=font, fill=BLACK, stroke_width=1, stroke_fill=BLACK)
    save_gif(image, "title_banner.gif")


def credit_strip():
    """277 x 26: the credit line in white on red."""
    image = Image.new("RGB", (277, 26), RED)
    draw = ImageDraw.Draw(image)
    font = ImageFont.truetype(GOTHIC, 14)
    text = "制作：seifu-drill 開発チーム"
    draw.text(centred_origin((0, 0, 277, 26), text, font), text, font=font, fill=WHITE)
    save_gif(image, "credit_strip.gif")


def icon():
    """32 x 32, 256 colours, opaque: the drill window in miniature."""
    image = Image.new("RGB", (32, 32), (64, 64, 64))
    draw = ImageDraw.Draw(image)
    draw.rectangle([1, 1, 30, 5], fill=(40, 70, 160))             # title bar
    draw.rectangle([1, 6, 30, 30], fill=(192, 255, 192))          # light-green ground
    draw.rectangle([2, 7, 29, 11], fill=RED)                      # title banner
    draw.line([(5, 9), (26, 9)], fill=WHITE)
    draw.rectangle([2, 13, 12, 16], fill=(255, 0, 0))             # problem number
    draw.rectangle([19, 13, 29, 16], fill=(212, 208, 200))        # 出題
    draw.rectangle([2, 19, 29, 25], fill=(255, 255, 128))         # problem row
    draw.line([(4, 22), (15, 22)], fill=BLACK)
    draw.ellipse([24, 20, 28, 24], outline=(255, 0, 0))           # ○
    draw.rectangle([10, 27, 29, 29], fill=RED)                    # credit strip
    paletted = image.quantize(colors=256, method=Image.Quantize.MEDIANCUT)
    paletted.save(HERE / "icon.png")
    paletted.save(HERE / "icon.ico", sizes=[(32, 32)])  # embedded in the Windows executable


if __name__ == "__main__":
    title_banner()
    credit_strip()
    icon()
