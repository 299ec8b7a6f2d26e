// GLUT/glut.h of the stand-in GLUT framework: the plain GLUT 3.7 API, as freeglut's
// freeglut_std.h declares it, without freeglut's extensions (freeglut_ext.h), which Apple's
// GLUT has not. freeglut_std.h finds GL's headers in the OpenGL framework on Apple's systems.
#pragma once

#include <GL/freeglut_std.h>
