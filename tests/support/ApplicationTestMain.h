#pragma once

#include <initializer_list>

// The main of a test program whose tests run inside the application object, with configuration,
// data and cache folders of their own. The suites whose names hold one of `drawingSuites` draw
// into real OpenGL windows: their runs take a virtual X display (VirtualDisplay.h) when there is
// no display, every other run the offscreen platform. `resources`, when given, is the folder the
// application reads its resources from.
int runTestsInApplication(int argc, char** argv, std::initializer_list<char const*> drawingSuites,
                          char const* resources = nullptr);
