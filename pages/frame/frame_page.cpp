// The frame page: the viewer recorded under apitrace at rest and after a Zoom drag and a turn
// of the ball; of each recording the last frame, which must equal the one before it, step by
// step with the back buffer after each step as `apitrace replay` snapshots it. The calls
// between a pair of frame_markers.cpp's marks belong to that GLU or GLUT call.
#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <regex>

#include "e2e.h"
#include "page_text.h"
#include "viewer_capture.h"
#include "viewer_windows.h"

namespace pages {

namespace {

// Pixels down the Zoom control; the ball pressed at an offset from its centre, moved to another.
constexpr int zoomPixels = 150;
constexpr int ballFrom[2] = {-12, 0}, ballTo[2] = {8, 10};

using Lines = std::vector<std::string>;

struct Call {
  long number;  // 0 for a marked GLU or GLUT call, which holds the calls it makes
  std::string name, args;
  std::vector<Call> inner;

  long lastGlNumber() const {
    long last = number;
    for (const Call &call : inner) last = std::max(last, call.lastGlNumber());
    return last;
  }
};

struct Frame {
  std::array<int, 4> viewport;
  std::vector<Call> calls;
};

// The complete frames of the main window from line `from` of the dump.
std::vector<Frame> frames(const Lines &dump, size_t from) {
  static const std::regex callLine(R"(^(\d+) (\w+)\((.*)\)(?: = (.*))?$)");
  static const std::regex markerText(R"x(string = "(.*)"\)?$)x");
  std::vector<Frame> found;
  std::optional<Frame> frame;  // its viewport, once marked
  std::vector<Call *> stack;   // empty: outside a frame
  Call display;
  std::smatch match;
  for (size_t i = from; i < dump.size(); ++i) {
    if (!std::regex_match(dump[i], match, callLine)) continue;
    const std::string name = match[2];
    std::string args = match[3];
    const bool marker = name == "glStringMarkerGREMEDY";
    if (marker) args = std::regex_search(args, match, markerText) ? match[1].str() : "";
    if (marker && args.rfind("viewport ", 0) == 0) {
      frame = Frame{};
      std::sscanf(args.c_str(), "viewport %d %d %d %d", &frame->viewport[0], &frame->viewport[1],
                  &frame->viewport[2], &frame->viewport[3]);
    } else if (marker && args == "call display()") {
      display = {0, "display", "", {}};
      stack.assign(frame ? 1 : 0, &display);
    } else if (stack.empty()) {
      continue;
    } else if (marker && args == "return display") {
      if (stack.size() == 1) found.push_back({frame->viewport, display.inner});
      stack.clear();
      frame.reset();
    } else if (marker && args.rfind("call ", 0) == 0) {
      const size_t open = args.find('(');
      stack.back()->inner.push_back({0, args.substr(5, open - 5), args.substr(open + 1, args.size() - open - 2), {}});
      stack.push_back(&stack.back()->inner.back());
    } else if (marker && args.rfind("return ", 0) == 0) {
      if (stack.size() > 1 && stack.back()->name == args.substr(7)) stack.pop_back();
      else stack.clear();  // unbalanced marks: not a frame to show
    } else if (name.rfind("glXMakeCurrent", 0) == 0 || name.rfind("glXMakeContextCurrent", 0) == 0) {
      stack.clear();  // another context inside the display callback: not one frame
    } else {
      stack.back()->inner.push_back({std::stol(match[1]), name, args, {}});
    }
  }
  return found;
}

// Numbers of more than 4 decimals rounded to 4, so as not to hang on a float's last bits;
// shorter ones left as recorded (-0 included). A number follows no letter, digit, _ or point.
std::string rounded(const std::string &args) {
  static const std::regex number(R"((^|[^\w.])(-?\d+\.\d+(?:e[-+]?\d+)?|-?\d+e[-+]?\d+))");
  std::string out;
  size_t last = 0;
  for (std::sregex_iterator match(args.begin(), args.end(), number), end; match != end; ++match) {
    std::string value = (*match)[2];
    if (value.find('e') != std::string::npos || value.size() - value.find('.') > 5) {
      char printed[64];
      std::snprintf(printed, sizeof printed, "%.4f", std::strtod(value.c_str(), nullptr));
      value = printed;
      value.erase(value.find_last_not_of('0') + 1);
      if (value.back() == '.') value.pop_back();
      if (value == "-0") value = "0";
    }
    out += args.substr(last, match->position(0) - last) + (*match)[1].str() + value;
    last = match->position(0) + match->length(0);
  }
  return out + args.substr(last);
}

std::string joined(const Lines &parts, const std::string &separator) {
  std::string out;
  for (const std::string &part : parts) out += (out.empty() ? "" : separator) + part;
  return out;
}

std::string callText(const Call &call) {
  if (call.name.rfind("glX", 0) != 0) return call.name + "(" + rounded(call.args) + ")";
  // Displays, drawables and contexts are X ids and pointers: different on every run.
  Lines names;
  for (size_t at = 0; at < call.args.size(); at += 2) {
    const size_t end = std::min(call.args.find(", ", at), call.args.size());
    if (end > at) names.push_back(call.args.substr(at, std::min(call.args.find(" = ", at), end) - at));
    at = end;
  }
  return call.name + "(" + joined(names, ", ") + ")";
}

// A run of glBegin ... glEnd blocks: how many of each and of the calls inside, in first order.
std::string primitives(const std::vector<const Call *> &run) {
  std::vector<std::pair<std::string, int>> begins, counts;
  auto count = [](std::vector<std::pair<std::string, int>> &in, const std::string &key) {
    auto found = std::find_if(in.begin(), in.end(), [&](const auto &p) { return p.first == key; });
    if (found == in.end()) in.push_back({key, 1});
    else ++found->second;
  };
  int total = 0;
  for (const Call *call : run) {
    if (call->name == "glBegin") count(begins, call->args);
    else if (call->name != "glEnd") count(counts, call->name), ++total;
  }
  Lines blocks, inside;
  for (const auto &[args, n] : begins) blocks.push_back(std::to_string(n) + " × glBegin(" + args + ") … glEnd()");
  for (const auto &[name, n] : counts) inside.push_back(std::to_string(n) + " " + name);
  if (inside.empty()) return joined(blocks, ", ");
  return joined(blocks, ", ") + ": " + std::to_string(total) + " vertex-level calls (" + joined(inside, ", ") + ")";
}

// Marked calls with what they make indented beneath them; back-to-back blocks in one line.
Lines listing(const std::vector<Call> &calls, const std::string &indent = "") {
  Lines lines;
  std::vector<const Call *> run;
  for (const Call &call : calls) {
    if ((!run.empty() && run.back()->name != "glEnd") || call.name == "glBegin") {
      run.push_back(&call);
      continue;
    }
    if (!run.empty()) lines.push_back(indent + primitives(run)), run.clear();
    if (call.number != 0) {
      lines.push_back(indent + callText(call));
    } else {
      lines.push_back(indent + call.name + "(" + call.args + ")");
      for (const std::string &line : listing(call.inner, indent + "    ")) lines.push_back(line);
    }
  }
  if (!run.empty()) lines.push_back(indent + primitives(run));
  return lines;
}

// Each step begins at the first call after the previous step's beginning with this name and
// arguments holding this part; a frame that does not fit fails rather than mislabel calls.
struct StepKind {
  const char *key, *title, *name, *argsPart;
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
  std::vector<Call> calls;

