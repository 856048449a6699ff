// The main of the player editors' tests. They run inside the application object, which their
// settings go through. The suites whose names hold "OnScreen" play the edited project through the
// real player into OpenGL windows; the others run on the offscreen platform.
#include "ApplicationTestMain.h"

int main(int argc, char** argv)
{
    return runTestsInApplication(argc, argv, {"OnScreen"});
}
