#pragma once

#include "platform/opengl.h"

// GLUT display callback of the main window: draws one whole frame and presents it, in the
// steps below.
void display();

// The frame's steps, in the order display() takes them and under the names docs/frame.md
// gives them. The shapes are drawn with the frame's one quadric.
namespace frame {

GLUquadric *newQuadric();  // texture coordinates on; null when out of memory
void clear();
void projection();      // from aspectRatio
void modelView();       // from sceneOffset and viewRotation
void colourMaterial();  // on for the marker and the axes
void lightPosition();   // writes lightPosition, then hands it to GL
void marker(GLUquadric *quadric);
void axes(GLUquadric *quadric);
void material();  // colour material off, the textured cones' material on
void texturedCones(GLUquadric *quadric);
void swap(GLUquadric *quadric);  // deletes the quadric, then presents the frame

}  // namespace frame
