// The frame page: the viewer recorded under apitrace at rest and after a Zoom drag and a turn
// of the ball; of each recording the last frame, which must equal the one before it, step by
// step with the back buffer after each step as `apitrace replay` snapshots it. The calls
// between a pair of frame_markers.cpp's marks belong to that GLU or GLUT call.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <optional>
#include <regex>

#include "e2e.h"
#include "page_text.h"
#include "viewer_capture.h"
#include "viewer_windows.h"

namespace pages {

namespace {

using e2e::str;
using Lines = std::vector<std::string>;

// Pixels down the Zoom control; the ball pressed at an offset from its centre, moved to another.
constexpr int zoomPixels = 150;
constexpr int ballFrom[2] = {-12, 0}, ballTo[2] = {8, 10};

struct Call {
  long number;  // 0 for a marked GLU or GLUT call, which the calls it makes follow one deeper
  size_t depth;  // 0 for the display callback's own calls
  std::string name, args;
};
using Calls = std::vector<Call>;

struct Frame {
  int viewport[4];
  Calls calls;
};

bool startsWith(const std::string &text, const std::string &start) { return text.rfind(start, 0) == 0; }

// A line "NUMBER NAME(ARGS)", maybe followed by " = RESULT"; the dump's other lines are no calls.
std::optional<Call> parsedCall(const std::string &line) {
  const size_t space = line.find(' '), open = line.find('('), close = line.rfind(')');
  if (!std::isdigit(static_cast<unsigned char>(line[0])) || close == std::string::npos || close < open || space > open)
    return std::nullopt;
  return Call{std::stol(line), 0, line.substr(space + 1, open - space - 1), line.substr(open + 1, close - open - 1)};
}

// The text of one of frame_markers.cpp's marks, or "" for any other call.
std::string markText(const Call &call) {
  if (call.name != "glStringMarkerGREMEDY") return "";
  const size_t quote = call.args.find('"');
  return quote == std::string::npos ? "" : call.args.substr(quote + 1, call.args.size() - quote - 2);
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
    const size_t paren = mark.find('(');
    if (startsWith(mark, "call display(")) {
      frame = {};
      std::sscanf(mark.c_str(), "call display(viewport = %d %d %d %d)", &frame.viewport[0], &frame.viewport[1],
                  &frame.viewport[2], &frame.viewport[3]);
      open = {"display"};
    } else if (open.empty()) {
      continue;
    } else if (startsWith(mark, "call ")) {
      const std::string name = mark.substr(5, paren - 5), args = mark.substr(paren + 1, mark.size() - paren - 2);
      frame.calls.push_back({0, open.size() - 1, name, args});
      open.push_back(frame.calls.back().name);
    } else if (mark == "return " + open.back()) {
      open.pop_back();
      if (open.empty()) found.push_back(frame);
    } else if (startsWith(mark, "return ") || startsWith(call->name, "glXMake")) {
      open.clear();  // unbalanced marks, or another context made current: not one frame
    } else {
      call->depth = open.size() - 1;
      frame.calls.push_back(*call);
    }
  }
  return found;
}

Lines dump(const std::string &trace) {
  e2e::Process apitrace({"apitrace", "dump", "--color=never", "--multiline=no", trace});
  if (apitrace.waitExit(e2e::Millis(600000)) != 0) fail("apitrace could not dump " + trace);
  return apitrace.lines();
}

// A number rounded to 4 decimals, trailing zeros dropped.
std::string fourDecimals(double value) {
  char printed[64];
  std::snprintf(printed, sizeof printed, "%.4f", value);
  std::string text = printed;
  text.erase(text.find_last_not_of('0') + 1);
  if (text.back() == '.') text.pop_back();
  return text == "-0" ? "0" : text;
}

// Numbers of more than 4 decimals rounded to 4, so as not to hang on a float's last bits;
// shorter ones left as recorded (-0 included). A number follows no letter, digit, _ or point.
std::string rounded(const std::string &args) {
  static const std::regex longNumber(R"((?:^|[^\w.])(-?\d+(?:\.\d+)?e[-+]?\d+|-?\d+\.\d{5,}))");
  std::string out;
  auto last = args.begin();
  for (std::sregex_iterator match(args.begin(), args.end(), longNumber), end; match != end; ++match) {
    out.append(last, (*match)[1].first) += fourDecimals(std::stod((*match)[1]));
    last = (*match)[1].second;
  }
  return out.append(last, args.end());
}

std::string joined(const Lines &parts, const std::string &separator) {
  std::string out;
  for (const std::string &part : parts) out += (out.empty() ? "" : separator) + part;
  return out;
}

// GLX's displays, drawables and contexts are X ids and pointers, different on every run: only
// their names are shown.
std::string callText(const Call &call) {
  static const std::regex value(" = [^,]*");
  const bool glx = startsWith(call.name, "glX");
  return call.name + "(" + (glx ? std::regex_replace(call.args, value, "") : rounded(call.args)) + ")";
}

// A run of glBegin ... glEnd blocks: how many of each mode and of each call inside.
std::string primitives(Calls::const_iterator begin, Calls::const_iterator end) {
  std::map<std::string, int> blocks, inside;
  for (auto call = begin; call != end; ++call)
    if (call->name != "glEnd") ++(call->name == "glBegin" ? blocks[call->args] : inside[call->name]);
  Lines blockTexts, insideTexts;
  int total = 0;
  for (const auto &[mode, n] : blocks) blockTexts.push_back(str(n) + " × glBegin(" + mode + ") … glEnd()");
  for (const auto &[name, n] : inside) {
    insideTexts.push_back(str(n) + " " + name);
    total += n;
  }
  return joined(blockTexts, ", ") + ": " + str(total) + " vertex-level calls (" + joined(insideTexts, ", ") + ")";
}

// A line per call, what a marked call makes indented beneath it; back-to-back blocks in one line.
Lines listing(const Calls &calls) {
  Lines lines;
  for (auto call = calls.begin(); call != calls.end();) {
    auto next = call + 1;
    const bool block = call->name == "glBegin";
    while (block && next != calls.end() && next->depth == call->depth &&
           ((next - 1)->name != "glEnd" || next->name == "glBegin"))
      ++next;
    lines.push_back(std::string(4 * call->depth, ' ') + (block ? primitives(call, next) : callText(*call)));
    call = next;
  }
  return lines;
}

// Each step begins at the first of the display's own calls after the previous step's beginning
// with this name and arguments holding this part; a frame that does not fit fails rather than
// mislabel calls.
struct StepKind {
  const char *key, *title, *name, *argsPart;

