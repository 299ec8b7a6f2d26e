"""One frame of the main window, read from an `apitrace dump` of the viewer, grouped into
the frame's steps.

The trace holds GL and GLX calls only; pages/frame/frame_markers.c adds string markers around the
GLU and GLUT calls and around the main window's display callback ("call NAME(ARGS)" before,
"return NAME" after). Calls between a pair of markers belong to that GLU or GLUT call and are
shown indented under it; the vertex-level calls between glBegin and glEnd are counted, not
listed. Only the main window's display callback is marked, so the panel's context, which
draws between frames, never enters a frame.
"""
import re

CALL_LINE = re.compile(r"^(\d+) (\w+)\((.*)\)(?: = (.*))?$")
MARKER = "glStringMarkerGREMEDY"
MARKER_TEXT = re.compile(r'string = "(.*)"\)?$')
NUMBER = re.compile(r"(?<![\w.])-?\d+\.\d+(?:e[-+]?\d+)?|(?<![\w.])-?\d+e[-+]?\d+")


class Call:
    def __init__(self, number, name, args):
        self.number, self.name, self.args = number, name, args
        self.inner = []  # calls made inside a marked GLU or GLUT call

    def last_gl_number(self):
        """The number of the last GL call this call makes or is (marked calls may make none)."""
        numbers = [c.last_gl_number() for c in self.inner] + ([self.number] if self.number else [])
        numbers = [n for n in numbers if n]
        return max(numbers) if numbers else None


def read_calls(dump_lines):
    """(number, name, args) of every call in the dump, markers' args replaced by their text."""
    for line in dump_lines:
        match = CALL_LINE.match(line.rstrip("\n"))
        if not match:
            continue
        number, name, args = int(match.group(1)), match.group(2), match.group(3)
        if name == MARKER:
            text = MARKER_TEXT.search(args)
            yield number, MARKER, text.group(1) if text else ""
        else:
            yield number, name, args


class Frame:
    def __init__(self, viewport):
        self.viewport = viewport  # x, y, width, height, as GL gives them
        self.calls = []           # the top-level calls, in order


def last_frames(dump_lines, count):
    """The last `count` complete frames of the main window (fewer if the trace has fewer),
    and how many frames the trace holds. Only the lines from a few frames before the end are
    parsed: a second of the viewer's drawing is a million of them."""
    begins = [i for i, line in enumerate(dump_lines) if 'string = "viewport ' in line]
    found = frames(dump_lines[begins[-count - 1] if len(begins) > count else 0:])
    return found[-count:], len(begins)


def frames(dump_lines):
    """Every complete frame of the main window in the dump."""
    found, stack, viewport = [], None, None
    for number, name, args in read_calls(dump_lines):
        if name == MARKER and args.startswith("viewport "):
            viewport = tuple(int(v) for v in args.split()[1:])
            continue
        if name == MARKER and args == "call display()":
            stack = [Call(None, "display", "")] if viewport else None
            continue
        if stack is None:
            continue
        if name == MARKER and args == "return display":
            if len(stack) == 1:
                frame = Frame(viewport)
                frame.calls = stack[0].inner
                found.append(frame)
            stack, viewport = None, None
        elif name == MARKER and args.startswith("call "):
            text = args[len("call "):]
            call = Call(None, text[:text.index("(")], text[text.index("(") + 1:-1])
            stack[-1].inner.append(call)
            stack.append(call)
        elif name == MARKER and args.startswith("return "):
            if len(stack) > 1 and stack[-1].name == args[len("return "):]:
                stack.pop()
            else:
                stack = None  # unbalanced markers: not a frame to show
        elif name.startswith("glXMakeCurrent") or name.startswith("glXMakeContextCurrent"):
            stack = None  # another context inside the display callback: not one frame
        else:
            stack[-1].inner.append(Call(number, name, args))
    return found


def rounded(args):
    """Arguments with more than 4 decimals rounded to 4, so that the listing does not hang on
    the last bits of a float; shorter values are left exactly as recorded (-0 included)."""
    def round_number(match):
        text = match.group(0)
        if "e" not in text and len(text.split(".")[1]) <= 4:
            return text
        value = f"{float(text):.4f}".rstrip("0").rstrip(".")
        return "0" if value == "-0" else value
    return NUMBER.sub(round_number, args)


def call_text(call):
    if call.name.startswith("glX"):
        # Displays, drawables and contexts are X ids and pointers: different on every run.
        names = [arg.split(" = ")[0] for arg in call.args.split(", ") if arg]
        return f"{call.name}({', '.join(names)})"
    return f"{call.name}({rounded(call.args)})"


