#!/usr/bin/env bash
# Draws every picture Pravex ships into app/res/ (or the directory given):
#   pravex.ico  window_icon.png  title.gif  header.gif  walker.gif
#   donate.gif  cursor_a.cur  cursor_b.cur
# The drawing and the file encoding are in tools/make_pictures.py; only the
# text shapes are rendered by ImageMagick (/usr/bin/convert) with the
# WenQuanYi Micro Hei font.  The output is the same, byte for byte, on every run.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
root="$(dirname "$here")"
out="${1:-$root/app/res}"

CONVERT=/usr/bin/convert
FONT=/usr/share/fonts/truetype/wqy/wqy-microhei.ttc
[ -x "$CONVERT" ] || { echo "make-pictures: $CONVERT is missing (apt-get install imagemagick)" >&2; exit 1; }
[ -f "$FONT" ] || { echo "make-pictures: $FONT is missing (apt-get install fonts-wqy-microhei)" >&2; exit 1; }

export LC_ALL=C.UTF-8
mkdir -p "$out"
python3 "$here/make_pictures.py" "$out"
python3 "$here/check-pictures.py" "$out"
