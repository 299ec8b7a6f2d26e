// The frame page: the viewer recorded under apitrace at rest and after a Zoom drag and a turn
// of the ball; of each recording the last frame, which must equal the one before it, step by
// step with the back buffer after each step as `apitrace replay` snapshots it. The calls
// between a pair of frame_markers.cpp's marks belong to that GLU or GLUT call.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <optional>

#include "e2e.h"
#include "page_text.h"
#include "viewer_capture.h"
#include "viewer_windows.h"

namespace pages {

namespace {

using e2e::str;
using Lines = std::vector<std::string>;
using Labels =
    std::vector<std::pair<std::string, std::string>>;  // a call's name, the comment above it

// Pixels down the Zoom control; the ball pressed at an offset from its centre, moved to another.
constexpr int zoomPixels = 150;
constexpr int ballFrom[2] = {-12, 0}, ballTo[2] = {8, 10};

struct Call {
  long number;   // 0 for a marked GLU or GLUT call, which the calls it makes follow one deeper
  size_t depth;  // 0 for the display callback's own calls
  std::string name, args;
};
using Calls = std::vector<Call>;

// Each step begins at the first of the display's own calls after the previous step's beginning
// with this name and arguments holding this part; a frame that does not fit fails rather than
// mislabel calls.
struct StepKind {
  const char *key, *title, *name, *argsPart;
  Labels labels = {};  // for the display's own calls, each in turn

  bool beginsAt(const Call &call) const {
    return call.depth == 0 && (*name == '\0' || call.name == name) &&
           call.args.find(argsPart) != std::string::npos;
  }
};
const StepKind stepKinds[] = {
    {"clear", "Clear", "", ""},
    {"projection", "Projection", "glMatrixMode", "GL_PROJECTION"},
    {"model-view",
     "Model-view: eye distance, Zoom offset, tilt, turn, the ball's rotation",
     "glMatrixMode",
     "GL_MODELVIEW",
     {{"glTranslated", "eye distance"},
      {"glTranslatef", "Zoom offset: (sceneOffset[0], sceneOffset[1], -sceneOffset[2])"},
      {"glRotated", "tilt"},
      {"glRotated", "turn"},
      {"glMultMatrixf", "the ball's rotation: viewRotation, column by column"}}},
    {"colour-material", "Colour material", "glColorMaterial", ""},
    {"light-position", "Light position", "glLightfv", "GL_POSITION"},
    {"marker", "Marker", "glColor3fv", ""},
    {"axes", "The three axes", "glColor3fv", ""},
    {"material", "Material", "glDisable", "GL_COLOR_MATERIAL"},
    {"textured-cones", "The two textured cones", "glPushMatrix", ""},
    {"swap", "Swap", "gluDeleteQuadric", ""},
};

struct Step {
  const StepKind *kind;
  Calls calls;
  std::string picture;  // its file's name, once taken

  bool is(const char *key) const { return std::string(kind->key) == key; }

