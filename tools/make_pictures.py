#!/usr/bin/env python3
"""Draw every picture that Pravex ships, from scratch.

Usage: python3 tools/make_pictures.py OUTDIR

Everything is drawn here with a small anti-aliased rasteriser (polygons,
strokes, discs).  Only the text shapes come from ImageMagick
(/usr/bin/convert renders a grey mask with the WenQuanYi Micro Hei font).
The PNG, GIF, ICO and CUR files are encoded here byte by byte, so the output
is identical on every run (no time stamps, fixed palettes order).

Palette of the tool:
    slate   RGB(40,48,62)    title strip, outlines
    blue    RGB(128,128,255) accent
    green   RGB(128,160,128) accent
    body    RGB(236,236,236) light window body
"""

import math
import os
import struct
import subprocess
import sys
import zlib

CONVERT = "/usr/bin/convert"
FONT = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc"

SLATE = (40, 48, 62)
SLATE_LIGHT = (62, 73, 94)
BLUE = (128, 128, 255)
GREEN = (128, 160, 128)
TICK_GREEN = (150, 222, 140)
BODY = (236, 236, 236)
WHITE = (255, 255, 255)


# ---------------------------------------------------------------------------
# Canvas and rasteriser
# ---------------------------------------------------------------------------

class Canvas:
    """RGBA canvas with float channels (0..255 colour, 0..1 alpha)."""

    def __init__(self, w, h, fill=None):
        self.w, self.h = w, h
        n = w * h
        if fill is None:
            self.r = [0.0] * n
            self.g = [0.0] * n
            self.b = [0.0] * n
            self.a = [0.0] * n
        else:
            self.r = [float(fill[0])] * n
            self.g = [float(fill[1])] * n
            self.b = [float(fill[2])] * n
            self.a = [1.0] * n

    def blend(self, i, col, alpha):
        """Paint colour col with coverage alpha over pixel index i."""
        if alpha <= 0.0:
            return
        if alpha > 1.0:
            alpha = 1.0
        da = self.a[i]
        oa = alpha + da * (1.0 - alpha)
        k = da * (1.0 - alpha)
        self.r[i] = (col[0] * alpha + self.r[i] * k) / oa
        self.g[i] = (col[1] * alpha + self.g[i] * k) / oa
        self.b[i] = (col[2] * alpha + self.b[i] * k) / oa
        self.a[i] = oa

    def paint_coverage(self, cov, paint, opacity=1.0):
        """cov: dict index -> coverage.  paint: colour tuple or f(x, y)."""
        w = self.w
        for i, c in cov.items():
            if c <= 0.0:
                continue
            if callable(paint):
                col = paint(i % w + 0.5, i // w + 0.5)
            else:
                col = paint
            self.blend(i, col, min(c, 1.0) * opacity)

    def rgba8(self):
        out = []
        for i in range(self.w * self.h):
            out.append((clamp8(self.r[i]), clamp8(self.g[i]), clamp8(self.b[i]),
                        clamp8(self.a[i] * 255.0)))
        return out

    def copy(self):
        c = Canvas(self.w, self.h)
        c.r, c.g, c.b, c.a = self.r[:], self.g[:], self.b[:], self.a[:]
        return c


def clamp8(v):
    v = int(math.floor(v + 0.5))
    return 0 if v < 0 else 255 if v > 255 else v


def polygon_coverage(pts, w, h, ss=6):
    """Exact horizontal / supersampled vertical coverage of a polygon."""
    edges = []
    n = len(pts)
    for k in range(n):
        x0, y0 = pts[k]
        x1, y1 = pts[(k + 1) % n]
        if y0 != y1:
            edges.append((x0, y0, x1, y1))
    ys = [p[1] for p in pts]
    cov = {}
    ytop = max(0, int(math.floor(min(ys))))
    ybot = min(h, int(math.ceil(max(ys))))
    step = 1.0 / ss
    for py in range(ytop, ybot):
        row = py * w
        for s in range(ss):
            y = py + (s + 0.5) * step
            xs = []
            for (x0, y0, x1, y1) in edges:
                if (y0 <= y < y1) or (y1 <= y < y0):
                    xs.append(x0 + (y - y0) * (x1 - x0) / (y1 - y0))
            xs.sort()
            for k in range(0, len(xs) - 1, 2):
                a = max(xs[k], 0.0)
                b = min(xs[k + 1], float(w))
                if b <= a:
                    continue
                ia, ib = int(a), int(b)
                if ia == ib:
                    cov[row + ia] = cov.get(row + ia, 0.0) + (b - a) * step
                    continue
                cov[row + ia] = cov.get(row + ia, 0.0) + (ia + 1 - a) * step
                for x in range(ia + 1, ib):
                    cov[row + x] = cov.get(row + x, 0.0) + step
                if ib < w and b > ib:
                    cov[row + ib] = cov.get(row + ib, 0.0) + (b - ib) * step
    return cov


def _seg_dist(px, py, ax, ay, bx, by):
    dx, dy = bx - ax, by - ay
    ll = dx * dx + dy * dy
    t = 0.0 if ll == 0 else max(0.0, min(1.0, ((px - ax) * dx + (py - ay) * dy) / ll))
    qx, qy = ax + t * dx - px, ay + t * dy - py
    return math.sqrt(qx * qx + qy * qy)


def stroke_coverage(pts, width, w, h):
    """Round-capped, round-joined thick polyline, anti-aliased by distance."""
    hw = width / 2.0
    xs = [p[0] for p in pts]
    ys = [p[1] for p in pts]
    x0 = max(0, int(math.floor(min(xs) - hw - 1)))
    x1 = min(w, int(math.ceil(max(xs) + hw + 1)))
    y0 = max(0, int(math.floor(min(ys) - hw - 1)))
    y1 = min(h, int(math.ceil(max(ys) + hw + 1)))
    segs = list(zip(pts[:-1], pts[1:])) or [(pts[0], pts[0])]
    cov = {}
    for y in range(y0, y1):
        for x in range(x0, x1):
            px, py = x + 0.5, y + 0.5
            d = min(_seg_dist(px, py, a[0], a[1], b[0], b[1]) for a, b in segs)
            c = hw + 0.5 - d
            if c > 0:
                cov[y * w + x] = min(c, 1.0)
    return cov


def disc_coverage(cx, cy, r, w, h):
    return stroke_coverage([(cx, cy)], 2.0 * r, w, h)


def ellipse_points(cx, cy, rx, ry, n=48):
    return [(cx + rx * math.cos(2 * math.pi * k / n),
             cy + ry * math.sin(2 * math.pi * k / n)) for k in range(n)]


def fill_polygon(cv, pts, paint, opacity=1.0):
    cv.paint_coverage(polygon_coverage(pts, cv.w, cv.h), paint, opacity)


def stroke(cv, pts, width, paint, opacity=1.0):
    cv.paint_coverage(stroke_coverage(pts, width, cv.w, cv.h), paint, opacity)


def disc(cv, cx, cy, r, paint, opacity=1.0):
    cv.paint_coverage(disc_coverage(cx, cy, r, cv.w, cv.h), paint, opacity)


def mix(c1, c2, t):
    return tuple(c1[k] + (c2[k] - c1[k]) * t for k in range(3))


# ---------------------------------------------------------------------------
# The Pravex shield
# ---------------------------------------------------------------------------

def _bezier(p0, p1, p2, n):
    out = []
    for k in range(n + 1):
        t = k / n
        u = 1 - t
        out.append((u * u * p0[0] + 2 * u * t * p1[0] + t * t * p2[0],
                    u * u * p0[1] + 2 * u * t * p1[1] + t * t * p2[1]))
    return out


def shield_outline(x0, y0, x1, y1, half=None):
    """Outline of our shield inside the box.  The top edge dips gently in
    the middle, the sides run straight and then curve into a point.
    half='left' gives only the left half (closed along the centre line)."""
    w, h = x1 - x0, y1 - y0
    cx = x0 + w / 2.0
    dip = 0.08 * h

    def top(t):  # t: 0 at left corner .. 1 at right corner
        return (x0 + t * w, y0 + dip * math.sin(math.pi * t))

    n = 24
    top_pts = [top(k / n) for k in range(n + 1)]
    side_y = y0 + 0.46 * h
    right = [(x1, side_y)] + _bezier((x1, side_y), (x1 - 0.02 * w, y0 + 0.80 * h),
                                     (cx, y1), n)[1:]
    left = _bezier((cx, y1), (x0 + 0.02 * w, y0 + 0.80 * h), (x0, side_y), n)
    if half == "left":
        return top_pts[:n // 2 + 1] + [(cx, y1)] + left[1:]
    return top_pts + right + left[1:-1] + [(x0, side_y)]


def draw_shield(cv, x0, y0, x1, y1, tick=True, face=False):
    """Blue rim, slate body with a lighter left half, green tick."""
    w, h = x1 - x0, y1 - y0
    rim = max(1.15, 0.075 * w)
    fill_polygon(cv, shield_outline(x0, y0, x1, y1), BLUE)
    ix0, iy0, ix1, iy1 = x0 + rim, y0 + rim, x1 - rim, y1 - rim * 1.55
    grad_top, grad_bot = (52, 62, 80), SLATE

    def body(x, y):
        return mix(grad_top, grad_bot, max(0.0, min(1.0, (y - iy0) / (iy1 - iy0))))

    def body_light(x, y):
        return mix(SLATE_LIGHT, (48, 57, 74), max(0.0, min(1.0, (y - iy0) / (iy1 - iy0))))

    fill_polygon(cv, shield_outline(ix0, iy0, ix1, iy1), body)
    if w >= 20:
        fill_polygon(cv, shield_outline(ix0, iy0, ix1, iy1, half="left"), body_light)
    if tick:
        u = lambda fx, fy: (x0 + fx * w, y0 + fy * h)
        tw = max(1.9, 0.13 * w)
        stroke(cv, [u(0.28, 0.50), u(0.45, 0.66), u(0.74, 0.30)], tw, TICK_GREEN)
    if face:
        # two eyes for the walking character
        for fx in (0.36, 0.64):
            ex, ey = x0 + fx * w, y0 + 0.40 * h
            disc(cv, ex, ey, 0.11 * w, WHITE)
            disc(cv, ex + 0.03 * w, ey + 0.02 * h, 0.055 * w, SLATE)
        stroke(cv, [(x0 + 0.40 * w, y0 + 0.62 * h), (x0 + 0.50 * w, y0 + 0.67 * h),
                    (x0 + 0.60 * w, y0 + 0.62 * h)], max(1.0, 0.06 * w), TICK_GREEN)


def icon_canvas(size):
    cv = Canvas(size, size)
    m = size * 0.03
    sw = size * 0.84
    draw_shield(cv, (size - sw) / 2.0, m, (size + sw) / 2.0, size - m)
    return cv


def window_icon_canvas():
    cv = Canvas(35, 36)
    draw_shield(cv, 3.5, 1.0, 31.5, 35.0)
    return cv


# ---------------------------------------------------------------------------
# Text masks (font rendering by ImageMagick)
# ---------------------------------------------------------------------------

def text_mask(text, pointsize, w, h, gravity="center", dx=0, dy=0, font=FONT):
    cmd = [CONVERT, "-size", "%dx%d" % (w, h), "xc:black", "-font", font,
           "-pointsize", str(pointsize), "-fill", "white", "-gravity", gravity,
           "-annotate", "%+d%+d" % (dx, dy), text, "-depth", "8", "gray:-"]
    data = subprocess.run(cmd, check=True, stdout=subprocess.PIPE).stdout
    if len(data) != w * h:
        raise SystemExit("text mask has wrong size for %r" % text)
    return [v / 255.0 for v in data]


def paint_mask(cv, mask, paint, ox=0, oy=0, mw=None):
    mw = mw or cv.w
    mh = len(mask) // mw
    for y in range(mh):
        for x in range(mw):
            m = mask[y * mw + x]
            if m <= 0.0:
                continue
            tx, ty = x + ox, y + oy
            if 0 <= tx < cv.w and 0 <= ty < cv.h:
                col = paint(tx + 0.5, ty + 0.5) if callable(paint) else paint
                cv.blend(ty * cv.w + tx, col, m)


# ---------------------------------------------------------------------------
# Encoders: PNG, ICO, CUR, GIF
# ---------------------------------------------------------------------------

def png_bytes(w, h, rgba):
    raw = bytearray()
    for y in range(h):
        raw.append(0)
        for p in rgba[y * w:(y + 1) * w]:
            raw.extend(p)

    def chunk(tag, data):
        return (struct.pack(">I", len(data)) + tag + data +
                struct.pack(">I", zlib.crc32(tag + data) & 0xFFFFFFFF))

    return (b"\x89PNG\r\n\x1a\n" +
            chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(bytes(raw), 9)) +
            chunk(b"IEND", b""))


def dib_bytes(w, h, rgba):
    """BITMAPINFOHEADER + bottom-up BGRA + AND mask, as used in ICO/CUR."""
    mask_stride = ((w + 31) // 32) * 4
    xor = bytearray()
    andm = bytearray()
    for y in range(h - 1, -1, -1):
        row = rgba[y * w:(y + 1) * w]
        for (r, g, b, a) in row:
            xor.extend((b, g, r, a) if a else (0, 0, 0, 0))
        bits = bytearray(mask_stride)
        for x, p in enumerate(row):
            if p[3] == 0:
                bits[x >> 3] |= 0x80 >> (x & 7)
        andm.extend(bits)
    hdr = struct.pack("<IiiHHIIiiII", 40, w, 2 * h, 1, 32, 0, len(xor) + len(andm),
                      0, 0, 0, 0)
    return hdr + bytes(xor) + bytes(andm)


def ico_bytes(images):
    """images: list of (size, rgba, as_png)."""
    count = len(images)
    out_dir = struct.pack("<HHH", 0, 1, count)
    blobs = []
    offset = 6 + 16 * count
    for size, rgba, as_png in images:
        blob = png_bytes(size, size, rgba) if as_png else dib_bytes(size, size, rgba)
        out_dir += struct.pack("<BBBBHHII", size & 0xFF, size & 0xFF, 0, 0, 1, 32,
                               len(blob), offset)
        offset += len(blob)
        blobs.append(blob)
    return out_dir + b"".join(blobs)


def cur_bytes(w, h, hx, hy, rgba):
    blob = dib_bytes(w, h, rgba)
    return (struct.pack("<HHH", 0, 2, 1) +
            struct.pack("<BBBBHHII", w, h, 0, 0, hx, hy, len(blob), 22) + blob)


def lzw_encode(indices, min_size):
    clear = 1 << min_size
    eoi = clear + 1
    out = bytearray()
    acc = 0
    nbits = 0

    def emit(code, size):
        nonlocal acc, nbits
        acc |= code << nbits
        nbits += size
        while nbits >= 8:
            out.append(acc & 0xFF)
            acc >>= 8
            nbits -= 8

    size = min_size + 1
    table = {}
    next_code = eoi + 1
    emit(clear, size)
    prefix = indices[0]
    for k in indices[1:]:
        key = (prefix << 8) | k
        code = table.get(key)
        if code is not None:
            prefix = code
            continue
        emit(prefix, size)
        table[key] = next_code
        next_code += 1
        if next_code > (1 << size) and size < 12:
            size += 1
        if next_code >= 4096:
            emit(clear, size)
            table = {}
            next_code = eoi + 1
            size = min_size + 1
        prefix = k
    emit(prefix, size)
    emit(eoi, size)
    if nbits:
        out.append(acc & 0xFF)
    return bytes(out)


def median_cut(counts, n):
    """counts: dict colour -> count.  Returns at most n colours."""
    boxes = [sorted(counts.items())]
    while len(boxes) < n:
        best, best_score, best_ch = None, -1.0, 0
        for bi, box in enumerate(boxes):
            if len(box) < 2:
                continue
            total = sum(c for _, c in box)
            for ch in range(3):
                vals = [col[ch] for col, _ in box]
                score = (max(vals) - min(vals)) * math.sqrt(total)
                if score > best_score:
                    best, best_score, best_ch = bi, score, ch
        if best is None or best_score <= 0:
            break
        box = sorted(boxes[best], key=lambda e: (e[0][best_ch], e[0]))
        total = sum(c for _, c in box)
        run, cut = 0, 1
        for k, (_, c) in enumerate(box):
            run += c
            if run * 2 >= total:
                cut = max(1, min(len(box) - 1, k + 1))
                break
        boxes[best:best + 1] = [box[:cut], box[cut:]]
    pal = []
    for box in boxes:
        total = sum(c for _, c in box)
        pal.append(tuple(int(round(sum(col[ch] * c for col, c in box) / total))
                         for ch in range(3)))
    return sorted(set(pal))


def gif_bytes(w, h, frames, delays, transparent=False, loop=True):
    """frames: list of rgba lists (w*h).  With transparent=True, pixels with
    alpha < 128 become transparent (palette index 0) and every frame is
    disposed to background before the next one.  Every frame covers the
    whole picture, so simple players show it right too."""
    counts = {}
    for fr in frames:
        for (r, g, b, a) in fr:
            if transparent and a < 128:
                continue
            counts[(r, g, b)] = counts.get((r, g, b), 0) + 1
    room = 255 if transparent else 256
    if len(counts) <= room:
        pal = sorted(counts)
    else:
        pal = median_cut(counts, room)
    if transparent:
        pal = [(255, 0, 255)] + pal  # index 0: the transparent colour
    lookup = {}
    start = 1 if transparent else 0

    def index_of(col):
        idx = lookup.get(col)
        if idx is None:
            best, bd = start, None
            for k in range(start, len(pal)):
                p = pal[k]
                d = ((p[0] - col[0]) * 3) ** 2 + ((p[1] - col[1]) * 4) ** 2 + ((p[2] - col[2]) * 2) ** 2
                if bd is None or d < bd:
                    best, bd = k, d
            idx = lookup[col] = best
        return idx

    bits = 1
    while (1 << bits) < max(2, len(pal)):
        bits += 1
    table_len = 1 << bits
    palette = b"".join(bytes(p) for p in pal) + b"\x00\x00\x00" * (table_len - len(pal))
    out = bytearray(b"GIF89a")
    out += struct.pack("<HHBBB", w, h, 0x80 | ((bits - 1) << 4) | (bits - 1), 0, 0)
    out += palette
    if loop and len(frames) > 1:
        out += b"\x21\xFF\x0BNETSCAPE2.0\x03\x01" + struct.pack("<H", 0) + b"\x00"
    min_size = max(2, bits)
    for fr, delay in zip(frames, delays):
        if transparent:
            gce = struct.pack("<BBBBHBB", 0x21, 0xF9, 4, (2 << 2) | 1, delay, 0, 0)
            idx = [0 if p[3] < 128 else index_of(p[:3]) for p in fr]
        else:
            gce = struct.pack("<BBBBHBB", 0x21, 0xF9, 4, (1 << 2), delay, 0, 0)
            idx = [index_of(p[:3]) for p in fr]
        out += gce
        out += b"\x2C" + struct.pack("<HHHHB", 0, 0, w, h, 0)
        out.append(min_size)
        data = lzw_encode(idx, min_size)
        for k in range(0, len(data), 255):
            part = data[k:k + 255]
            out.append(len(part))
            out += part
        out.append(0)
    out.append(0x3B)
    return bytes(out)


def flatten(cv, bg):
    """Composite the canvas over an opaque colour; returns rgba8 list."""
    out = []
    for i in range(cv.w * cv.h):
        a = cv.a[i]
        out.append((clamp8(cv.r[i] * a + bg[0] * (1 - a)),
                    clamp8(cv.g[i] * a + bg[1] * (1 - a)),
                    clamp8(cv.b[i] * a + bg[2] * (1 - a)), 255))
    return out


# ---------------------------------------------------------------------------
# The pictures
# ---------------------------------------------------------------------------

def make_title():
    """309x30: "Pravex工具" on the slate strip, a glint runs over the text."""
    w, h = 309, 30
    mask = text_mask("Pravex工具", 18, w, h, gravity="West", dx=6, dy=-1)
    xs = [i % w for i, m in enumerate(mask) if m > 0.05]
    tx0, tx1 = min(xs), max(xs)
    n = 10
    frames, delays = [], []
    base = (208, 214, 228)
    for f in range(n):
        cv = Canvas(w, h, SLATE)
        # a thin accent line under the strip's text area
        line = polygon_coverage([(tx0, h - 4), (tx1 + 1, h - 4), (tx1 + 1, h - 3), (tx0, h - 3)], w, h)
        cv.paint_coverage(line, lambda x, y: mix(BLUE, GREEN, (x - tx0) / max(1, tx1 - tx0)), 0.55)
        if f == 0:
            glint_x = None
        else:
            glint_x = tx0 - 12 + (tx1 - tx0 + 24) * (f - 1) / (n - 2)

        def paint(x, y, gx=glint_x):
            if gx is None:
                return base
            d = abs((x + (y - h / 2) * 0.6) - gx)
            if d < 4.0:
                return mix((255, 255, 255), (188, 188, 255), d / 4.0)
            return mix(base, (188, 188, 255), max(0.0, 1.0 - (d - 4.0) / 6.0))

        paint_mask(cv, mask, paint)
        if glint_x is not None:
            # a tiny star rides along the accent line
            sy = h - 3.5
            sx = min(max(glint_x - (sy - h / 2) * 0.6, tx0), tx1)
            stroke(cv, [(sx - 3, sy), (sx + 3, sy)], 1.0, WHITE, 0.9)
            stroke(cv, [(sx, sy - 2.5), (sx, sy + 2.5)], 1.0, WHITE, 0.9)
        frames.append(flatten(cv, SLATE))
        delays.append(180 if f == 0 else 7)
    return gif_bytes(w, h, frames, delays)


def make_header():
    """466x72 light background: soft drifting stripes and two slow waves."""
    w, h = 466, 72
    n = 8
    period = 58.0
    frames, delays = [], []
    for f in range(n):
        ph = f / n
        cv = Canvas(w, h, BODY)
        rows = []
        for y in range(h):
            for x in range(w):
                s = math.sin(2 * math.pi * ((x + 0.7 * y) / period - ph))
                # four soft steps only: keeps the file small
                lvl = round((s + 1) * 1.5) / 3.0
                i = y * w + x
                c = mix((240, 240, 243), (229, 230, 238), lvl)
                cv.r[i], cv.g[i], cv.b[i] = c
        for (amp, base_y, wl, col, op, sp) in ((5.0, 52.0, 233.0, BLUE, 0.35, 1),
                                               (4.0, 60.0, 155.33, GREEN, 0.40, -1)):
            pts = []
            for k in range(0, w + 6, 3):
                pts.append((k, base_y + amp * math.sin(2 * math.pi * (k / wl - sp * ph))))
            stroke(cv, pts, 2.0, col, op)
        frames.append(flatten(cv, BODY))
        delays.append(15)
    return gif_bytes(w, h, frames, delays)


def make_walker():
    """297x46: a little shield fellow marches from left to right."""
    w, h = 297, 46
    n = 24
    bw, bh = 22.0, 26.0
    frames, delays = [], []
    for f in range(n):
        cv = Canvas(w, h)
        x0 = 4 + f * (w - bw - 8) / (n - 1)
        phase = (f % 4) / 4.0
        swing = math.sin(2 * math.pi * phase)
        stride = abs(swing)
        bob = -1.0 if f % 2 else 0.0
        y0 = 5 + bob
        cx = x0 + bw / 2
        hip_y = y0 + bh - 3
        # shadow
        fill_polygon(cv, ellipse_points(cx, 43.0, 12.0, 2.2), (196, 198, 206))
        # legs with little boots
        # a step: the feet spread apart, one of them lifted; then together
        for side in (-1, 1):
            hx = cx + side * 4.0
            fx = hx + side * stride * 3.5
            fy = 42.0 - (2.0 if side * swing > 0.3 else 0.0)
            stroke(cv, [(hx, hip_y), (fx, fy)], 2.6, SLATE)
            stroke(cv, [(fx - 0.5, fy), (fx + 2.5, fy)], 2.6, SLATE)
        # arms swing against the legs
        px = cx + bw / 2 + 3  # flag pole, held in the right hand
        sx, sy = cx - (bw / 2 - 1), y0 + 10
        stroke(cv, [(sx, sy), (sx - 3.5 + swing * 2.0, sy + 8)], 2.2, SLATE)
        draw_shield(cv, x0, y0, x0 + bw, y0 + bh, tick=False, face=True)
        # a small flag with a tick
        stroke(cv, [(px, y0 + 16), (px, y0 - 3)], 1.4, (90, 96, 110))
        stroke(cv, [(cx + bw / 2 - 1, y0 + 10), (px, y0 + 12)], 2.2, SLATE)
        fill_polygon(cv, [(px + 0.6, y0 - 3), (px + 10, y0 - 3), (px + 8, y0 + 0.5),
                          (px + 10, y0 + 4), (px + 0.6, y0 + 4)], GREEN)
        stroke(cv, [(px + 2.6, y0 + 0.7), (px + 4.2, y0 + 2.2), (px + 7.0, y0 - 1.3)],
               1.1, WHITE)
        # colour the soft edges as seen over the light body, then cut by alpha
        fr = []
        for i in range(w * h):
            a = cv.a[i]
            if a < 0.5:
                fr.append((0, 0, 0, 0))
            else:
                fr.append((clamp8(cv.r[i] * a + BODY[0] * (1 - a)),
                           clamp8(cv.g[i] * a + BODY[1] * (1 - a)),
                           clamp8(cv.b[i] * a + BODY[2] * (1 - a)), 255))
        frames.append(fr)
        delays.append(9)
    return gif_bytes(w, h, frames, delays, transparent=True)


def make_donate():
    """200x200 placeholder: framed tile pattern, the shield and "Pravex"."""
    w = h = 200
    cv = Canvas(w, h, (250, 250, 252))
    # outer frame
    fill_polygon(cv, [(0, 0), (200, 0), (200, 200), (0, 200)], SLATE)
    fill_polygon(cv, [(6, 6), (194, 6), (194, 194), (6, 194)], (250, 250, 252))
    # ring of diamonds, alternating accents
    step = 188 / 13.0
    for k in range(13):
        c = 6 + step * (k + 0.5)
        for (x, y) in ((c, 14), (c, 186), (14, c), (186, c)):
            col = BLUE if k % 2 == 0 else GREEN
            fill_polygon(cv, [(x, y - 5.5), (x + 5.5, y), (x, y + 5.5), (x - 5.5, y)], col, 0.85)
    # inner frame
    stroke(cv, [(25.5, 25.5), (174.5, 25.5), (174.5, 174.5), (25.5, 174.5), (25.5, 25.5)],
           1.0, SLATE)
    # the middle field: a pale check of small squares
    for gy in range(13):
        for gx in range(13):
            if (gx + gy) % 2 == 0:
                x, y = 26 + gx * 148 / 13.0, 26 + gy * 148 / 13.0
                col = mix((250, 250, 252), BLUE if gy % 2 == 0 else GREEN, 0.14)
                fill_polygon(cv, [(x, y), (x + 148 / 13.0, y), (x + 148 / 13.0, y + 148 / 13.0),
                                  (x, y + 148 / 13.0)], col)
    # a white card in the middle
    fill_polygon(cv, [(54, 36), (146, 36), (146, 164), (54, 164)], GREEN)
    fill_polygon(cv, [(55, 37), (145, 37), (145, 163), (55, 163)], (252, 252, 253))
    draw_shield(cv, 81, 42, 119, 86)
    title = text_mask("Pravex", 26, w, h, gravity="North", dx=0, dy=96)
    paint_mask(cv, title, SLATE)
    sub = text_mask("谢谢支持", 14, w, h, gravity="North", dx=0, dy=134)
    paint_mask(cv, sub, (96, 130, 96))
    return gif_bytes(w, h, [flatten(cv, WHITE)], [0], loop=False)


def pixel_art(rows, colours):
    out = []
    for row in rows:
        for ch in row:
            out.append(colours[ch])
    return out


CURSOR_COLOURS = {
    ".": (0, 0, 0, 0),
    "K": SLATE + (255,),
    "W": (255, 255, 255, 255),
    "G": (62, 150, 62, 255),
    "B": (96, 96, 240, 255),
}

# ticked option: a small box with a green tick; the hot spot (6,7) lies on
# the tick's long stroke, near the middle of the box
CURSOR_A = [
    "...........",
    ".KKKKKKKKK.",
    "KWWWWWWWWWK",
    "KWWWWWWWWGK",
    "KWWWWWWWGGK",
    "KWWWWWWGGWK",
    "KWGWWWGGWWK",
    "KGGGWGGWWWK",
    "KWGGGGWWWWK",
    "KWWGGWWWWWK",
    "KWWWWWWWWWK",
    "KWWWWWWWWWK",
    ".KKKKKKKKK.",
    "...........",
]

# unticked option: a hollow frame, see-through in the middle, with a small
# blue cross on the hot spot (7,6)
CURSOR_B = [
    ".KKKKKKKKKKK.",
    "KWWWWWWWWWWWK",
    "KWKKKKKKKKKWK",
    "KWK.......KWK",
    "KWK.......KWK",
    "KWK....B..KWK",
    "KWK...BBB.KWK",
    "KWK....B..KWK",
    "KWK.......KWK",
    "KWKKKKKKKKKWK",
    "KWWWWWWWWWWWK",
    ".KKKKKKKKKKK.",
]


def main():
    if len(sys.argv) != 2:
        raise SystemExit("usage: make_pictures.py OUTDIR")
    outdir = sys.argv[1]
    os.makedirs(outdir, exist_ok=True)

    def write(name, data):
        with open(os.path.join(outdir, name), "wb") as fh:
            fh.write(data)
        print("%-16s %6d bytes" % (name, len(data)))

    # icon: 128 is stored as PNG (keeps the file small), the rest as DIBs
    images = []
    for size in (128, 64, 48, 32, 16):
        images.append((size, icon_canvas(size).rgba8(), size >= 128))
    write("pravex.ico", ico_bytes(images))

    write("window_icon.png", png_bytes(35, 36, window_icon_canvas().rgba8()))
    write("title.gif", make_title())
    write("header.gif", make_header())
    write("walker.gif", make_walker())
    write("donate.gif", make_donate())

    assert all(len(r) == 11 for r in CURSOR_A) and len(CURSOR_A) == 14
    assert all(len(r) == 13 for r in CURSOR_B) and len(CURSOR_B) == 12
    write("cursor_a.cur", cur_bytes(11, 14, 6, 7, pixel_art(CURSOR_A, CURSOR_COLOURS)))
    write("cursor_b.cur", cur_bytes(13, 12, 7, 6, pixel_art(CURSOR_B, CURSOR_COLOURS)))


if __name__ == "__main__":
    main()
