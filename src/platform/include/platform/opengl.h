// GL's and GLU's headers, from where each platform keeps them. Windows' <GL/gl.h> is written
// against the calling conventions that <windows.h> declares, so that one comes first there;
// Apple keeps both headers in its OpenGL framework, unless the build uses freeglut there, which
// draws through X11 and the GL of X11's own headers (VIEWER_APPLE_FREEGLUT). <GL/glui.h> holds
// the same block rather than this header, as it is installed on its own.
#pragma once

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
