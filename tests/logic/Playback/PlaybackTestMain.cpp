// The main of the playback tests. The suites that draw into real OpenGL windows run inside a
// virtual X display (xvfb-run, Mesa's software renderer) when there is no display; the others
// run on the offscreen platform, without the cost of starting a display.
#include "Zanvel/Core/ThreadSanitizerDefaults.h"
#include "VirtualDisplay.h"

#include <QApplication>
#include <glog/logging.h>
#include <gtest/gtest.h>

#include <cstdlib>

int main(int argc, char** argv)
{
    bool const draws = runDraws(argc, argv, {"DeviceController", "PlaybackEndToEnd", "ManyShortPiecesPlay"});
    if (draws && needsVirtualDisplay())
        return runInsideVirtualDisplay(argc, argv);
    if (draws)
        useSoftwareOpenGl();
    else
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
    ::testing::InitGoogleTest(&argc, argv);
    google::InitGoogleLogging(argv[0]);
    QApplication application(argc, argv);
    return RUN_ALL_TESTS();
}
