#!/usr/bin/python3
"""Draws the bitmaps of the five built-in skin looks into controls/skin/res/*.bmp.

Every picture keeps the size its control lays out by; magenta (FF00FF) marks pixels the
controls draw transparently. Run from the repository root; the output is committed and compiled
into the skin library. Usage: scripts/draw-skin-bitmaps.py [output-folder]
"""
import os
import struct
import sys

import numpy as np

MAGENTA = (255, 0, 255)


def hexrgb(s):
    return tuple(int(s[i:i + 2], 16) for i in (0, 2, 4))


def new(w, h, fill=MAGENTA):
    a = np.zeros((h, w, 3), dtype=np.float64)
    a[:, :] = fill
    return a


def mix(c1, c2, t):
    return tuple(c1[i] + (c2[i] - c1[i]) * t for i in range(3))


def inside_round(w, h, r):
    """Mask of a rounded rectangle w x h with corner radius r (pixel centres)."""
    ys, xs = np.mgrid[0:h, 0:w] + 0.5
    cx = np.clip(xs, r, w - r)
    cy = np.clip(ys, r, h - r)
    return (xs - cx) ** 2 + (ys - cy) ** 2 <= r * r + 0.25


def rounded(img, x0, y0, w, h, r, top, bottom, border, gloss=0.0, inner=None, open_bottom=False):
    """A rounded box with a vertical gradient, a border and an optional gloss band."""
    hh = h + (r + 1 if open_bottom else 0)
    outer = inside_round(w, hh, r)[:h]
    inn = inside_round(w - 2, hh - 2, max(r - 1, 0))[: h - (0 if open_bottom else 2)]
    for y in range(h):
        t = y / max(h - 1, 1)
        c = np.array(mix(top, bottom, t))
        if gloss and y < h * 0.45:
            c = c + (255 - c) * gloss * (1 - y / (h * 0.45))
        for x in range(w):
            if not outer[y, x]:
                continue
            iy = y - 1
            is_in = 0 <= iy < inn.shape[0] and 0 < x < w - 1 and inn[iy, x - 1]
            img[y0 + y, x0 + x] = c if is_in else border
    if inner is not None:  # a one-pixel inner glow line under the border
        for y in range(1, h - 1):
            for x in (1, w - 2):
                if outer[y, x] and (y > r or True):
                    img[y0 + y, x0 + x] = mix(img[y0 + y, x0 + x], inner, 0.7)
        for x in range(r, w - r):
            img[y0 + 1, x0 + x] = mix(img[y0 + 1, x0 + x], inner, 0.7)
            if not open_bottom:
                img[y0 + h - 2, x0 + x] = mix(img[y0 + h - 2, x0 + x], inner, 0.7)
    return img


def write_bmp(path, img):
    h, w, _ = img.shape
    row = (w * 3 + 3) & ~3
    data = bytearray()
    px = np.clip(np.rint(img), 0, 255).astype(np.uint8)
    for y in range(h - 1, -1, -1):
        line = px[y, :, ::-1].tobytes()
        data += line + b"\0" * (row - w * 3)
    header = struct.pack("<2sIHHI", b"BM", 54 + len(data), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, w, h, 1, 24, 0, len(data), 2835, 2835, 0, 0)
    with open(path, "wb") as f:
        f.write(header + info + data)


