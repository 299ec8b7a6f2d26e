// Windows on the test's X server, through Xlib. Under Xvfb no window manager runs, so the
// top-level windows of the programs under test are the root window's own children.
#include "e2e.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xdamage.h>

#include <algorithm>
#include <cstdlib>
#include <stdexcept>

namespace e2e {
namespace {

// Windows come and go while a test looks at them; a request on a vanished window must
// fail that request only, not end the test through Xlib's default handler.
int ignoreXError(Display *, XErrorEvent *) { return 0; }

Display *display() {
  static Display *connection = [] {
    Display *d = XOpenDisplay(nullptr);
    if (!d)
      throw std::runtime_error("e2e: cannot open X display '" +
                               std::string(std::getenv("DISPLAY") ? std::getenv("DISPLAY") : "") +
                               "'");
    XSetErrorHandler(ignoreXError);
    return d;
  }();
  return connection;
}

bool attributes(WindowId window, XWindowAttributes &attr) {
  return XGetWindowAttributes(display(), window, &attr) != 0;
}

bool viewable(WindowId window) {
  XWindowAttributes attr;
  return attributes(window, attr) && attr.map_state == IsViewable;
}

std::vector<WindowId> children(WindowId window) {
  Window root = 0, parent = 0, *list = nullptr;
  unsigned count = 0;
  std::vector<WindowId> out;
  if (XQueryTree(display(), window, &root, &parent, &list, &count)) {
    out.assign(list, list + count);  // bottom to top
    if (list) XFree(list);
  }
  return out;
}

std::optional<std::string> utf8Name(WindowId window) {
  Display *d = display();
  Atom netWmName = XInternAtom(d, "_NET_WM_NAME", False);
  Atom utf8 = XInternAtom(d, "UTF8_STRING", False);
  Atom type = 0;
  int format = 0;
  unsigned long items = 0, after = 0;
  unsigned char *data = nullptr;
  if (XGetWindowProperty(d, window, netWmName, 0, 1024, False, utf8, &type, &format, &items, &after,
                         &data) != Success ||
      !data)
    return std::nullopt;
  std::optional<std::string> name;
  if (type == utf8 && format == 8) name = std::string(reinterpret_cast<char *>(data), items);
  XFree(data);
  return name;
}

std::string plainName(WindowId window) {
  XTextProperty text{};
  std::string name;
  if (XGetWMName(display(), window, &text) && text.value) {
    name.assign(reinterpret_cast<char *>(text.value), text.nitems);
    XFree(text.value);
  }
  return name;
}

// Spreads an n-bit channel over 0..255.
uint8_t channel(unsigned long pixel, unsigned long mask) {
  if (!mask) return 0;
  int shift = 0;
  while (!((mask >> shift) & 1)) ++shift;
  unsigned long max = mask >> shift;
  unsigned long value = (pixel & mask) >> shift;
  return static_cast<uint8_t>((value * 255 + max / 2) / max);
}

}  // namespace

std::string windowName(WindowId window) {
  if (auto name = utf8Name(window)) return *name;
  return plainName(window);
}

std::optional<WindowId> findWindow(const std::string &title, Millis bound) {
  std::optional<WindowId> found;
  waitUntil(
      [&] {
        for (WindowId w : children(DefaultRootWindow(display())))
          if (windowName(w) == title && viewable(w)) {
            found = w;
            return true;
          }
        return false;
      },
      bound);
  return found;
}

std::vector<WindowId> childWindows(WindowId window) {
  std::vector<WindowId> out;
  for (WindowId w : children(window))
    if (viewable(w)) out.push_back(w);
  return out;
}

Rect rootGeometry(WindowId window) {
  XWindowAttributes attr;
  if (!attributes(window, attr)) return {};
  int x = 0, y = 0;
  Window child = 0;
  XTranslateCoordinates(display(), window, attr.root, 0, 0, &x, &y, &child);
  return {x, y, attr.width, attr.height};
}

std::vector<WindowId> parkedWindows() {
  std::vector<WindowId> parked;
  for (WindowId holder : children(DefaultRootWindow(display()))) {
    XWindowAttributes attr;
    if (!attributes(holder, attr) || attr.width != 1 || attr.height != 1 || attr.x != -1 ||
        attr.y != -1)
      continue;
    for (WindowId w : children(holder))
      if (viewable(w)) parked.push_back(w);
  }
  return parked;
}

namespace {

// The part (x0, y0)-(x1, y1) of `source` as RGB, into `image` at (x0 - dx, y0 - dy).
void readPixels(WindowId source, const Visual *visual, int x0, int y0, int x1, int y1, int dx,
                int dy, Image &image) {
  if (x1 <= x0 || y1 <= y0) return;
  XImage *shot = XGetImage(display(), source, x0, y0, static_cast<unsigned>(x1 - x0),
                           static_cast<unsigned>(y1 - y0), AllPlanes, ZPixmap);
  if (!shot) return;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) {
      const unsigned long pixel = XGetPixel(shot, x - x0, y - y0);
      uint8_t *out = &image.rgb[3 * (static_cast<size_t>(y - dy) * image.width + (x - dx))];
      out[0] = channel(pixel, visual->red_mask);
      out[1] = channel(pixel, visual->green_mask);
      out[2] = channel(pixel, visual->blue_mask);
    }
  XDestroyImage(shot);
}

Image blank(int width, int height) {
  Image image;
  image.width = width;
  image.height = height;
  image.rgb.assign(static_cast<size_t>(width) * height * 3, 0);
  return image;
}

}  // namespace

