// The main window's GLUT callbacks, and the idle function the panel toolkit calls.
#pragma once

void reshape(int width, int height);
void keyboard(unsigned char key, int x, int y);
void mouse(int button, int state, int x, int y);
void motion(int x, int y);
void passiveMotion(int x, int y);
void idle();
