#!/usr/bin/env python3
"""Check the pictures Pravex ships: sizes, frame counts, cursor hot spots.

Usage: python3 tools/check-pictures.py app/res

Reads the file headers directly (standard library only) and exits with
status 1 and one line per problem when anything does not match.
"""

import os
import struct
import sys

MAX_BYTES = 100 * 1024

# name -> (width, height, frames); frames match tools/make_pictures.py
GIFS = {
    "title.gif": (309, 30, 10),
    "header.gif": (466, 72, 8),
    "walker.gif": (297, 46, 24),
    "donate.gif": (200, 200, 1),
}
PNGS = {"window_icon.png": (35, 36)}
ICO = ("pravex.ico", [128, 64, 48, 32, 16])
# name -> (width, height, hot spot x, hot spot y)
CURSORS = {
    "cursor_a.cur": (11, 14, 6, 7),
    "cursor_b.cur": (13, 12, 7, 6),
}

PNG_SIG = b"\x89PNG\r\n\x1a\n"


class Bad(Exception):
    pass


def png_ihdr(data):
    """(width, height, bit depth, colour type) of a PNG."""
    if data[:8] != PNG_SIG or data[12:16] != b"IHDR":
        raise Bad("not a PNG")
    w, h, depth, ctype = struct.unpack(">IIBB", data[16:26])
    return w, h, depth, ctype


def check_png(data, want_w, want_h):
    w, h, depth, ctype = png_ihdr(data)
    if (w, h) != (want_w, want_h):
        raise Bad("is %dx%d, expected %dx%d" % (w, h, want_w, want_h))
    if (depth, ctype) != (8, 6):
        raise Bad("is not 8-bit RGBA (bit depth %d, colour type %d)" % (depth, ctype))


def gif_info(data):
    """(width, height, number of images) read by walking the GIF blocks."""
    if data[:6] not in (b"GIF87a", b"GIF89a"):
        raise Bad("not a GIF")
    w, h, packed = struct.unpack("<HHB", data[6:11])
    pos = 13
    if packed & 0x80:
        pos += 3 * (2 << (packed & 7))
    images = 0

    def skip_blocks(p):
        while True:
            if p >= len(data):
                raise Bad("truncated data sub-blocks")
            n = data[p]
            p += 1
            if n == 0:
                return p
            p += n

    while True:
        if pos >= len(data):
            raise Bad("no trailer (0x3B)")
        tag = data[pos]
        if tag == 0x3B:
            break
        if tag == 0x21:  # extension: label, then sub-blocks
            pos = skip_blocks(pos + 2)
        elif tag == 0x2C:  # image descriptor
            if pos + 10 > len(data):
                raise Bad("truncated image descriptor")
            ix, iy, iw, ih, ipacked = struct.unpack("<HHHHB", data[pos + 1:pos + 10])
            if ix + iw > w or iy + ih > h:
                raise Bad("image %d lies outside the picture" % images)
            pos += 10
            if ipacked & 0x80:
                pos += 3 * (2 << (ipacked & 7))
            pos = skip_blocks(pos + 1)  # LZW minimum code size, then data
            images += 1
        else:
            raise Bad("unexpected byte 0x%02X at offset %d" % (tag, pos))
    return w, h, images


def check_gif(data, want_w, want_h, want_frames):
    w, h, frames = gif_info(data)
    if (w, h) != (want_w, want_h):
        raise Bad("is %dx%d, expected %dx%d" % (w, h, want_w, want_h))
    if frames != want_frames:
        raise Bad("has %d frames, expected %d" % (frames, want_frames))


def icon_entries(data, want_type):
    """Directory entries of an ICO (type 1) or CUR (type 2) file."""
    if len(data) < 6:
        raise Bad("too short")
    reserved, kind, count = struct.unpack("<HHH", data[:6])
    if reserved != 0 or kind != want_type:
        raise Bad("header type is %d, expected %d" % (kind, want_type))
    entries = []
    for k in range(count):
        off = 6 + 16 * k
        if off + 16 > len(data):
            raise Bad("truncated directory")
        bw, bh, colours, _, f1, f2, size, offset = struct.unpack("<BBBBHHII", data[off:off + 16])
        if offset + size > len(data):
            raise Bad("entry %d points past the end of the file" % k)
        entries.append({
            "w": bw or 256, "h": bh or 256, "f1": f1, "f2": f2,
            "blob": data[offset:offset + size],
        })
    return entries