  bool is(const char *key) const { return std::string(kind->key) == key; }

  // In the model-view step a comment above each factor's call names it.
  Lines lines(bool labelled = true) const {
    if (!labelled || !is("model-view")) return listing(calls);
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

  // Its last GL call; the swap's glXSwapBuffers, which apitrace snapshots before presenting.
  long pictureCall() const {
    long last = 0;
    for (const Call &call : calls) {
      for (const Call &inner : call.inner)
        if (is("swap") && inner.name == "glXSwapBuffers") return inner.number;
      last = std::max(last, call.lastGlNumber());
    }
    if (last == 0) fail(std::string("step ") + kind->key + " makes no GL call");
    return last;
  }
};

std::vector<Step> steps(const Frame &frame) {
  const std::vector<Call> &calls = frame.calls;
  std::vector<Step> found;
  size_t position = 0;
  for (const StepKind &kind : stepKinds) {
    size_t start = position + (found.empty() ? 0 : 1);
    while (start < calls.size() && *kind.name != '\0' &&
           !(calls[start].name == kind.name && calls[start].args.find(kind.argsPart) != std::string::npos))
      ++start;
    if (start >= calls.size()) fail(std::string("the frame has no step '") + kind.key + "'");
    if (!found.empty()) found.back().calls.assign(calls.begin() + position, calls.begin() + start);
    found.push_back({&kind, {}});
    position = start;
  }
  found.back().calls.assign(calls.begin() + position, calls.end());
  return found;
}

Lines dump(const std::string &trace) {
  const std::unique_ptr<FILE, int (*)(FILE *)> pipe(
      popen(("apitrace dump --color=never --multiline=no '" + trace + "'").c_str(), "r"), pclose);
  Lines lines(1);
  for (int c; pipe && (c = std::fgetc(pipe.get())) != EOF;)
    if (c == '\n') lines.emplace_back();
    else lines.back() += static_cast<char>(c);
  return lines;
}

// The last frame, which must equal the one before it (the scene had settled) and is not the
// first (which lacks later frames' specular). A second of drawing is a million lines, so only
// the last few frames are parsed.
Frame settledFrame(const std::string &trace) {
  const Lines lines = dump(trace);
  std::vector<size_t> begins;
  for (size_t i = 0; i < lines.size(); ++i)
    if (lines[i].find("string = \"viewport ") != std::string::npos) begins.push_back(i);
  const std::vector<Frame> found = frames(lines, begins.size() > 2 ? begins[begins.size() - 3] : 0);
  if (begins.size() < 2 || found.size() < 2) fail(trace + " holds fewer than two frames of the main window");
  Lines listings[2];
  for (int k = 0; k < 2; ++k)
    for (const Step &step : steps(found[found.size() - 2 + k]))
      for (const std::string &line : step.lines()) listings[k].push_back(line);
  if (listings[0] != listings[1]) fail("the last two frames of " + trace + " differ: the scene had not settled");
  return found.back();
}

// One picture per step, PREFIX-NN-KEY.png, cropped to the frame's viewport; their names.
Lines takePictures(const std::string &trace, const Frame &frame, const std::vector<Step> &steps,
                   const std::string &folder, const std::string &prefix) {
  Lines calls, names;
  for (const Step &step : steps) calls.push_back(std::to_string(step.pictureCall()));
  std::fprintf(stderr, "page-maker: replaying %s for its %zu pictures\n", trace.c_str(), steps.size());
  const std::string snapshots = folder + "/." + prefix + "-snapshot-";
  run("apitrace replay --snapshot-force-backbuffer -S " + joined(calls, ",") + " -s '" + snapshots +
      "' '" + trace + "' >'" + trace + ".replay.log' 2>&1");
  const int x = frame.viewport[0], y = frame.viewport[1], w = frame.viewport[2], h = frame.viewport[3];
  for (const Step &step : steps) {
    char snapshot[32], name[64];
    std::snprintf(snapshot, sizeof snapshot, "%010ld.png", step.pictureCall());
    std::snprintf(name, sizeof name, "%s-%02zu-%s.png", prefix.c_str(), names.size() + 1, step.kind->key);
    const std::string shot = snapshots + snapshot;
    const auto buffer = e2e::readPng(shot);
    if (!buffer) fail("apitrace replay took no snapshot " + shot);
    // GL counts rows from the bottom. Full colour (some 25 KiB), no metadata: the same bytes.
    run("convert '" + shot + "' -crop " + std::to_string(w) + "x" + std::to_string(h) + "+" +
        std::to_string(x) + "+" + std::to_string(buffer->height - y - h) +
        " +repage -strip -define png:exclude-chunks=date,time '" + folder + "/" + name + "'");
    std::remove(shot.c_str());
    names.push_back(name);
  }
  return names;
}

std::string walkthrough(const PageText &text, const std::vector<Step> &steps, const Lines &pictures) {
  std::string out;
  for (size_t k = 0; k < steps.size(); ++k) {
    std::string about = text(steps[k].kind->key);
    about.pop_back();
    out += text("step", {{"number", std::to_string(k + 1)}, {"title", steps[k].kind->title},
                         {"about", about}, {"listing", joined(steps[k].lines(), "\n")},
                         {"picture", pictures[k]}});
  }
  return out;
}

// The moved frame's calls that differ from the frame at rest, by step.
std::string changedCalls(const std::vector<Step> &rest, const std::vector<Step> &moved) {
  Lines changes;
  for (size_t k = 0; k < rest.size(); ++k) {
    const Lines atRest = rest[k].lines(false);
    Lines differing;
    for (const std::string &line : moved[k].lines(false)) {
      const size_t name = line.find_first_not_of(' ');
      if (std::find(atRest.begin(), atRest.end(), line) == atRest.end())
        differing.push_back(line.substr(name, line.find('(') - name));
    }
    std::string step = std::string(rest[k].kind->title).substr(0, std::string(rest[k].kind->title).find(':'));
    std::transform(step.begin(), step.end(), step.begin(), [](unsigned char c) { return std::tolower(c); });
    if (!differing.empty()) changes.push_back(step + " (" + joined(differing, ", ") + ")");
  }
  return changes.empty() ? "none" : joined(changes, "; ");
}

std::string offset(int dx, int dy) { return "(" + std::to_string(dx) + ", " + std::to_string(dy) + ") pixels"; }

}  // namespace

// Under apitrace: the viewer at rest, or given the drags, until its frames settle. Each drag is
// one pointer move held far longer before the release than the ball waits to count a pointer
// as still, so that the ball does not spin on and every run gets the same frame.
void recordFrames(bool moved) {
  marking = true;
  runViewer([moved] {
    static std::optional<e2e::ViewerWindows> viewer;
    static std::unique_ptr<e2e::Process> drags;
    static e2e::Clock::time_point since = e2e::Clock::now();
    if (!viewer) {
      viewer = e2e::waitForViewer(viewerTitle, e2e::Millis(0));
      if (!viewer && e2e::Clock::now() - since > e2e::Millis(30000))
        fail("the panel did not show its two controls within 30 s");
      since = e2e::Clock::now();
    } else if (drags && drags->running()) {
      since = e2e::Clock::now();
    } else if (e2e::Clock::now() - since < e2e::Millis(500)) {
    } else if (moved && !drags) {
      const int bx = viewer->ballX(), by = viewer->ballY(), zx = viewer->zoomX(), zy = viewer->zoomY();
      auto at = [](int x, int y) { return Lines{"mousemove", std::to_string(x), std::to_string(y)}; };
      Lines args = {"xdotool"};
      for (const Lines &part : {at(zx, zy), {"mousedown", "1"}, at(zx, zy + zoomPixels), {"sleep", "0.3", "mouseup", "1"},
                                at(bx + ballFrom[0], by + ballFrom[1]), {"mousedown", "1"},
                                at(bx + ballTo[0], by + ballTo[1]), {"sleep", "0.4", "mouseup", "1"}})
        args.insert(args.end(), part.begin(), part.end());
      drags = std::make_unique<e2e::Process>(args);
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
    steps[k] = pages::steps(frames[k]);
    pictures[k] = takePictures(trace, frames[k], steps[k], out + "/frame", kinds[k]);
  }
  // The README's picture: the frame at rest after the steps that draw, side by side.
  std::string strip;
  for (size_t k = 0; k < steps[0].size(); ++k)
    if (steps[0][k].is("marker") || steps[0][k].is("axes") || steps[0][k].is("textured-cones"))
      strip += " '" + out + "/frame/" + pictures[0][k] + "'";
  run("montage" + strip + " -tile 3x1 -geometry 250x210+2+0 -background white -strip"
      " -define png:exclude-chunks=date,time '" + out + "/frame/steps.png'");
  const std::array<int, 4> &v = frames[0].viewport;
  writePage(out + "/frame.md",
            text("page", {{"width", std::to_string(v[2])}, {"height", std::to_string(v[3])},
                          {"x", std::to_string(v[0])}, {"y", std::to_string(v[1])}}) +
                text("rest") + walkthrough(text, steps[0], pictures[0]) +
                text("moved", {{"zoom", std::to_string(zoomPixels)},
                               {"press", offset(ballFrom[0], ballFrom[1])},
                               {"move", offset(ballTo[0] - ballFrom[0], ballTo[1] - ballFrom[1])},
                               {"changed", changedCalls(steps[0], steps[1])}}) +
                walkthrough(text, steps[1], pictures[1]));
}

}  // namespace pages