  // Its last GL call; a swap's glXSwapBuffers, which apitrace snapshots before presenting.
  long pictureCall() const {
    long last = 0;
    for (const Call &call : calls) {
      if (call.name == "glXSwapBuffers") return call.number;
      last = std::max(last, call.number);
    }
    if (last == 0) fail(std::string("step ") + kind->key + " makes no GL call");
    return last;
  }
};

struct Frame {
  int viewport[4];
  Calls calls;
  std::vector<Step> steps;
};

bool startsWith(const std::string &text, const std::string &start) {
  return text.rfind(start, 0) == 0;
}

// A line "NUMBER NAME(ARGS)", maybe followed by " = RESULT"; the dump's other lines are no calls.
std::optional<Call> parsedCall(const std::string &line) {
  const size_t space = line.find(' '), open = line.find('('), close = line.rfind(')');
  if (!std::isdigit(static_cast<unsigned char>(line[0])) || close == std::string::npos ||
      close < open || space > open)
    return std::nullopt;
  return Call{std::stol(line), 0, line.substr(space + 1, open - space - 1),
              line.substr(open + 1, close - open - 1)};
}

// The TEXT of a mark, whose arguments are: len = N, string = "TEXT"; "" for other calls.
std::string markText(const Call &call) {
  const size_t quote = call.args.find('"');
  if (call.name != "glStringMarkerGREMEDY" || quote == std::string::npos) return "";
  return call.args.substr(quote + 1, call.args.size() - quote - 2);
}

// The complete frames of the main window, each between "call display(viewport = X Y W H)" and
// "return display".
std::vector<Frame> frames(const Lines &dump) {
  std::vector<Frame> found;
  Frame frame;
  Lines open;  // the marked calls the next call is inside; empty: outside a frame
  for (const std::string &line : dump) {
    std::optional<Call> call = parsedCall(line);
    if (!call) continue;
    const std::string mark = markText(*call);
    if (startsWith(mark, "call display(")) {
      frame = {};
      int *v = frame.viewport;
      std::sscanf(mark.c_str(), "call display(viewport = %d %d %d %d)", &v[0], &v[1], &v[2], &v[3]);
      open = {"display"};
    } else if (open.empty()) {
      continue;
    } else if (mark == "return " + open.back()) {
      open.pop_back();
      if (open.empty()) found.push_back(frame);
    } else if (startsWith(mark, "return ") || startsWith(call->name, "glXMake")) {
      open.clear();  // unbalanced marks, or another context made current: not one frame
    } else {
      if (!mark.empty()) call = parsedCall("0 " + mark.substr(5));  // "call NAME(ARGS)"
      if (!call) fail("a mark neither calls nor returns: " + mark);
      call->depth = open.size() - 1;
      frame.calls.push_back(*call);
      if (!mark.empty()) open.push_back(call->name);
    }
  }
  return found;
}

// The character at `i`, '\0' past the end.
char charAt(const std::string &text, size_t i) { return i < text.size() ? text[i] : '\0'; }

bool isDigit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }

size_t digitsAt(const std::string &text, size_t at) {
  size_t end = at;
  while (isDigit(charAt(text, end))) ++end;
  return end - at;
}

// The length of a long number at `at`: -D[.D]e[-+]D or -D.DDDDD..., the minus optional; else 0.
size_t longNumberAt(const std::string &text, size_t at) {
  size_t end = at + (charAt(text, at) == '-');
  const size_t whole = digitsAt(text, end);
  if (whole == 0) return 0;
  end += whole;
  const size_t decimals = charAt(text, end) == '.' ? digitsAt(text, end + 1) : 0;
  size_t exponent = end + (decimals > 0 ? decimals + 1 : 0);
  if (charAt(text, exponent) == 'e') {
    const char sign = charAt(text, ++exponent);
    exponent += sign == '-' || sign == '+';
    if (const size_t digits = digitsAt(text, exponent)) return exponent + digits - at;
  }
  return decimals >= 5 ? end + 1 + decimals - at : 0;
}

// Numbers of more than 4 decimals rounded to 4, so as not to hang on a float's last bits;
// shorter ones left as recorded (-0 included). A number follows no letter, digit, _ or point.
std::string rounded(const std::string &args) {
  const auto follows = [&args](size_t at) {
    const char c = args[at - 1];
    return !isDigit(c) && !std::isalpha(static_cast<unsigned char>(c)) && c != '_' && c != '.';
  };
  std::string out;
  size_t last = 0;
  for (size_t at = 0; at < args.size(); ++at) {
    const size_t length = (at == 0 || (at > last && follows(at))) ? longNumberAt(args, at) : 0;
    if (length == 0) continue;
    // + 0.0 turns a -0 into 0
    out.append(args, last, at - last) +=
        printed("%.15g", std::round(std::stod(args.substr(at, length)) * 1e4) / 1e4 + 0.0);
    last = at + length;
    at = last - 1;
  }
  return out.append(args, last);
}

std::string joined(const Lines &parts, const std::string &separator) {
  std::string out;
  for (const std::string &part : parts) out += (out.empty() ? "" : separator) + part;
  return out;
}

// GLX's displays, drawables and contexts are X ids and pointers, different on every run: only
// their names are shown: each " = VALUE" up to the next comma goes.
std::string namesOnly(const std::string &args) {
  std::string out;
  for (size_t at = 0; at != std::string::npos;) {
    const size_t equals = args.find(" = ", at);
    out.append(args, at, equals == std::string::npos ? std::string::npos : equals - at);
    at = equals == std::string::npos ? equals : args.find(',', equals);
  }
  return out;
}

std::string callText(const Call &call) {
  const bool glx = startsWith(call.name, "glX");
  return call.name + "(" + (glx ? namesOnly(call.args) : rounded(call.args)) + ")";
}

// A run of glBegin ... glEnd blocks: how many of each mode and of each call inside.
std::string primitives(Calls::const_iterator begin, Calls::const_iterator end) {
  std::map<std::string, int> blocks, inside;
  for (auto call = begin; call != end; ++call)
    if (call->name != "glEnd")
      ++(call->name == "glBegin" ? blocks[call->args] : inside[call->name]);
  Lines blockTexts, insideTexts;
  for (const auto &[mode, n] : blocks)
    blockTexts.push_back(str(n) + " × glBegin(" + mode + ") … glEnd()");
  for (const auto &[name, n] : inside) insideTexts.push_back(str(n) + " " + name);
  const long total = std::count_if(
      begin, end, [](const Call &c) { return c.name != "glBegin" && c.name != "glEnd"; });
  return joined(blockTexts, ", ") + ": " + str(total) + " vertex-level calls (" +
         joined(insideTexts, ", ") + ")";
}

// A line per call, what a marked call makes indented beneath it, back-to-back blocks in one
// line; each label's comment above its call, which must come.
Lines listing(const Calls &calls, const Labels &labels = {}) {
  Lines lines;
  size_t label = 0;
  for (auto call = calls.begin(); call != calls.end();) {
    auto next = call + 1;
    const bool block = call->name == "glBegin";
    while (block && next != calls.end() && next->depth == call->depth &&
           ((next - 1)->name != "glEnd" || next->name == "glBegin"))
      ++next;
    if (label < labels.size() && call->depth == 0 && call->name == labels[label].first)
      lines.push_back("// " + labels[label++].second);
    lines.push_back(std::string(4 * call->depth, ' ') +
                    (block ? primitives(call, next) : callText(*call)));
    call = next;
  }
  if (label < labels.size())
    fail("no " + labels[label].first + " for the comment '" + labels[label].second + "'");
  return lines;
}

Lines listing(const Step &step) { return listing(step.calls, step.kind->labels); }

std::vector<Step> steps(const Calls &calls) {
  std::vector<Step> found;
  for (const Call &call : calls) {
    if (found.size() < std::size(stepKinds) && stepKinds[found.size()].beginsAt(call))
      found.push_back({&stepKinds[found.size()], {}, {}});
    found.back().calls.push_back(call);  // the first call begins the first step
  }
  if (found.size() < std::size(stepKinds))
    fail(std::string("the frame has no step '") + stepKinds[found.size()].key + "'");
  return found;
}

// The last frame, which must equal the one before it (the scene had settled) and so is not the
// first (which lacks later frames' specular).
Frame settledFrame(const std::string &trace) {
  e2e::Process dump({"apitrace", "dump", "--color=never", "--multiline=no", trace});
  if (dump.waitExit(e2e::Millis(600000)) != 0) fail("apitrace could not dump " + trace);
  const std::vector<Frame> found = frames(dump.lines());
  if (found.size() < 2) fail(trace + " holds fewer than two frames of the main window");
  if (listing(found[found.size() - 2].calls) != listing(found.back().calls))
    fail("the last two frames of " + trace + " differ: the scene had not settled");
  Frame frame = found.back();
  frame.steps = steps(frame.calls);
  return frame;
}

// One picture per step, PREFIX-NN-KEY.png, cropped to the frame's viewport.
void takePictures(const std::string &trace, Frame &frame, const std::string &folder,
                  const std::string &prefix) {
  Lines calls;
  for (const Step &step : frame.steps) calls.push_back(str(step.pictureCall()));
  std::fprintf(stderr, "page-maker: replaying %s for its %zu pictures\n", trace.c_str(),
               calls.size());
  const std::string snapshots = folder + "/." + prefix + "-snapshot-";
  run("apitrace replay --snapshot-force-backbuffer -S " + joined(calls, ",") + " -s '" + snapshots +
      "' '" + trace + "' >'" + trace + ".replay.log' 2>&1");
  // GL counts rows from the bottom, as the gravity does. Full colour (some 25 KiB), no metadata:
  // the same bytes on every run.
  const int *v = frame.viewport;
  const std::string crop = "' -gravity SouthWest -crop " + str(v[2]) + "x" + str(v[3]) + "+" +
                           str(v[0]) + "+" + str(v[1]) +
                           " +repage -strip -define png:exclude-chunks=date,time '";
  for (size_t k = 0; k < frame.steps.size(); ++k) {
    Step &step = frame.steps[k];
    const std::string snapshot = printed("%010ld.png", step.pictureCall());
    const std::string name = printed("%s-%02zu-%s.png", prefix.c_str(), k + 1, step.kind->key);
    run("convert '" + snapshots + snapshot + crop + folder + "/" + name + "'");
    std::remove((snapshots + snapshot).c_str());
    step.picture = name;
  }
}

std::string walkthrough(const PageText &text, const Frame &frame) {
  std::string out;
  for (size_t k = 0; k < frame.steps.size(); ++k) {
    const Step &step = frame.steps[k];
    std::string about = text(step.kind->key);
    about.pop_back();
    out += text("step", {{"number", str(k + 1)},
                         {"title", step.kind->title},
                         {"about", about},
                         {"listing", joined(listing(step), "\n")},
                         {"picture", step.picture}});
  }
  return out;
}

// The moved frame's calls that differ from the frame at rest, by step.
std::string changedCalls(const Frame &rest, const Frame &moved) {
  Lines changes;
  for (size_t k = 0; k < rest.steps.size(); ++k) {
    const Lines atRest = listing(rest.steps[k]);
    Lines differing;
    for (const std::string &line : listing(moved.steps[k])) {
      const size_t name = line.find_first_not_of(' ');
      if (std::find(atRest.begin(), atRest.end(), line) == atRest.end())
        differing.push_back(line.substr(name, line.find('(') - name));
    }
    if (!differing.empty())
      changes.push_back(rest.steps[k].kind->key + (" (" + joined(differing, ", ") + ")"));
  }
  return changes.empty() ? "none" : joined(changes, "; ");
}

// The viewer recorded under apitrace, its settled frame and the pictures of its steps.
Frame recorded(const std::string &out, const std::string &self, const std::string &kind,
               const std::string &what) {
  const std::string trace = out + "/" + kind + ".trace";
  std::fprintf(stderr, "page-maker: recording %s\n", what.c_str());
  run("apitrace trace -o '" + trace + "' '" + self + "' record " + kind + " >'" + trace +
      ".log' 2>&1");
  Frame frame = settledFrame(trace);
  takePictures(trace, frame, out + "/frame", kind);
  return frame;
}

std::string offset(int dx, int dy) { return "(" + str(dx) + ", " + str(dy) + ") pixels"; }

}  // namespace

