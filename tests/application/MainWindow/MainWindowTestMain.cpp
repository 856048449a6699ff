// The main of the main window's tests. The suites whose names hold "MainWindow" show the window,
// whose player draws into an OpenGL window; the application reads the resources of the source
// tree (the export presets, the stock samples and the customization).
#include "ApplicationTestMain.h"

int main(int argc, char** argv)
{
    return runTestsInApplication(argc, argv, {"MainWindow"}, PELORIN_SOURCE_RESOURCES);
}
