#!/usr/bin/python3
# Writes hsl_colorsys.csv: random colours with their hue, saturation and lightness on the 0..240
# scale, and the colours one shade (lightness - 50) and one tint (lightness + 100) away, all
# computed by Python's colorsys. Run once; the table is committed beside this script.
import colorsys
import random

def rnd(x):
    return int(round(x))  # ties to even, as the colour routines round

def make(h, s, l):
    # The hue byte scales by 239 when a colour is made, by 240 when it is split.
    r, g, b = colorsys.hls_to_rgb((h / 239.0) % 1.0, min(l / 240.0, 1.0), s / 240.0)
    return tuple(rnd(255 * min(max(c, 0.0), 1.0)) for c in (r, g, b))

random.seed(20261216)
with open("hsl_colorsys.csv", "w") as f:
    f.write("r,g,b,h,s,l,shade_r,shade_g,shade_b,tint_r,tint_g,tint_b\n")
    for _ in range(400):
        r, g, b = (random.randrange(256) for _ in range(3))
        h, l, s = colorsys.rgb_to_hls(r / 255.0, g / 255.0, b / 255.0)
        H, S, L = rnd(240 * h), rnd(240 * s), rnd(240 * l)
        shade = make(H, S, max(L - 50, 0))
        tint = make(H, S, min(L + 100, 255))
        f.write(",".join(str(v) for v in (r, g, b, H, S, L) + shade + tint) + "\n")
