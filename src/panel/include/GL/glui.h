// The panel toolkit's public interface: the part of the GLUI 2 API that the viewer calls,
// under the same names and call forms, so that the viewer's code builds unchanged against
// an installed GLUI 2 as well. Everything else about the toolkit is private to src/panel/:
// the classes below are the public faces of the toolkit's own panel and controls, which
// derive from them.
#pragma once

// Like the installed library's header, this one brings in GL and GLU only (and, on Windows,
// <windows.h>, whose calling conventions Windows' <GL/gl.h> is written against): whoever
// calls GLUT includes GLUT's header itself. Apple keeps GL's headers in its OpenGL framework
// (but for a build with freeglut there, which uses X11's GL: VIEWER_APPLE_FREEGLUT).
#ifdef _WIN32
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX  // keeps std::min and std::max usable after <windows.h>
#endif
#include <windows.h>
#endif

#if defined(__APPLE__) && !defined(VIEWER_APPLE_FREEGLUT)
#include <OpenGL/gl.h>
#include <OpenGL/glu.h>
#else
#include <GL/gl.h>
#include <GL/glu.h>
#endif

// Placement of a subwindow panel. Only the bottom placement is built; any other is
// refused with a message on stderr.
#define GLUI_SUBWINDOW_BOTTOM 8

// Axis of a translation control. Only the depth axis is built.
#define GLUI_TRANSLATION_Z 1

typedef void (*GLUI_Update_CB)(int id);

class GLUI;
class GLUI_Rotation;
class GLUI_Translation;

class GLUI_Master_Object {
public:
  GLUI *create_glui_subwindow(int parent_window, long flags = 0);
  void set_glutIdleFunc(void (*f)());
  // The part of the current window that no docked panel covers, in glViewport's terms.
  void get_viewport_area(int *x, int *y, int *w, int *h);
};

extern GLUI_Master_Object GLUI_Master;

class GLUI {
public:
  void set_main_gfx_window(int window_id);
  GLUI_Rotation *add_rotation(const char *name, float *live_var = nullptr, int id = -1,
                              GLUI_Update_CB callback = nullptr);
  void add_column(int draw_bar = true);
  GLUI_Translation *add_translation(const char *name, int trans_type, float *live_var = nullptr,
                                    int id = -1, GLUI_Update_CB callback = nullptr);

protected:
  // Only the toolkit makes panels (through GLUI_Master) and it never destroys them.
  GLUI() = default;
  ~GLUI() = default;
  GLUI(const GLUI &) = delete;
  GLUI &operator=(const GLUI &) = delete;
};

class GLUI_Rotation {
public:
  void set_spin(float damping_factor);

protected:
  GLUI_Rotation() = default;
  ~GLUI_Rotation() = default;
  float spinFactor_ = 0.0f;  // 0: no spin after a release; 1: spin without damping
};

class GLUI_Translation {
public:
  void set_speed(float speed);

protected:
  GLUI_Translation() = default;
  ~GLUI_Translation() = default;
  float speed_ = 1.0f;  // change of the value per pixel of vertical travel
};
