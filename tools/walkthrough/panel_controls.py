#!/usr/bin/env python3
"""panel_controls.py < PANEL.ppm

Finds the ball and the Zoom control on a picture of the viewer's panel (binary PPM on
standard input) and prints their centres in the panel's coordinates: "BALL_X BALL_Y ZOOM_X
ZOOM_Y". They are the first two blocks of columns, left to right, that differ from the
panel's background above the label line, as the end-to-end tests find them, so a change of
the toolkit's layout moves the drags along with the controls. Exits 1 while the panel does
not show both, as it may not just after it is mapped.
"""
import sys


def read_ppm(data):
    fields, pos = [], 0
    while len(fields) < 4:
        while data[pos:pos + 1].isspace():
            pos += 1
        if data[pos:pos + 1] == b"#":
            pos = data.index(b"\n", pos)
            continue
        end = pos
        while not data[end:end + 1].isspace():
            end += 1
        fields.append(data[pos:end])
        pos = end
    if fields[0] != b"P6" or int(fields[3]) != 255:
        raise ValueError("not an 8-bit binary PPM")
    width, height = int(fields[1]), int(fields[2])
    pixels = data[pos + 1:pos + 1 + width * height * 3]
    return width, height, pixels


def find_controls(width, height, pixels):
    if width < 40 or height < 20:
        return None

    def at(x, y):
        i = (y * width + x) * 3
        return pixels[i], pixels[i + 1], pixels[i + 2]

    background = at(width - 10, height // 2)

    def differs(x, y):
        return sum(abs(a - b) for a, b in zip(at(x, y), background)) > 48

    edge, top, bottom = 4, 4, height * 7 // 10
    column_differs = [any(differs(x, y) for y in range(top, bottom)) for x in range(width)]
    blocks, x = [], edge
    while x < width - edge and len(blocks) < 2:
        if not column_differs[x]:
            x += 1
            continue
        x0 = x
        while x < width - edge and column_differs[x]:
            x += 1
        # Both controls are far larger than 20 pixels each way; a smaller block is
        # something else, such as a panel caught half drawn.
        if x - x0 < 20:
            continue
        rows = [y for y in range(top, bottom) if any(differs(xx, y) for xx in range(x0, x))]
        if rows and rows[-1] - rows[0] + 1 >= 20:
            blocks.append((x0, rows[0], x - x0, rows[-1] - rows[0] + 1))
    return blocks if len(blocks) == 2 else None


def main():
    blocks = find_controls(*read_ppm(sys.stdin.buffer.read()))
    if blocks is None:
        return 1
    centres = [(x + w // 2, y + h // 2) for x, y, w, h in blocks]
    print(" ".join(str(v) for centre in centres for v in centre))
    return 0


if __name__ == "__main__":
    sys.exit(main())