// Under apitrace: the viewer at rest, or given the drags, until its frames settle. Each drag is
// one pointer move held far longer before the release than the ball waits to count a pointer
// as still, so that the ball does not spin on and every run gets the same frame.
void recordFrames(bool moved) {
  marking = true;
  runViewer([moved] {
    static std::optional<e2e::ViewerWindows> viewer;
    static std::unique_ptr<e2e::Process> drags;
    static e2e::Clock::time_point since =
        e2e::Clock::now();  // of the start, the viewer found, the drags
    const e2e::Clock::time_point now = e2e::Clock::now();
    if (!viewer) {
      viewer = e2e::waitForViewer(viewerTitle, e2e::Millis(0));
      if (viewer)
        since = now;
      else if (now - since > e2e::Millis(30000))
        fail("the panel did not show its two controls within 30 s");
    } else if (drags && drags->running()) {
      since = now;
    } else if (now - since < e2e::Millis(500)) {
      // frames drawn at rest
    } else if (moved && !drags) {
      const int bx = viewer->ballX(), by = viewer->ballY(), zx = viewer->zoomX(),
                zy = viewer->zoomY();
      drags = std::make_unique<e2e::Process>(Lines{"xdotool",
                                                   "mousemove",
                                                   str(zx),
                                                   str(zy),
                                                   "mousedown",
                                                   "1",
                                                   "mousemove",
                                                   str(zx),
                                                   str(zy + zoomPixels),
                                                   "sleep",
                                                   "0.3",
                                                   "mouseup",
                                                   "1",
                                                   "mousemove",
                                                   str(bx + ballFrom[0]),
                                                   str(by + ballFrom[1]),
                                                   "mousedown",
                                                   "1",
                                                   "mousemove",
                                                   str(bx + ballTo[0]),
                                                   str(by + ballTo[1]),
                                                   "sleep",
                                                   "0.4",
                                                   "mouseup",
                                                   "1"});
    } else {
      if (drags && drags->waitExit(e2e::Millis(0)) != 0) fail("xdotool could not make the drags");
      std::exit(0);
    }
  });
}

