#pragma once

// For the mains of test programs that draw into real OpenGL windows: they run inside a virtual
// X display (xvfb-run, Mesa's software renderer) when there is no display. VirtualDisplay.cpp is
// compiled into each such program; it also carries the leak suppressions of the OpenGL and X
// libraries, which keep their allocations to the end.

#include <initializer_list>

// Whether this run draws: not when it only lists the tests, nor when its test filter names none
// of the suites whose names hold one of `drawingSuites`; every other run does.
bool runDraws(int argc, char** argv, std::initializer_list<char const*> drawingSuites);

// Whether the program must run itself again inside a virtual display before drawing.
bool needsVirtualDisplay();

// Runs the program again inside xvfb-run; returns only when that cannot start.
int runInsideVirtualDisplay(int argc, char** argv);

// Draws on the X display with Mesa's software renderer.
void useSoftwareOpenGl();
