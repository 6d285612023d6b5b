#!/usr/bin/env python3
"""Draws Zavotrel's pointer and icon files: HAND-M.CUR, drag.ico and zavotrel.png.

Run from anywhere: `python3 assets/make_pointer_files.py`. The files are committed; this script
only exists so that they can be redrawn. Standard library only.
"""
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))

BLACK = (0, 0, 0, 255)
WHITE = (255, 255, 255, 255)
CLEAR = (0, 0, 0, 0)

# A pointing hand; X outline, . filled white, blank transparent. The finger tip is the hot spot.
HAND = [
    "     XX          ",
    "    X..X         ",
    "    X..X         ",
    "    X..X         ",
    "    X..X         ",
    "    X..XXX       ",
    "    X..X..XXX    ",
    "    X..X..X..XX  ",
    " XX X..X..X..X.X ",
    "X..XX........X..X",
    "X...X...........X",
    " X..............X",
    "  X.............X",
    "  X............X ",
    "   X...........X ",
    "   X..........X  ",
    "    X.........X  ",
    "    X........X   ",
    "     X.......X   ",
    "     XXXXXXXXX   ",
]
HAND_HOTSPOT = (5, 0)

# Moving a list entry up or down: a two-headed vertical arrow beside three list lines.
DRAG = [
    "       X              ",
    "      X.X             ",
    "     X...X            ",
    "    X.....X           ",
    "   XXXX.XXXX          ",
    "      X.X     XXXXXXX ",
    "      X.X     X.....X ",
    "      X.X     XXXXXXX ",
    "      X.X             ",
    "      X.X     XXXXXXX ",
    "      X.X     X.....X ",
    "      X.X     XXXXXXX ",
    "      X.X             ",
    "      X.X     XXXXXXX ",
    "      X.X     X.....X ",
    "   XXXX.XXXX  XXXXXXX ",
    "    X.....X           ",
    "     X...X            ",
    "      X.X             ",
    "       X              ",
]


def art_to_pixels(art, size, offset):
    pixels = [[CLEAR] * size for _ in range(size)]
    for y, row in enumerate(art):
        for x, ch in enumerate(row):
            colour = {"X": BLACK, ".": WHITE}.get(ch)
            if colour:
                pixels[y + offset[1]][x + offset[0]] = colour
    return pixels


def bmp_payload(pixels):
    """A 32-bit BGRA DIB as stored in ICO and CUR files: bottom-up, doubled height, AND mask."""
    size = len(pixels)
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, 0, 0, 0, 0, 0)
    colour = bytearray()
    for row in reversed(pixels):
        for r, g, b, a in row:
            colour += bytes((b, g, r, a))
    mask_row_bytes = ((size + 31) // 32) * 4
    mask = bytearray()
    for row in reversed(pixels):
        bits = bytearray(mask_row_bytes)
        for x, (_, _, _, a) in enumerate(row):
            if a == 0:
                bits[x // 8] |= 0x80 >> (x % 8)
        mask += bits
    return header + bytes(colour) + bytes(mask)


def icon_container(pixels, kind, hotspot=(0, 0)):
    """kind 1 = icon, 2 = cursor (whose entry carries the hot spot instead of planes and depth)."""
    payload = bmp_payload(pixels)
    size = len(pixels)
    if kind == 2:
        field_a, field_b = hotspot
    else:
        field_a, field_b = 1, 32
    directory = struct.pack("<HHH", 0, kind, 1)
    entry = struct.pack("<BBBBHHII", size % 256, size % 256, 0, 0, field_a, field_b,
                        len(payload), 6 + 16)
    return directory + entry + payload


def png_file(pixels):
    height = len(pixels)
    width = len(pixels[0])
    raw = bytearray()
    for row in pixels:
        raw.append(0)
        for px in row:
            raw += bytes(px)

    def chunk(tag, data):
        body = tag + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    ihdr = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", ihdr) + chunk(b"IDAT", zlib.compress(bytes(raw), 9))
            + chunk(b"IEND", b""))


def app_icon(size=64):
    """A white sheet with a green title band and a grid, the program's window and menu icon."""
    green = (33, 115, 70, 255)
    grid = (190, 200, 195, 255)
    edge = (90, 100, 95, 255)
    pixels = [[CLEAR] * size for _ in range(size)]
    left, top, right, bottom = 6, 4, size - 7, size - 5
    for y in range(top, bottom + 1):
        for x in range(left, right + 1):
            on_edge = x in (left, right) or y in (top, bottom)
            if on_edge:
                pixels[y][x] = edge
            elif y < top + 13:
                pixels[y][x] = green
            elif (x - left) % 13 == 0 or (y - top - 13) % 9 == 0:
                pixels[y][x] = grid
            else:
                pixels[y][x] = WHITE
    # A white arrow in the band: text turning into a sheet.
    mid = top + 6
    for x in range(left + 10, right - 12):
        for y in (mid - 1, mid, mid + 1):
            pixels[y][x] = WHITE
    for i in range(6):
        for y in range(mid - 5 + i, mid + 6 - i):
            pixels[y][right - 17 + i] = WHITE
    return pixels


def main():
    hand = art_to_pixels(HAND, 32, (0, 0))
    with open(os.path.join(HERE, "HAND-M.CUR"), "wb") as f:
        f.write(icon_container(hand, 2, HAND_HOTSPOT))
    drag = art_to_pixels(DRAG, 32, (5, 6))
    with open(os.path.join(HERE, "drag.ico"), "wb") as f:
        f.write(icon_container(drag, 1))
    with open(os.path.join(HERE, "zavotrel.png"), "wb") as f:
        f.write(png_file(app_icon()))


if __name__ == "__main__":
    main()