void makeFramePage(const std::string &out, const std::string &self) {
  const PageText text("frame");
  run("mkdir -p '" + out + "/frame'");
  const Frame rest = recorded(out, self, "rest", "1 of 2: the viewer at rest");
  const Frame moved =
      recorded(out, self, "moved", "2 of 2: the viewer after a Zoom drag and a turn of the ball");
  // The README's picture: the frame at rest after the steps that draw, side by side.
  std::string strip;
  for (const Step &step : rest.steps)
    if (step.is("marker") || step.is("axes") || step.is("textured-cones"))
      strip += " '" + out + "/frame/" + step.picture + "'";
  run("montage" + strip +
      " -tile 3x1 -geometry 250x210+2+0 -background white -strip"
      " -define png:exclude-chunks=date,time '" +
      out + "/frame/steps.png'");
  const int *v = rest.viewport;
  writePage(
      out + "/frame.md",
      text("page",
           {{"width", str(v[2])}, {"height", str(v[3])}, {"x", str(v[0])}, {"y", str(v[1])}}) +
          text("rest") + walkthrough(text, rest) +
          text("moved", {{"zoom", str(zoomPixels)},
                         {"press", offset(ballFrom[0], ballFrom[1])},
                         {"move", offset(ballTo[0] - ballFrom[0], ballTo[1] - ballFrom[1])},
                         {"changed", changedCalls(rest, moved)}}) +
          walkthrough(text, moved));
}

}  // namespace pages
