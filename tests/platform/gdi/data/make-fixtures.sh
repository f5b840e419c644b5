#!/bin/sh
# Regenerates the BMP, ICO and JPEG fixtures with ImageMagick and libjpeg-turbo's tools (run
# once; the outputs are committed). Expected pixels come from the same tools: NAME.rgba holds
# ImageMagick's decoding of NAME.bmp, NAME.ppm djpeg's decoding of NAME.jpg.
set -eu
cd "$(dirname "$0")"
IM=convert-im6.q16
# 9 x 5 source: eight colours in the first rows, a grey ramp below.
python3 - <<'PY'
cols = [(0,0,0),(255,255,255),(255,0,0),(0,255,0),(0,0,255),(255,255,0),(0,255,255),(255,0,255)]
rows = []
for y in range(5):
    row = []
    for x in range(9):
        if y < 3:
            row.append(cols[(x + y * 3) % 8])
        else:
            v = (x * 31 + y * 7) % 256
            row.append((v, 255 - v, (v * 3) % 256))
    rows.append(row)
with open("source.ppm", "w") as f:
    f.write("P3\n9 5\n255\n")
    for r in rows:
        f.write(" ".join("%d %d %d" % p for p in r) + "\n")
with open("eight.ppm", "w") as f:
    f.write("P3\n9 3\n255\n")
    for r in rows[:3]:
        f.write(" ".join("%d %d %d" % p for p in r) + "\n")
PY
$IM eight.ppm -colorspace gray -threshold 50% -type bilevel BMP3:bpp1.bmp
$IM eight.ppm -type Palette -colors 8 BMP3:bpp4.bmp
$IM source.ppm -type Palette -compress none BMP3:bpp8.bmp
$IM source.ppm -type Palette -compress RLE BMP3:rle8.bmp
$IM source.ppm -define bmp:subtype=RGB565 BMP:bpp16.bmp
$IM source.ppm -type TrueColor BMP3:bpp24.bmp
$IM source.ppm -alpha set -channel A -fx 'i/w' +channel -type TrueColorAlpha BMP:bpp32.bmp
# Top-down: the 24-bit file with a negative height and its rows reversed.
python3 - <<'PY'
import struct
d = bytearray(open("bpp24.bmp", "rb").read())
off = struct.unpack_from("<I", d, 10)[0]
w, h = struct.unpack_from("<ii", d, 18)
stride = (w * 3 + 3) // 4 * 4
rows = [d[off + i * stride: off + (i + 1) * stride] for i in range(h)]
d[off:off + stride * h] = b"".join(reversed(rows))
struct.pack_into("<i", d, 22, -h)
open("topdown.bmp", "wb").write(bytes(d))
PY
for f in bpp1 bpp4 bpp8 rle8 bpp16 bpp24 bpp32 topdown; do
  $IM "$f.bmp" -depth 8 rgba:"$f.rgba"
done
$IM source.ppm -scale 400% -quality 85 JPG:photo.jpg
djpeg -ppm photo.jpg > photo.ppm
$IM source.ppm -scale 200% -alpha set -channel A -fx 'j<5?0:1' +channel -define icon:auto-resize=16 ICO:icon.ico
$IM icon.ico -depth 8 rgba:icon.rgba
# Plain grey pictures as small as their codings make them: 8192 x 8192 arithmetic-coded (some
# hundred bytes) and 2048 x 2048 Huffman-coded with optimal tables (two bits a block).
python3 - <<'PY'
for n in (8192, 2048):
    with open("plain%d.pgm" % n, "wb") as f:
        f.write(b"P5\n%d %d\n255\n" % (n, n) + bytes([128]) * (n * n))
PY
cjpeg -arithmetic -grayscale plain8192.pgm > plain8192_arith.jpg
cjpeg -optimize -grayscale plain2048.pgm > plain2048.jpg
rm -f source.ppm eight.ppm plain8192.pgm plain2048.pgm
