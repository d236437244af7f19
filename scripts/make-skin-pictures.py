#!/usr/bin/python3
"""Draws the updater skin's pictures into app/skin/pictures.

Run with Debian's python3 and python3-pil:
    /usr/bin/python3 scripts/make-skin-pictures.py
Everything is drawn from shapes at four times the size and reduced, so the output depends only on
this script and PIL. The colours repeat the palette of FirmwareUpdaterStyles.txt; change both
together. Pictures are 1x: the platform's backing scale stays 1.0.
"""
import math
import os

from PIL import Image, ImageDraw, ImageFilter

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, os.pardir, "app", "skin", "pictures")
SS = 4  # supersampling factor

ACCENT = (37, 99, 201)
ACCENT_HOVER = (29, 84, 173)
ACCENT_PRESSED = (22, 66, 138)
OK = (30, 142, 74)
ERROR = (201, 54, 43)
WHITE = (255, 255, 255)
INK_SOFT = (107, 119, 133)
VEIL = (243, 245, 247, 178)  # the window's colour, mostly opaque


def canvas(w, h):
    return Image.new("RGBA", (w * SS, h * SS), (0, 0, 0, 0))


def reduce(img):
    w, h = img.size
    return img.resize((w // SS, h // SS), Image.Resampling.LANCZOS)


def save(img, name):
    img.save(os.path.join(OUT, name), optimize=False)


def s(v):
    return round(v * SS)


def rounded(draw, box, radius, fill=None, outline=None, width=1):
    draw.rounded_rectangle([s(box[0]), s(box[1]), s(box[2]) - 1, s(box[3]) - 1], s(radius),
                           fill=fill, outline=outline, width=s(width))


def composite(img, draw_shapes):
    """Draws translucent shapes over img; ImageDraw alone would replace the pixels under them."""
    layer = canvas(img.size[0] // SS, img.size[1] // SS)
    draw_shapes(ImageDraw.Draw(layer))
    return Image.alpha_composite(img, layer)


def vertical_gradient(w, h, top, bottom):
    grad = Image.new("RGBA", (w * SS, h * SS))
    px = grad.load()
    for y in range(h * SS):
        t = y / max(h * SS - 1, 1)
        c = tuple(round(top[i] + (bottom[i] - top[i]) * t) for i in range(len(top)))
        for x in range(w * SS):
            px[x, y] = c if len(c) == 4 else c + (255,)
    return grad


def masked(fill_img, w, h, box, radius):
    mask = Image.new("L", (w * SS, h * SS), 0)
    rounded(ImageDraw.Draw(mask), box, radius, fill=255)
    out = canvas(w, h)
    out.paste(fill_img, (0, 0), mask)
    return out


# Nine-slice pieces. The middle rows and columns are uniform, so tiling them leaves no seams.

def button(name, top, bottom, border, w=24, h=34, radius=6):
    img = masked(vertical_gradient(w, h, top, bottom), w, h, (0, 0, w, h), radius)
    rounded(ImageDraw.Draw(img), (0, 0, w, h), radius, outline=border + (255,), width=1)
    save(reduce(img), name)


def flat_button(name, fill, border, w=30, h=26):
    """A pill for the dark title bar: fill and border are RGBA, mostly translucent."""
    img = canvas(w, h)
    rounded(ImageDraw.Draw(img), (0, 0, w, h), h / 2, fill=fill, outline=border, width=1)
    save(reduce(img), name)


def card(name, fill, border, stripe=None, size=32, radius=8):
    img = canvas(size, size)
    draw = ImageDraw.Draw(img)
    rounded(draw, (0, 0, size, size), radius, fill=fill + (255,), outline=border + (255,), width=1)
    if stripe:
        # A strong left edge that names the kind of message at a glance.
        band = canvas(size, size)
        rounded(ImageDraw.Draw(band), (0, 0, size, size), radius, fill=stripe + (255,))
        keep = Image.new("L", band.size, 0)
        ImageDraw.Draw(keep).rectangle([0, 0, s(4) - 1, band.size[1]], fill=255)
        img.paste(band, (0, 0), Image.composite(band.getchannel("A"), keep, keep))
    save(reduce(img), name)


# Message icons, 40 x 40: a filled disc with a white mark.

def icon_disc(colour):
    img = canvas(40, 40)
    ImageDraw.Draw(img).ellipse([s(2), s(2), s(38) - 1, s(38) - 1], fill=colour + (255,))
    return img


def icon_info():
    img = icon_disc(ACCENT)
    d = ImageDraw.Draw(img)
    d.ellipse([s(17.6), s(9.5), s(22.4), s(14.3)], fill=WHITE)
    rounded(d, (17.8, 17, 22.2, 31), 2.1, fill=WHITE)
    save(reduce(img), "icon-info.png")


def icon_ok():
    img = icon_disc(OK)
    d = ImageDraw.Draw(img)
    points = [(s(11.5), s(20.5)), (s(17.5), s(26.5)), (s(29), s(14.5))]
    d.line(points, fill=WHITE, width=s(4.2), joint="curve")
    for x, y in (points[0], points[-1]):
        r = s(2.1)
        d.ellipse([x - r, y - r, x + r, y + r], fill=WHITE)
    save(reduce(img), "icon-ok.png")


def icon_error():
    img = icon_disc(ERROR)
    d = ImageDraw.Draw(img)
    rounded(d, (17.8, 9, 22.2, 24), 2.1, fill=WHITE)
    d.ellipse([s(17.6), s(26.5), s(22.4), s(31.3)], fill=WHITE)
    save(reduce(img), "icon-error.png")


def wheel(frames=12, size=40):
    """One strip of frames stacked top to bottom; frame k has its brightest spoke at k o'clock."""
    strip = Image.new("RGBA", (size, size * frames), (0, 0, 0, 0))
    for frame in range(frames):
        img = canvas(size, size)
        d = ImageDraw.Draw(img)
        c = s(size / 2)
        for spoke in range(frames):
            age = (frame - spoke) % frames  # 0 is the head, older spokes fade
            alpha = round(255 * max(0.18, 1.0 - age / (frames * 0.75)))
            angle = math.radians(spoke * 360 / frames - 90)
            inner, outer = s(8.5), s(17)
            a = (c + inner * math.cos(angle), c + inner * math.sin(angle))
            b = (c + outer * math.cos(angle), c + outer * math.sin(angle))
            colour = ACCENT + (alpha,)
            d.line([a, b], fill=colour, width=s(3.6))
            r = s(1.8)
            for x, y in (a, b):
                d.ellipse([x - r, y - r, x + r, y + r], fill=colour)
        strip.paste(reduce(img), (0, frame * size))
    save(strip, "wheel.png")


def device():
    """The Oskara T3 seen from above: display, two encoders and four pads on a graphite body."""
    w, h = 168, 80
    img = canvas(w, h)
    shadow = canvas(w, h)
    ImageDraw.Draw(shadow).rounded_rectangle([s(8), s(12), s(w - 8), s(h - 2)], s(10), fill=(20, 28, 38, 90))
    img = Image.alpha_composite(img, shadow.filter(ImageFilter.GaussianBlur(s(3))))

    body_box = (6, 4, w - 6, h - 8)
    body = masked(vertical_gradient(w, h, (72, 82, 96), (38, 44, 53)), w, h, body_box, 9)
    img = Image.alpha_composite(img, body)
    img = composite(img, lambda d: rounded(d, (8, 5, w - 8, 9), 3, fill=(255, 255, 255, 30)))
    d = ImageDraw.Draw(img)
    rounded(d, body_box, 9, outline=(24, 29, 36, 255), width=1)

    # Display with two lines of readout.
    rounded(d, (16, 15, 66, 41), 3, fill=(14, 34, 42, 255), outline=(10, 18, 24, 255), width=1)

    def readout(d):
        rounded(d, (21, 21, 51, 24.5), 1.5, fill=(94, 234, 212, 255))
        rounded(d, (21, 29, 41, 31.5), 1.2, fill=(94, 234, 212, 150))
        rounded(d, (44, 29, 60, 31.5), 1.2, fill=(94, 234, 212, 90))

    img = composite(img, readout)
    d = ImageDraw.Draw(img)
    # Two small keys under the display.
    for x in (16, 30, 44):
        rounded(d, (x, 48, x + 10, 55), 2, fill=(92, 103, 117, 255), outline=(28, 33, 40, 255))
    rounded(d, (58, 48, 66, 55), 2, fill=(92, 103, 117, 255), outline=(28, 33, 40, 255))
    d.ellipse([s(60.5), s(50), s(63.5), s(53)], fill=(94, 234, 212, 255))

    # Two encoders with a pointer each.
    for cx, cy, turn in ((88, 25, -40), (88, 52, 70)):
        r = 11
        d.ellipse([s(cx - r), s(cy - r), s(cx + r), s(cy + r)], fill=(24, 28, 34, 255))
        r = 9.5
        knob = masked(vertical_gradient(w, h, (132, 142, 155), (70, 79, 91)), w, h, (0, 0, w, h), 0)
        m = Image.new("L", knob.size, 0)
        ImageDraw.Draw(m).ellipse([s(cx - r), s(cy - r), s(cx + r), s(cy + r)], fill=255)
        img.paste(knob, (0, 0), m)
        d = ImageDraw.Draw(img)
        a = math.radians(turn - 90)
        d.line([(s(cx + 3 * math.cos(a)), s(cy + 3 * math.sin(a))),
                (s(cx + 8 * math.cos(a)), s(cy + 8 * math.sin(a)))], fill=WHITE, width=s(2))

    # Four pads, one lit.
    for i, (px, py) in enumerate(((108, 14), (133, 14), (108, 40), (133, 40))):
        lit = i == 1
        top = (120, 168, 240) if lit else (104, 115, 129)
        bottom = (70, 120, 205) if lit else (74, 84, 97)
        pad = masked(vertical_gradient(w, h, top, bottom), w, h, (px, py, px + 21, py + 21), 3.5)
        img = Image.alpha_composite(img, pad)
        d = ImageDraw.Draw(img)
        rounded(d, (px, py, px + 21, py + 21), 3.5, outline=(26, 31, 38, 255), width=1)

    # USB socket on the right edge.
    rounded(d, (w - 9, 30, w - 5, 42), 1, fill=(20, 24, 30, 255))
    img = reduce(img)
    save(img, "device-px3.png")
    return img


def unplugged_badge():
    """A plug with a slash on a white disc, 30 x 30."""
    img = canvas(30, 30)
    d = ImageDraw.Draw(img)
    d.ellipse([s(1), s(1), s(29) - 1, s(29) - 1], fill=(255, 255, 255, 255), outline=(154, 165, 177, 255),
              width=s(1))
    ink = INK_SOFT + (255,)
    rounded(d, (10.5, 11, 19.5, 18), 2, fill=ink)
    d.rectangle([s(12), s(7.5), s(13.6), s(11)], fill=ink)
    d.rectangle([s(16.4), s(7.5), s(18), s(11)], fill=ink)
    d.rectangle([s(14.2), s(18), s(15.8), s(23)], fill=ink)
    d.line([(s(8), s(22)), (s(22), s(8))], fill=(255, 255, 255, 255), width=s(3.6))
    d.line([(s(8.5), s(21.5)), (s(21.5), s(8.5))], fill=ink, width=s(1.6))
    return reduce(img)


def unplugged(device_img, name):
    """Laid over the device while none is connected: a veil with the device's own outline, so the
    card around it stays as it is, and the badge in its middle."""
    veil = Image.new("RGBA", device_img.size, VEIL[:3] + (0,))
    veil.putalpha(device_img.getchannel("A").point(lambda a: round(a * VEIL[3] / 255)))
    badge = unplugged_badge()
    veil.alpha_composite(badge, ((veil.width - badge.width) // 2, (veil.height - badge.height) // 2))
    save(veil, name)


def main():
    os.makedirs(OUT, exist_ok=True)
    button("button-primary.png", (63, 123, 222), ACCENT, ACCENT_PRESSED)
    button("button-primary-hover.png", (50, 108, 204), ACCENT_HOVER, ACCENT_PRESSED)
    button("button-primary-pressed.png", ACCENT_PRESSED, (28, 76, 154), (16, 52, 110))
    button("button-secondary.png", (255, 255, 255), (244, 246, 249), (190, 199, 209))
    button("button-secondary-hover.png", (245, 248, 251), (232, 237, 243), (160, 172, 186))
    button("button-secondary-pressed.png", (222, 228, 235), (230, 235, 241), (160, 172, 186))
    flat_button("about-button.png", (255, 255, 255, 0), (255, 255, 255, 110))
    flat_button("about-button-hover.png", (255, 255, 255, 36), (255, 255, 255, 190))
    flat_button("about-button-pressed.png", (255, 255, 255, 70), (255, 255, 255, 220))
    card("card.png", (255, 255, 255), (218, 224, 231))
    card("about-card.png", (255, 255, 255), (196, 204, 214), radius=10)
    card("panel-info.png", (234, 242, 252), (188, 211, 242), ACCENT)
    card("panel-ok.png", (232, 245, 236), (179, 220, 192), OK)
    card("panel-error.png", (252, 236, 234), (241, 189, 183), ERROR)
    icon_info()
    icon_ok()
    icon_error()
    wheel()
    unplugged(device(), "device-px3-unplugged.png")


if __name__ == "__main__":
    main()