// Read from the root window at the window's rectangle: that is what is on the screen there,
// subwindows included, whatever visual each of them uses. Parts off the screen stay black.
Image grab(WindowId window) {
  XWindowAttributes attr, rootAttr;
  if (!attributes(window, attr) || !attributes(attr.root, rootAttr)) return {};
  XSync(display(), False);
  const Rect r = rootGeometry(window);
  Image image = blank(r.width, r.height);
  readPixels(attr.root, rootAttr.visual, std::max(r.x, 0), std::max(r.y, 0),
             std::min(r.x + r.width, rootAttr.width), std::min(r.y + r.height, rootAttr.height),
             r.x, r.y, image);
  return image;
}

Image grabOwn(WindowId window) {
  XWindowAttributes attr;
  if (!attributes(window, attr)) return {};
  XSync(display(), False);
  Image image = blank(attr.width, attr.height);
  readPixels(window, attr.visual, 0, 0, attr.width, attr.height, 0, 0, image);
  return image;
}

namespace {

int damageEventBase() {
  static const int base = [] {
    int events = 0, errors = 0;
    if (!XDamageQueryExtension(display(), &events, &errors))
      throw std::runtime_error("e2e: the X server has no DAMAGE extension");
    return events;
  }();
  return base;
}

}  // namespace

// Every drawing request is reported, so none is lost between two looks; the events are few,
// one or two a frame.
Redraws::Redraws(WindowId window, int rows) : rows_(rows) {
  damageEventBase();
  damage_ = XDamageCreate(display(), window, XDamageReportRawRectangles);
  XSync(display(), False);
  drawnSinceAsked();
}

Redraws::~Redraws() {
  XDamageDestroy(display(), damage_);
  XSync(display(), False);
  drawnSinceAsked();
}

// Only the events Xlib has already read count: those the server sent before the reply to the
// last request, so a grab's picture holds every frame reported up to it and no later one.
bool Redraws::drawnSinceAsked() {
  Display *d = display();
  const int notify = damageEventBase() + XDamageNotify;
  bool drawn = false;
  while (XEventsQueued(d, QueuedAlready) > 0) {
    XEvent event;
    XNextEvent(d, &event);
    if (event.type != notify) continue;
    const auto &damage = reinterpret_cast<const XDamageNotifyEvent &>(event);
    if (damage.damage == damage_ && damage.area.y < rows_) drawn = true;
  }
  return drawn;
}

}  // namespace e2e
