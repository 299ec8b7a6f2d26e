// OpenGL/glu.h of the stand-in OpenGL framework: GLU as Mesa's header declares it (Apple's
// framework carries GLU too).
#pragma once

#include <OpenGL/gl.h>
#include <GL/glu.h>
