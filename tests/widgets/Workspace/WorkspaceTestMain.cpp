// The main of the workspace tests. They run inside the application object, since the voice-over
// page reaches its settings through it. The suites whose names hold "OnScreen" drive the real
// player into OpenGL windows; the others run on the offscreen platform.
#include "ApplicationTestMain.h"

int main(int argc, char** argv)
{
    return runTestsInApplication(argc, argv, {"OnScreen"});
}
