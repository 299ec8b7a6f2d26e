// GLUT's header, from where each platform keeps it: Apple's GLUT framework, or freeglut's
// <GL/glut.h> everywhere else and on Apple builds that use freeglut (VIEWER_APPLE_FREEGLUT).
// Every source that calls GLUT includes this itself: <GL/glui.h> brings in only GL and GLU.
#pragma once

#if defined(__APPLE__) && !defined(VIEWER_APPLE_FREEGLUT)
#include <GLUT/glut.h>
#else
#include <GL/glut.h>
#endif
