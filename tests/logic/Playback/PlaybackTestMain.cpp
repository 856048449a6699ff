// The main of the playback tests. The suites that draw into real OpenGL windows run inside a
// virtual X display (xvfb-run, Mesa's software renderer) when there is no display; the others
// run on the offscreen platform, without the cost of starting a display.
#include "ThreadSanitizerDefaults.h"
#include "VirtualDisplay.h"

#include <QApplication>
#include <glog/logging.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

bool hasArgument(int argc, char** argv, std::string const& prefix)
{
    for (int i = 1; i < argc; ++i)
        if (std::string(argv[i]).rfind(prefix, 0) == 0)
            return true;
    return false;
}

// Every run draws unless its filter names only suites that do not.
bool drawsIntoWindows(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i)
    {
        std::string const argument(argv[i]);
        if (argument.rfind("--gtest_filter=", 0) == 0)
            return argument.find("DeviceController") != std::string::npos
                || argument.find("PlaybackEndToEnd") != std::string::npos;
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    bool const listing = hasArgument(argc, argv, "--gtest_list_tests");
    bool const draws = !listing && drawsIntoWindows(argc, argv);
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