# ---------------------------------------------------------------------------------------------
# The looks. Each names its button geometry and its colours; the pieces below share the drawing.
LOOKS = {
    "MACOS": dict(
        button=(84, 23, 9, True), check=(15, 17), radio=(16, 17), titlebtn=(17, 17),
        title=((48, 23), (49, 23), (48, 23)), scroll=(18, 18), tab=(36, 27), tabline=(17, 7),
        side=(1, 21), face=("FFFFFF", "D6D6D6"), hot=("EAF3FF", "A9C8EE"), down=("7FB1EA", "3973C4"),
        border="7F7F7F", accent="3973C4", bg="E7E7E7", gloss=0.55, text="000000"),
    "WINXP": dict(
        button=(18, 21, 3, False), check=(13, 13), radio=(13, 13), titlebtn=(21, 21),
        title=((35, 29), (37, 29), (35, 29)), scroll=(18, 18), tab=(18, 18), tabline=(8, 1),
        side=(1, 21), face=("FFFFFF", "ECEBE6"), hot=("FFFFFF", "F5E9D5"), down=("D6D0C5", "EFEEEA"),
        border="003C74", accent="316AC5", bg="EFEBDE", gloss=0.0, hotglow="F8B330",
        text="000000"),
    "DEEPBLUE": dict(
        button=(74, 21, 2, False), check=(13, 13), radio=(13, 13), titlebtn=(19, 19),
        title=((97, 32), (98, 32), (97, 32)), scroll=(18, 17), tab=(12, 17), tabline=(5, 5),
        side=(1, 20), face=("5A7FB8", "22407A"), hot=("7A9FD8", "34589A"), down=("1C3566", "3A5C98"),
        border="0E1F40", accent="444AA0", bg="E8E8E8", gloss=0.15, text="FFFFFF"),
    "PROTEIN": dict(
        button=(74, 21, 4, False), check=(13, 13), radio=(13, 13), titlebtn=(19, 19),
        title=((441, 23), (1, 23), (1, 23)), scroll=(18, 17), tab=(18, 17), tabline=(10, 5),
        side=(1, 21), face=("FDFDFD", "D9DEE4"), hot=("FFF6E8", "F3C98C"), down=("E8A048", "F7D9A8"),
        border="8A939E", accent="2D30C4", bg="FBFBFB", gloss=0.35, text="000000"),
    "BLUEGLASS": dict(
        button=(77, 27, 8, True), check=(13, 13), radio=(13, 13), titlebtn=(19, 19),
        title=((162, 33), (179, 33), (101, 33)), scroll=(18, 17), tab=(18, 17), tabline=(10, 5),
        side=(1, 21), face=("9CC8F4", "3A86D8"), hot=("B8DCFF", "4F9CEB"), down=("2E6CB8", "5E9EE4"),
        border="2A5C9A", accent="5E5EEC", bg="E7E7E7", gloss=0.6, text="FFFFFF"),
}


def c(look, key):
    return hexrgb(look[key])


def button_strip(look):
    w, h, r, masked = look["button"]
    img = new(3 * w, h, MAGENTA if masked else c(look, "bg"))
    for i, key in enumerate(("face", "hot", "down")):
        top, bottom = (hexrgb(v) for v in look[key])
        inner = hexrgb(look["hotglow"]) if key == "hot" and "hotglow" in look else None
        rounded(img, i * w, 0, w, h, r, top, bottom, c(look, "border"), look["gloss"], inner)
    return img


def check_strip(look, radio):
    w, h = look["radio" if radio else "check"]
    s = min(w, h) - (2 if w > 13 else 0)
    img = new(4 * w, h, c(look, "bg"))
    for i in range(4):
        checked = i in (0, 2)
        enabled = i < 2
        x0, y0 = i * w + (w - s) // 2, (h - s) // 2
        top, bottom = (hexrgb(v) for v in look["face"])
        border = c(look, "border")
        mark = c(look, "accent") if look["text"] == "000000" else (255, 255, 255)
        if not enabled:
            top, bottom = mix(top, (235, 235, 235), 0.7), mix(bottom, (220, 220, 220), 0.7)
            border, mark = mix(border, (200, 200, 200), 0.6), (150, 150, 150)
        rad = s / 2 if radio else (3 if s > 13 else 2)
        rounded(img, x0, y0, s, s, rad, top, bottom, border, look["gloss"] * 0.6)
        if radio:
            mask = inside_round(s, s, s / 2)
            if not checked:
                pass
            else:
                ys, xs = np.mgrid[0:s, 0:s] + 0.5
                dot = (xs - s / 2) ** 2 + (ys - s / 2) ** 2 <= (s / 5) ** 2 + 0.5
                img[y0:y0 + s, x0:x0 + s][dot & mask] = mark
            outside = ~mask
            img[y0:y0 + s, x0:x0 + s][outside] = c(look, "bg")
        elif checked:  # a two-stroke tick
            pts = []
            for t in np.linspace(0, 1, 40):
                pts.append((s * 0.22 + t * s * 0.22, s * 0.5 + t * s * 0.22))
                pts.append((s * 0.44 + t * s * 0.36, s * 0.72 - t * s * 0.48))
            for px, py in pts:
                for dx in (0, 1):
                    for dy in (0, 1):
                        xx, yy = int(px) + dx - 1 + 1, int(py) + dy - 1
                        if 1 <= xx < s - 1 and 1 <= yy < s - 1:
                            img[y0 + yy, x0 + xx] = mark
    return img


