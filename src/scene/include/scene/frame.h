#pragma once

#include "platform/opengl.h"
#include "scene/scene_constants.h"

// GLUT display callback of the main window: draws one whole frame of the scene's constants
// and presents it, in the steps below.
void display();

// The frame's steps, in the order display() takes them and under the names docs/frame.md
// gives them, each with the numbers it hands to GL. The shapes are drawn with the frame's one
// quadric.
namespace frame {

void draw(const scene::Numbers &numbers);  // the whole frame, step by step

GLUquadric *newQuadric();  // texture coordinates on; null when out of memory
void clear();
void projection(const scene::Numbers &numbers);      // from aspectRatio
void modelView(const scene::Numbers &numbers);       // from sceneOffset and viewRotation
void colourMaterial(const scene::Numbers &numbers);  // on for the marker and the axes
void lightPosition(const scene::Numbers &numbers);   // writes lightPosition, then hands it to GL
void marker(GLUquadric *quadric, const scene::Numbers &numbers);
void axes(GLUquadric *quadric);
void material(const scene::Numbers &numbers);  // colour material off, the cones' material on
void texturedCones(GLUquadric *quadric, const scene::Numbers &numbers);
void swap(GLUquadric *quadric);  // deletes the quadric, then presents the frame

}  // namespace frame
