#pragma once

// GLUT display callback of the main window: draws one whole frame and presents it.
void display();