  bool beginsAt(const Call &call) const {
    return call.depth == 0 && (*name == '\0' || call.name == name) && call.args.find(argsPart) != std::string::npos;
  }
};
constexpr StepKind stepKinds[] = {
    {"clear", "Clear", "", ""},
    {"projection", "Projection", "glMatrixMode", "GL_PROJECTION"},
    {"model-view", "Model-view: eye distance, Zoom offset, tilt, turn, the ball's rotation",
     "glMatrixMode", "GL_MODELVIEW"},
    {"colour-material", "Colour material", "glColorMaterial", ""},
    {"light-position", "Light position", "glLightfv", "GL_POSITION"},
    {"marker", "Marker", "glColor3fv", ""},
    {"axes", "The three axes", "glColor3fv", ""},
    {"material", "Material", "glDisable", "GL_COLOR_MATERIAL"},
    {"textured-cones", "The two textured cones", "glPushMatrix", ""},
    {"swap", "Swap", "gluDeleteQuadric", ""},
};

// What each call of the model-view step puts into the matrix, in order.
constexpr std::pair<const char *, const char *> modelViewFactors[] = {
    {"glTranslated", "eye distance"},
    {"glTranslatef", "Zoom offset: (sceneOffset[0], sceneOffset[1], -sceneOffset[2])"},
    {"glRotated", "tilt"},
    {"glRotated", "turn"},
    {"glMultMatrixf", "the ball's rotation: viewRotation, column by column"},
};

struct Step {
  const StepKind *kind;
  Calls calls;

  bool is(const char *key) const { return std::string(kind->key) == key; }