def glyph(img, x0, y0, w, h, kind, colour):
    """Title-button glyphs: close, maximise, minimise, restore, help, roll-up."""
    m = max(w // 4, 3)
    x1, x2, y1, y2 = x0 + m, x0 + w - m - 1, y0 + m, y0 + h - m - 1
    if kind == 0:
        for t in range(x2 - x1 + 1):
            for d in (0, 1):
                if x1 + t + d <= x2:
                    img[y1 + t, x1 + t + d] = colour
                    img[y1 + t, x2 - t - d] = colour
    elif kind == 1:
        img[y1:y2 + 1, x1] = img[y1:y2 + 1, x2] = colour
        img[y1, x1:x2 + 1] = img[y1 + 1, x1:x2 + 1] = img[y2, x1:x2 + 1] = colour
    elif kind == 2:
        img[y2 - 1:y2 + 1, x1:x2 + 1] = colour
    elif kind == 3:
        img[y1 + 2:y2 + 1, x1] = img[y1 + 2:y2 + 1, x2 - 2] = colour
        img[y1 + 2, x1:x2 - 1] = img[y2, x1:x2 - 1] = colour
        img[y1, x1 + 2:x2 + 1] = colour
        img[y1:y1 + 3, x2] = colour
    elif kind == 4:
        cx = (x1 + x2) // 2
        img[y1, cx - 1:cx + 2] = colour
        img[y1 + 1, cx + 1:cx + 3] = colour
        img[y1 + 2, cx:cx + 2] = colour
        img[y1 + 3:y2 - 1, cx] = colour
        img[y2, cx] = colour
    else:
        cx = (x1 + x2) // 2
        for t in range((x2 - x1) // 2 + 1):
            img[y1 + 2 + t, cx - t:cx + t + 1] = colour


def titlebtn_strip(look):
    w, h = look["titlebtn"]
    img = new(18 * w, h)
    for kind in range(6):
        for state, key in enumerate(("face", "hot", "down")):
            x0 = (kind * 3 + state) * w
            top, bottom = (hexrgb(v) for v in look[key])
            if kind == 0 and state:
                top, bottom = mix(top, (230, 80, 60), 0.7), mix(bottom, (190, 40, 30), 0.7)
            rounded(img, x0, 0, w, h, 3 if w > 17 else w / 2, top, bottom, c(look, "border"),
                    look["gloss"])
            ink = (255, 255, 255) if look["text"] != "000000" or (kind == 0 and state) else (
                60, 60, 60)
            glyph(img, x0, 0, w, h, kind, ink)
    return img


def gradient(w, h, top, bottom, gloss=0.0):
    img = new(w, h)
    for y in range(h):
        t = y / max(h - 1, 1)
        col = np.array(mix(top, bottom, t))
        if gloss and y < h * 0.5:
            col = col + (255 - col) * gloss * (1 - y / (h * 0.5))
        img[y, :] = col
    return img


def title_parts(look):
    (lw, h), (cw, _), (rw, _) = look["title"]
    top, bottom = hexrgb(look["face"][0]), hexrgb(look["down"][1])
    if look is LOOKS["MACOS"]:
        top, bottom = (236, 236, 236), (196, 196, 196)
    left, client, right = (gradient(w, h, top, bottom, look["gloss"] * 0.5) for w in (lw, cw, rw))
    border = c(look, "border")
    left[:, 0] = right[:, -1] = border
    for part in (left, client, right):
        part[0, :] = mix(border, (255, 255, 255), 0.3)
    # Rounded outer top corners, transparent outside.
    r = 5
    cut = ~inside_round(2 * r + 2, 2 * r + 2, r)[:r, :r]
    if lw >= r:
        left[:r, :r][cut] = MAGENTA
    if rw >= r:
        right[:r, -r:][cut[:, ::-1]] = MAGENTA
    # The left cap is the client section's gradient, so no seam shows where they meet.
    return left, client, right


def scroll_strip(look, w, h):
    img = new(4 * w, h, c(look, "bg"))
    for i in range(4):
        hot = i in (1, 3)
        right = i < 2
        top, bottom = (hexrgb(v) for v in look["hot" if hot else "face"])
        rounded(img, i * w, 0, w, h, 3, top, bottom, c(look, "border"), look["gloss"])
        ink = (255, 255, 255) if look["text"] != "000000" else (40, 40, 40)
        cx, cy = i * w + w // 2, h // 2
        for t in range(4):
            xx = cx - 1 + t if right else cx + 1 - t
            img[cy - 3 + t:cy + 4 - t, xx] = ink
    return img


def tab_strip(look):
    """Two tab pictures side by side (active, inactive), each three equal parts: cap, middle,
    cap. The active tab is open at the bottom so that it joins the band under the row."""
    total, h = look["tab"]
    w = total // 2
    part = w // 3
    img = new(total, h)
    border = c(look, "border")
    r = min(4, part)
    active_top, active_bottom = hexrgb(look["face"][0]), c(look, "bg")
    if look["text"] != "000000":
        active_bottom = hexrgb(look["face"][1])
    base = hexrgb(look["face"][1])
    inactive = (mix(base, (0, 0, 0), 0.06), mix(base, (0, 0, 0), 0.16))
    for i, (top, bottom) in enumerate(((active_top, active_bottom), inactive)):
        wide = 4 * part + 1  # drawn wider, then cut to cap, one middle column, cap
        tab = new(wide, h)
        rounded(tab, 0, 0, wide, h, r, top, bottom, border, look["gloss"] * 0.5,
                open_bottom=(i == 0))
        if i == 0 and part >= 3:  # the accent line along the top of the active tab
            tab[1, r:wide - r] = c(look, "accent")
        mid = tab[:, wide // 2:wide // 2 + 1]
        piece = np.concatenate([tab[:, :part], np.repeat(mid, w - 2 * part, axis=1),
                                tab[:, wide - part:]], axis=1)
        img[:, i * w:(i + 1) * w] = piece
    return img


def tabline(look):
    w, h = look["tabline"]
    top = hexrgb(look["face"][0]) if look["text"] == "000000" else hexrgb(look["face"][1])
    img = gradient(w, h, top, c(look, "bg"))
    if h > 1:
        img[-1, :] = c(look, "border")
    else:
        img[:, :] = c(look, "accent")
    return img


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join("controls", "skin", "res")
    os.makedirs(out, exist_ok=True)
    pictures = {}
    for name, look in LOOKS.items():
        pictures[name + "_BUTTON"] = button_strip(look)
        pictures[name + "_CHECKBOX"] = check_strip(look, False)
        pictures[name + "_RADIOBUTTON"] = check_strip(look, True)
        pictures[name + "_TITLEBTN"] = titlebtn_strip(look)
        left, client, right = title_parts(look)
        pictures[name + "_TITLE_LEFT"] = left
        pictures[name + "_TITLE_CLIENT"] = client
        pictures[name + "_TITLE_RIGHT"] = right
        if name in ("MACOS", "WINXP"):
            pictures[name + "_SCROLLBUTTON"] = scroll_strip(look, *look["scroll"])
        pictures[name + "_TAB"] = tab_strip(look)
        pictures[name + "_TAB_LINE"] = tabline(look)
        sw, sh = look["side"]
        pictures[name + "_SIDECHENNEL_BAR"] = gradient(
            sw, sh, hexrgb(look["face"][0]), hexrgb(look["face"][1]), look["gloss"])
    pictures["MORE_SCROLLBUTTON"] = scroll_strip(LOOKS["DEEPBLUE"], 18, 17)
    mac = LOOKS["MACOS"]
    pictures["MACOS_MENU_BAR"] = gradient(1, 22, (250, 250, 250), (214, 214, 214))
    pictures["MACOS_MENU_SELECT"] = gradient(1, 21, (110, 160, 230), c(mac, "accent"))
    for name, base in (("MACOS", (231, 231, 231)), ("PROTEIN", (251, 251, 251))):
        tile = new(8, 8, base)
        for y in range(0, 8, 2):  # fine pinstripes
            tile[y, :] = mix(base, (255, 255, 255), 0.6)
        pictures[name + "_FORM_BACKGROUND"] = tile
    for name, h in (("MACOS", 17), ("WINXP", 18)):
        look = LOOKS[name]
        btn = new(16, h, c(look, "bg"))
        rounded(btn, 0, 0, 16, h, 3, *(hexrgb(v) for v in look["face"]), c(look, "border"),
                look["gloss"])
        for t in range(4):
            btn[h // 2 - 1 + t, 8 - 3 + t:8 + 4 - t] = (40, 40, 40)
        pictures[name + "_COMBOBOX_BUTTON"] = btn
    check = new(16, 16, (255, 255, 255))
    for t in range(3):
        check[8 + t, 4 + t] = check[9 + t, 4 + t] = (0, 0, 0)
    for t in range(6):
        check[10 - t, 7 + t] = check[9 - t, 7 + t] = (0, 0, 0)
    pictures["MENU_CHECKED"] = check
    # The status bar's size grip: three diagonal rows of dots on magenta.
    grip = new(11, 11)
    for d in range(3):
        for k in range(d + 1):
            x, y = 9 - 3 * d + 3 * k, 9 - 3 * k
            grip[y - 1:y + 1, x - 1:x + 1] = (128, 128, 128)
            grip[y, x] = (255, 255, 255)
    pictures["STATUSBAR_HANDLE"] = grip
    # The collapsing panel's button: collapse, collapse hot, expand, expand hot (13 x 12 each).
    panel = new(52, 12)
    blue = LOOKS["BLUEGLASS"]
    for i in range(4):
        hot = i % 2 == 1
        top, bottom = (hexrgb(v) for v in blue["hot" if hot else "face"])
        rounded(panel, i * 13, 0, 13, 12, 3, top, bottom, c(blue, "border"), blue["gloss"])
        for t in range(3):
            y = 4 + t if i < 2 else 7 - t
            panel[y, i * 13 + 3 + t:i * 13 + 10 - t] = (255, 255, 255)
    pictures["PANEL_BUTTON"] = panel
    # The application's icon as the title bar draws it: a meter face on a blue disc.
    icon = new(16, 16)
    disc = inside_round(16, 16, 8)
    for y in range(16):
        for x in range(16):
            if disc[y, x]:
                icon[y, x] = mix((120, 180, 240), (20, 70, 150), y / 15)
    icon[3:5, 4:12] = (255, 255, 255)
    for t in range(5):
        icon[11 - t, 8 + t // 2] = (255, 200, 40)
    pictures["MAINICON"] = icon
    for name, img in sorted(pictures.items()):
        write_bmp(os.path.join(out, name + ".bmp"), img)
    print(f"{len(pictures)} pictures written to {out}")


if __name__ == "__main__":
    main()
