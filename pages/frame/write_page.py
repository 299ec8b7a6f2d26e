#!/usr/bin/env python3
"""write_page.py OUT_DIR REST_TRACE MOVED_TRACE ZOOM_PIXELS BALL_DX0 BALL_DY0 BALL_DX1 BALL_DY1

Writes OUT_DIR/frame.md and its pictures OUT_DIR/frame/*.png from two traces of the viewer
made by record-frames: one left at rest, one after the drags the five numbers describe. Each
walkthrough is the last frame of its trace, which must equal the frame before it (the scene
had settled) and must not be the first (whose marker and axes lack the specular that later
frames carry). The pictures are snapshots of the back buffer that `apitrace replay` takes
after each step's last GL call, cropped to the frame's viewport. Needs
$DISPLAY for the replay.
"""
import os
import subprocess
import sys
from concurrent.futures import ThreadPoolExecutor

sys.dont_write_bytecode = True  # nothing left behind in the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import frame_steps  # noqa: E402

# What each step does, in the frame's own terms; the listing under it shows the calls.
ABOUT = {
    "clear": "The frame's quadric is made first, with texture coordinates on; it serves all "
             "six shapes of the frame. Then both buffers are cleared. No clear colour is ever "
             "set, so the colour buffer is black.",
    "projection": "The projection is reloaded from the identity each frame, so nothing "
                  "accumulates between frames. The frustum is 0.04 high either side of the "
                  "axis at the near plane; its width follows the viewport's aspect ratio.",
    "model-view": "Reloaded from the identity as well, then built factor by factor. The ball's "
                  "rotation is the innermost factor: it turns the scene about its own origin, "
                  "before the fixed tilt and turn. A scene point reaches the eye as "
                  "T(eye distance) · T(Zoom offset) · tilt · turn · viewRotation · p.",
    "colour-material": "Colour material and 2D texturing are switched on only for the shapes "
                       "that need them. Colour material comes first: the marker's and the "
                       "axes' ambient and diffuse follow the current colour.",
    "light-position": "Given after the model-view matrix, the position is fixed in scene "
                      "coordinates: the light turns and moves with the scene. How the light "
                      "then colours a vertex: [one vertex's colour, by hand and by "
                      "GL](lighting.md).",
    "marker": "The marker's normals point inwards, towards the light at its centre. It is the "
              "small yellow sphere at the light's position.",
    "axes": "gluCylinder runs along +z; the rotations lay an axis cone along +x (red) and +y "
            "(green); the blue one stays along +z.",
    "material": "Colour material goes off, and the material of the two textured cones, front "
                "and back, is set. It stays in force after the frame, which is why the marker "
                "and the axes of every frame but the first carry its specular "
                "([worked through for a vertex of the marker and one of an axis](lighting.md)).",
    "textured-cones": "2D texturing is on for the two cones only: the inner one shows texture "
                      "1 (zorv.bmp), the outer one texture 2 (mandril.bmp), which stays bound.",
    "swap": "The quadric lives for this frame only. glutSwapBuffers presents the back buffer; "
            "the picture is the frame it presents.",
}


def progress(line):
    """What the walkthrough is on, for the person or log that waits for it."""
    # One write for the whole line: the two recordings' pictures are taken side by side, and
    # print's separate write of the line break would let their lines run into each other.
    sys.stdout.write(f"frame-walkthrough: {line}\n")
    sys.stdout.flush()


def dump(trace):
    result = subprocess.run(["apitrace", "dump", "--color=never", "--multiline=no", trace],
                            check=True, capture_output=True, text=True)
    return result.stdout.splitlines()


def settled_frame(trace):
    found, total = frame_steps.last_frames(dump(trace), 2)
    if total < 2 or len(found) < 2:
        sys.exit(f"write_page: {trace} holds fewer than two frames of the main window")
    listings = [[step.listing() for step in frame_steps.steps(frame)] for frame in found]
    if listings[0] != listings[1]:
        sys.exit(f"write_page: the last two frames of {trace} differ: the scene had not settled")
    return found[-1]


def take_pictures(trace, frame, steps, folder, prefix):
    """One PNG per step, named PREFIX-NN-KEY.png; returns the names."""
    calls = [step.picture_call() for step in steps]
    progress(f"replaying {os.path.basename(trace)} for its {len(steps)} pictures")
    snapshots = os.path.join(folder, f".{prefix}-snapshot-")
    replay = subprocess.run(["apitrace", "replay", "--snapshot-force-backbuffer",
                             "-S", ",".join(str(c) for c in calls), "-s", snapshots, trace],
                            capture_output=True, text=True)
    if replay.returncode != 0:
        sys.exit(f"write_page: apitrace replay of {trace} failed:\n{replay.stderr}")
    x, y, width, height = frame.viewport
    names = []
    for index, (step, call) in enumerate(zip(steps, calls), start=1):
        snapshot = f"{snapshots}{call:010d}.png"
        name = f"{prefix}-{index:02d}-{step.key}.png"
        buffer_height = int(subprocess.run(["identify", "-format", "%h", snapshot], check=True,
                                           capture_output=True, text=True).stdout)
        # GL counts rows from the bottom, the picture from the top. Cropped, a frame is some
        # 25 KiB in full colour, so nothing is quantised; no metadata, so the same snapshot
        # always gives the same bytes.
        subprocess.run(["convert", snapshot,
                        "-crop", f"{width}x{height}+{x}+{buffer_height - y - height}", "+repage",
                        "-strip", "-define", "png:exclude-chunks=date,time",
                        os.path.join(folder, name)], check=True)
        os.remove(snapshot)
        names.append(name)
    progress(f"pictures {prefix}-01 to {prefix}-{len(names):02d} written from {os.path.basename(trace)}")
    return names