def blob_info(blob):
    """(width, height, bits per pixel) of an embedded PNG or DIB image."""
    if blob[:8] == PNG_SIG:
        w, h, depth, ctype = png_ihdr(blob)
        bpp = depth * {6: 4, 2: 3, 4: 2, 0: 1}.get(ctype, 0)
        return w, h, bpp
    if len(blob) < 40:
        raise Bad("image data too short")
    hsize, w, h2, planes, bpp = struct.unpack("<IiiHH", blob[:16])
    if hsize < 40 or planes != 1:
        raise Bad("bad bitmap header")
    if h2 <= 0 or h2 % 2:
        raise Bad("bitmap height %d is not a doubled (XOR + AND) height" % h2)
    return w, h2 // 2, bpp


def check_ico(data, sizes):
    entries = icon_entries(data, 1)
    got = [e["w"] for e in entries]
    if sorted(got) != sorted(sizes) or len(entries) != len(sizes):
        raise Bad("holds sizes %s, expected %s" % (got, sizes))
    for e in entries:
        tag = "%dx%d image" % (e["w"], e["h"])
        if e["w"] != e["h"]:
            raise Bad("%s is not square" % tag)
        if e["f1"] != 1 or e["f2"] != 32:
            raise Bad("%s: directory says planes %d, bit count %d (want 1, 32)"
                      % (tag, e["f1"], e["f2"]))
        w, h, bpp = blob_info(e["blob"])
        if (w, h) != (e["w"], e["h"]):
            raise Bad("%s: image data is %dx%d" % (tag, w, h))
        if bpp != 32:
            raise Bad("%s: image data has %d bits per pixel, expected 32" % (tag, bpp))


def check_cur(data, want_w, want_h, want_hx, want_hy):
    entries = icon_entries(data, 2)
    if len(entries) != 1:
        raise Bad("holds %d images, expected 1" % len(entries))
    e = entries[0]
    if (e["w"], e["h"]) != (want_w, want_h):
        raise Bad("is %dx%d, expected %dx%d" % (e["w"], e["h"], want_w, want_h))
    if (e["f1"], e["f2"]) != (want_hx, want_hy):
        raise Bad("hot spot is (%d,%d), expected (%d,%d)"
                  % (e["f1"], e["f2"], want_hx, want_hy))
    w, h, _ = blob_info(e["blob"])
    if (w, h) != (want_w, want_h):
        raise Bad("image data is %dx%d, expected %dx%d" % (w, h, want_w, want_h))


def main():
    if len(sys.argv) != 2:
        print("usage: check-pictures.py RESOURCE_DIR", file=sys.stderr)
        return 2
    resdir = sys.argv[1]
    jobs = []
    for name, (w, h, n) in GIFS.items():
        jobs.append((name, lambda d, w=w, h=h, n=n: check_gif(d, w, h, n)))
    for name, (w, h) in PNGS.items():
        jobs.append((name, lambda d, w=w, h=h: check_png(d, w, h)))
    jobs.append((ICO[0], lambda d: check_ico(d, ICO[1])))
    for name, (w, h, hx, hy) in CURSORS.items():
        jobs.append((name, lambda d, w=w, h=h, hx=hx, hy=hy: check_cur(d, w, h, hx, hy)))

    problems = []
    for name, check in sorted(jobs):
        path = os.path.join(resdir, name)
        try:
            with open(path, "rb") as fh:
                data = fh.read()
        except OSError as err:
            problems.append("%s: cannot read (%s)" % (path, err.strerror))
            continue
        if len(data) > MAX_BYTES:
            problems.append("%s: %d bytes, more than %d" % (path, len(data), MAX_BYTES))
        try:
            check(data)
        except (Bad, struct.error) as err:
            problems.append("%s: %s" % (path, err))
            continue
        print("ok  %-16s %6d bytes" % (name, len(data)))
    for p in problems:
        print("BAD " + p, file=sys.stderr)
    if problems:
        print("%d picture problem(s)" % len(problems), file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