  // The listing; in the model-view step a comment above each factor's call names it.
  Lines lines() const {
    if (!is("model-view")) return listing(calls);
    Lines out;
    size_t factor = 0;
    for (const Call &call : calls) {
      if (call.number == 0) fail("the model-view step holds more than plain GL calls");
      if (factor < std::size(modelViewFactors) && call.name == modelViewFactors[factor].first)
        out.push_back(std::string("// ") + modelViewFactors[factor++].second);
      out.push_back(callText(call));
    }
    if (factor < std::size(modelViewFactors)) fail("the model-view step lacks a factor");
    return out;
  }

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

std::vector<Step> steps(const Calls &calls) {
  std::vector<size_t> starts;
  for (const StepKind &kind : stepKinds) {
    size_t at = starts.empty() ? 0 : starts.back() + 1;
    while (at < calls.size() && !kind.beginsAt(calls[at])) ++at;
    if (at >= calls.size()) fail(std::string("the frame has no step '") + kind.key + "'");
    starts.push_back(at);
  }
  starts.push_back(calls.size());
  std::vector<Step> found;
  for (size_t k = 0; k < std::size(stepKinds); ++k)
    found.push_back({&stepKinds[k], Calls(calls.begin() + starts[k], calls.begin() + starts[k + 1])});
  return found;
}

// The last frame, which must equal the one before it (the scene had settled) and so is not the
// first (which lacks later frames' specular).
Frame settledFrame(const std::string &trace) {
  const std::vector<Frame> found = frames(dump(trace));
  if (found.size() < 2) fail(trace + " holds fewer than two frames of the main window");
  if (listing(found[found.size() - 2].calls) != listing(found.back().calls))
    fail("the last two frames of " + trace + " differ: the scene had not settled");
  return found.back();
}

// One picture per step, PREFIX-NN-KEY.png, cropped to the frame's viewport; their names.
Lines takePictures(const std::string &trace, const Frame &frame, const std::vector<Step> &steps,
                   const std::string &folder, const std::string &prefix) {
  Lines calls, names;
  for (const Step &step : steps) calls.push_back(str(step.pictureCall()));
  std::fprintf(stderr, "page-maker: replaying %s for its %zu pictures\n", trace.c_str(), steps.size());
  const std::string snapshots = folder + "/." + prefix + "-snapshot-";
  run("apitrace replay --snapshot-force-backbuffer -S " + joined(calls, ",") + " -s '" + snapshots +
      "' '" + trace + "' >'" + trace + ".replay.log' 2>&1");
  // GL counts rows from the bottom, as the gravity does. Full colour (some 25 KiB), no metadata:
  // the same bytes on every run.
  const int *v = frame.viewport;
  const std::string crop = "' -gravity SouthWest -crop " + str(v[2]) + "x" + str(v[3]) + "+" + str(v[0]) + "+" +
                           str(v[1]) + " +repage -strip -define png:exclude-chunks=date,time '";
  for (const Step &step : steps) {
    char snapshot[32], name[64];
    std::snprintf(snapshot, sizeof snapshot, "%010ld.png", step.pictureCall());
    std::snprintf(name, sizeof name, "%s-%02zu-%s.png", prefix.c_str(), names.size() + 1, step.kind->key);
    run("convert '" + snapshots + snapshot + crop + folder + "/" + name + "'");
    std::remove((snapshots + snapshot).c_str());
    names.push_back(name);
  }
  return names;
}

std::string walkthrough(const PageText &text, const std::vector<Step> &steps, const Lines &pictures) {
  std::string out;
  for (size_t k = 0; k < steps.size(); ++k) {
    std::string about = text(steps[k].kind->key);
    about.pop_back();
    out += text("step", {{"number", str(k + 1)}, {"title", steps[k].kind->title},
                         {"about", about}, {"listing", joined(steps[k].lines(), "\n")},
                         {"picture", pictures[k]}});
  }
  return out;
}

// The moved frame's calls that differ from the frame at rest, by step.
std::string changedCalls(const std::vector<Step> &rest, const std::vector<Step> &moved) {
  Lines changes;
  for (size_t k = 0; k < rest.size(); ++k) {
    const Lines atRest = listing(rest[k].calls);
    Lines differing;
    for (const std::string &line : listing(moved[k].calls)) {
      const size_t name = line.find_first_not_of(' ');
      if (std::find(atRest.begin(), atRest.end(), line) == atRest.end())
        differing.push_back(line.substr(name, line.find('(') - name));
    }
    if (!differing.empty()) changes.push_back(rest[k].kind->key + (" (" + joined(differing, ", ") + ")"));
  }
  return changes.empty() ? "none" : joined(changes, "; ");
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
    static e2e::Clock::time_point since = e2e::Clock::now();  // of the start, the viewer found, the drags
    const e2e::Clock::time_point now = e2e::Clock::now();
    if (!viewer) {
      viewer = e2e::waitForViewer(viewerTitle, e2e::Millis(0));
      if (viewer) since = now;
      else if (now - since > e2e::Millis(30000)) fail("the panel did not show its two controls within 30 s");
    } else if (drags && drags->running()) {
      since = now;
    } else if (now - since < e2e::Millis(500)) {
    } else if (moved && !drags) {
      const int bx = viewer->ballX(), by = viewer->ballY(), zx = viewer->zoomX(), zy = viewer->zoomY();
      drags = std::make_unique<e2e::Process>(Lines{
          "xdotool", "mousemove", str(zx), str(zy), "mousedown", "1", "mousemove", str(zx), str(zy + zoomPixels),
          "sleep", "0.3", "mouseup", "1", "mousemove", str(bx + ballFrom[0]), str(by + ballFrom[1]), "mousedown",
          "1", "mousemove", str(bx + ballTo[0]), str(by + ballTo[1]), "sleep", "0.4", "mouseup", "1"});
    } else {
      if (drags && drags->waitExit(e2e::Millis(0)) != 0) fail("xdotool could not make the drags");
      std::exit(0);
    }
  });
}

