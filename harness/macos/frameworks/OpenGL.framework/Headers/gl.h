// OpenGL/gl.h of the stand-in OpenGL framework: the GL API as Mesa's header declares it, which
// is what a program written to the fixed-function pipeline calls on a Mac too.
#pragma once

#include <GL/gl.h>