def summary_of_primitives(run):
    """One line for a run of glBegin ... glEnd blocks: how many of each, and the counts of
    the vertex-level calls inside them."""
    begins, counts, order = {}, {}, []
    for call in run:
        if call.name == "glBegin":
            begins[call.args] = begins.get(call.args, 0) + 1
        elif call.name != "glEnd":
            if call.name not in counts:
                order.append(call.name)
            counts[call.name] = counts.get(call.name, 0) + 1
    blocks = ", ".join(f"{n} × glBegin({args}) … glEnd()" for args, n in begins.items())
    inside = ", ".join(f"{counts[name]} {name}" for name in order)
    total = sum(counts.values())
    return f"{blocks}: {total} vertex-level calls ({inside})" if inside else blocks


def listing_lines(calls, indent=""):
    """The lines of a list of calls: GL calls one a line, marked calls with what they make
    indented beneath them, runs of glBegin ... glEnd summarised."""
    lines, run, inside = [], [], False
    for call in calls:
        # Back-to-back glBegin ... glEnd blocks make one run and one line.
        if inside or call.name == "glBegin":
            run.append(call)
            inside = call.name != "glEnd"
            continue
        if run:
            lines.append(indent + summary_of_primitives(run))
            run = []
        if call.number is None:
            lines.append(indent + f"{call.name}({call.args})")
            lines.extend(listing_lines(call.inner, indent + "    "))
        else:
            lines.append(indent + call_text(call))
    if run:
        lines.append(indent + summary_of_primitives(run))
    return lines


def starts(name, args_part=""):
    return lambda call: call.name == name and args_part in call.args


# The frame's steps in order: each begins at the first call after the previous step's
# beginning that `begins` accepts. A frame that does not fit fails loudly rather than
# showing calls under the wrong step.
STEPS = [
    ("clear", "Clear", lambda call: True),
    ("projection", "Projection", starts("glMatrixMode", "GL_PROJECTION")),
    ("model-view", "Model-view: eye distance, Zoom offset, tilt, turn, the ball's rotation",
     starts("glMatrixMode", "GL_MODELVIEW")),
    ("colour-material", "Colour material", starts("glColorMaterial")),
    ("light-position", "Light position", starts("glLightfv", "GL_POSITION")),
    ("marker", "Marker", starts("glColor3fv")),
    ("axes", "The three axes", starts("glColor3fv")),
    ("material", "Material", starts("glDisable", "GL_COLOR_MATERIAL")),
    ("textured-cones", "The two textured cones", starts("glPushMatrix")),
    ("swap", "Swap", starts("gluDeleteQuadric")),
]

# What each call of the model-view step puts into the matrix, in the order the frame makes them.
MODEL_VIEW_FACTORS = [
    ("glTranslated", "eye distance"),
    ("glTranslatef", "Zoom offset: (sceneOffset[0], sceneOffset[1], -sceneOffset[2])"),
    ("glRotated", "tilt"),
    ("glRotated", "turn"),
    ("glMultMatrixf", "the ball's rotation: viewRotation, column by column"),
]


class Step:
    def __init__(self, key, title, calls):
        self.key, self.title, self.calls = key, title, calls

    def listing(self, labelled=True):
        """The step's lines; in the model-view step each factor's call says which it is."""
        lines = listing_lines(self.calls)
        if labelled and self.key == "model-view":
            lines = label_factors(self.calls, lines)
        return lines

    def picture_call(self):
        """The call after which the step's picture is taken: its last GL call. The swap's is
        glXSwapBuffers, which apitrace snapshots before it presents the frame."""
        if self.key == "swap":
            for call in self.calls:
                for inner in call.inner:
                    if inner.name == "glXSwapBuffers":
                        return inner.number
        numbers = [c.last_gl_number() for c in self.calls if c.last_gl_number()]
        if not numbers:
            raise ValueError(f"step {self.key} makes no GL call")
        return max(numbers)


def label_factors(calls, lines):
    """A comment above each of the model-view step's factors saying which factor it is."""
    if len(lines) != len(calls) or any(call.number is None for call in calls):
        raise ValueError("the model-view step holds more than plain GL calls")
    labelled, factors = [], list(MODEL_VIEW_FACTORS)
    for call, line in zip(calls, lines):
        if factors and call.name == factors[0][0]:
            labelled.append(f"// {factors.pop(0)[1]}")
        labelled.append(line)
    if factors:
        raise ValueError(f"model-view step lacks {[f[0] for f in factors]}")
    return labelled


def steps(frame):
    frame = frame.calls
    found, position = [], 0
    for index, (key, title, begins) in enumerate(STEPS):
        start = next((i for i in range(position + (1 if index else 0), len(frame))
                      if begins(frame[i])), None)
        if start is None:
            raise ValueError(f"the frame has no step '{key}'")
        if found:
            found[-1].calls = frame[position:start]
        found.append(Step(key, title, []))
        position = start
    found[-1].calls = frame[position:]
    return found