void makeFramePage(const std::string &out, const std::string &self) {
  const PageText text("frame");
  const std::string kinds[2] = {"rest", "moved"}, whats[2] = {"at rest", "after a Zoom drag and a turn of the ball"};
  Frame frames[2];
  std::vector<Step> steps[2];
  Lines pictures[2];
  run("mkdir -p '" + out + "/frame'");
  for (int k = 0; k < 2; ++k) {
    const std::string trace = out + "/" + kinds[k] + ".trace";
    std::fprintf(stderr, "page-maker: recording %d of 2: the viewer %s\n", k + 1, whats[k].c_str());
    run("apitrace trace -o '" + trace + "' '" + self + "' record " + kinds[k] + " >'" + trace + ".log' 2>&1");
    frames[k] = settledFrame(trace);
    steps[k] = pages::steps(frames[k].calls);
    pictures[k] = takePictures(trace, frames[k], steps[k], out + "/frame", kinds[k]);
  }
  // The README's picture: the frame at rest after the steps that draw, side by side.
  std::string strip;
  for (size_t k = 0; k < steps[0].size(); ++k)
    if (steps[0][k].is("marker") || steps[0][k].is("axes") || steps[0][k].is("textured-cones"))
      strip += " '" + out + "/frame/" + pictures[0][k] + "'";
  run("montage" + strip + " -tile 3x1 -geometry 250x210+2+0 -background white -strip"
      " -define png:exclude-chunks=date,time '" + out + "/frame/steps.png'");
  const int *v = frames[0].viewport;
  writePage(out + "/frame.md",
            text("page", {{"width", str(v[2])}, {"height", str(v[3])}, {"x", str(v[0])}, {"y", str(v[1])}}) +
                text("rest") + walkthrough(text, steps[0], pictures[0]) +
                text("moved", {{"zoom", str(zoomPixels)},
                               {"press", offset(ballFrom[0], ballFrom[1])},
                               {"move", offset(ballTo[0] - ballFrom[0], ballTo[1] - ballFrom[1])},
                               {"changed", changedCalls(steps[0], steps[1])}}) +
                walkthrough(text, steps[1], pictures[1]));
}

}  // namespace pages