# The README's picture: the frame at rest after the steps that draw, side by side.
STRIP_STEPS = ["marker", "axes", "textured-cones"]


def write_strip(folder, steps, pictures):
    chosen = [os.path.join(folder, picture) for step, picture in zip(steps, pictures)
              if step.key in STRIP_STEPS]
    subprocess.run(["montage", *chosen, "-tile", f"{len(chosen)}x1", "-geometry", "250x210+2+0",
                    "-background", "white", "-strip", "-define", "png:exclude-chunks=date,time",
                    os.path.join(folder, "steps.png")], check=True)


def walkthrough(heading, intro, steps, pictures):
    lines = [f"## {heading}", "", intro, ""]
    for index, (step, picture) in enumerate(zip(steps, pictures), start=1):
        lines += [f"### {index}. {step.title}", "", ABOUT[step.key], "", "```c",
                  *step.listing(), "```", "",
                  f"![After step {index}: {step.title}](frame/{picture})", ""]
    return lines


def changed_calls(rest_steps, moved_steps):
    """The moved frame's calls that differ from the frame at rest, by step."""
    changes = []
    for rest, moved in zip(rest_steps, moved_steps):
        at_rest = rest.listing(labelled=False)
        differing = [line.split("(")[0].strip() for line in moved.listing(labelled=False)
                     if line not in at_rest]
        if differing:
            changes.append(f"{rest.title.split(':')[0].lower()} ({', '.join(differing)})")
    return "; ".join(changes) if changes else "none"


def main():
    if len(sys.argv) != 9:
        sys.exit(__doc__.strip().splitlines()[0])
    out, rest_trace, moved_trace = sys.argv[1:4]
    zoom, bx0, by0, bx1, by1 = (int(v) for v in sys.argv[4:9])
    pictures_dir = os.path.join(out, "frame")
    os.makedirs(pictures_dir, exist_ok=True)

    progress("reading the last frames of both recordings")
    with ThreadPoolExecutor(2) as pool:
        rest, moved = pool.map(settled_frame, [rest_trace, moved_trace])
    rest_steps, moved_steps = frame_steps.steps(rest), frame_steps.steps(moved)
    with ThreadPoolExecutor(2) as pool:
        rest_pictures = pool.submit(take_pictures, rest_trace, rest, rest_steps, pictures_dir,
                                    "rest")
        moved_pictures = pool.submit(take_pictures, moved_trace, moved, moved_steps, pictures_dir,
                                     "moved")
        rest_pictures, moved_pictures = rest_pictures.result(), moved_pictures.result()

    write_strip(pictures_dir, rest_steps, rest_pictures)

    x, y, width, height = rest.viewport
    page = [
        "# One frame, step by step",
        "",
        "What the viewer's `display` does to draw one frame, in the order it does it: each step "
        "with the GL, GLU and GLUT calls it makes and the back buffer right after it. Everything "
        "here comes from the real viewer: `tools/frame-walkthrough` runs it under Xvfb with "
        "apitrace recording, takes one settled frame from the recording, and replays the "
        "recording with `apitrace replay --snapshot-force-backbuffer` to take each picture. "
        "The textures are the project's own (made by `src/image/make_textures.cpp`).",
        "",
        "How to read the listings: GL calls are shown as apitrace records them. A GLU or GLUT "
        "call is shown with the GL calls it makes indented beneath it; the vertex-level calls "
        "between `glBegin` and `glEnd` are counted, not listed. Numbers with more than four "
        "decimals are rounded to four. The pictures show the frame's viewport "
        f"({width} × {height} pixels at ({x}, {y}), the part of the window above the panel). "
        "Steps that draw nothing leave the picture as it was. CI makes the listing again and "
        "fails when it differs from this page.",
        "",
        "Two frames: one [at rest](#at-rest), and one "
        "[after a Zoom drag and a turn of the ball](#after-a-zoom-drag-and-a-turn-of-the-ball), "
        "which shows where `sceneOffset` and `viewRotation` enter the model-view matrix.",
        "",
    ]
    page += walkthrough(
        "At rest",
        "A frame from a viewer left alone since it started (not its first frame: the first "
        "draws the marker and the axes before any material has set a specular).",
        rest_steps, rest_pictures)
    page += walkthrough(
        "After a Zoom drag and a turn of the ball",
        f"The Zoom control dragged {zoom} pixels down, which brings the scene nearer (the frame "
        "translates by minus `sceneOffset[2]`), then the ball pressed at "
        f"{offset(bx0, by0)} from its centre and moved by {offset(bx1 - bx0, by1 - by0)} in one "
        "pointer move, and held still before the release so that it does not spin on. Calls "
        f"that differ from the frame at rest: {changed_calls(rest_steps, moved_steps)}.",
        moved_steps, moved_pictures)
    with open(os.path.join(out, "frame.md"), "w") as page_file:
        page_file.write("\n".join(page).rstrip("\n") + "\n")


def offset(dx, dy):
    """A pointer offset in screen terms: x to the right, y downwards."""
    return f"({dx}, {dy}) pixels"


if __name__ == "__main__":
    main()
