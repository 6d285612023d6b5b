#!/usr/bin/env python3
"""Draws Zavotrel's pointer files: HAND-M.CUR and drag.ico (the app icon is assets/zavotrel.svg).

Run from anywhere: `python3 assets/make_pointer_files.py`. The files are committed; this script
only exists so that they can be redrawn. Standard library only.
"""
import os
import struct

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


def main():
    hand = art_to_pixels(HAND, 32, (0, 0))
    with open(os.path.join(HERE, "HAND-M.CUR"), "wb") as f:
        f.write(icon_container(hand, 2, HAND_HOTSPOT))
    drag = art_to_pixels(DRAG, 32, (5, 6))
    with open(os.path.join(HERE, "drag.ico"), "wb") as f:
        f.write(icon_container(drag, 1))


if __name__ == "__main__":
    main()
