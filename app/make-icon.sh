#!/usr/bin/env bash
# Draws the program icon app/solmina.ico: 32x32, 16 colours (4 bits per
# pixel, the standard 16-colour palette) with a transparency mask: a yellow
# kanji on a red square inside a cyan frame. The glyph comes from the IPA
# Gothic font through ImageMagick; the pixels are then put into the icon
# format by hand, so that the file is exactly 4 bits per pixel.
# Usage: app/make-icon.sh [preview.png]
set -euo pipefail
cd "$(dirname "$0")"
font=$(fc-match -f '%{file}' 'IPAGothic')
glyph=$(mktemp)
trap 'rm -f "$glyph"' EXIT
# The glyph as 24x24 grey levels, centred.
convert -size 24x24 xc:black -fill white -font "$font" -pointsize 24 -gravity center \
  -annotate +0+1 '換' -depth 8 gray:"$glyph"
python3 - "$glyph" solmina.ico "${1:-}" <<'PY'
import struct, subprocess, sys
glyph = open(sys.argv[1], 'rb').read()
BLACK, RED, YELLOW, CYAN = 0, 9, 11, 14
# The standard 16-colour palette, in its usual order (B, G, R, 0).
palette = [(0,0,0),(128,0,0),(0,128,0),(128,128,0),(0,0,128),(128,0,128),(0,128,128),
           (192,192,192),(128,128,128),(255,0,0),(0,255,0),(255,255,0),(0,0,255),
           (255,0,255),(0,255,255),(255,255,255)]
size = 32
def colour(x, y):
    if x < 3 or y < 3 or x >= size - 3 or y >= size - 3:
        return CYAN if (x >= 1 and y >= 1 and x < size - 1 and y < size - 1) else BLACK
    gx, gy = x - 4, y - 4
    if 0 <= gx < 24 and 0 <= gy < 24 and glyph[gy * 24 + gx] >= 110:
        return YELLOW
    return RED
rows = [[colour(x, y) for x in range(size)] for y in range(size)]
# Pixel rows bottom up, two pixels a byte; then the AND mask (all opaque),
# one bit a pixel, rows padded to 4 bytes.
xor = b''.join(bytes((r[i] << 4) | r[i + 1] for i in range(0, size, 2)) for r in reversed(rows))
mask = bytes(4 * size)
header = struct.pack('<IiiHHIIiiII', 40, size, size * 2, 1, 4, 0, len(xor) + len(mask), 0, 0, 16, 0)
pal = b''.join(struct.pack('BBBB', b, g, r, 0) for (r, g, b) in palette)
image = header + pal + xor + mask
icon = struct.pack('<HHH', 0, 1, 1) + struct.pack('<BBBBHHII', size, size, 16, 0, 1, 4, len(image), 22) + image
open(sys.argv[2], 'wb').write(icon)
if sys.argv[3]:
    ppm = b'P6 32 32 255\n' + b''.join(bytes(palette[c]) for r in rows for c in r)
    subprocess.run(['convert', 'ppm:-', '-scale', '800%', sys.argv[3]], input=ppm, check=True)
PY
