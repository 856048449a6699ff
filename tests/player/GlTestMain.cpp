// The main of the OpenGL tests: they draw into real windows, so the program runs itself again
// inside a virtual X display when it has no display.
#include "Zanvel/Core/ThreadSanitizerDefaults.h"
#include "VirtualDisplay.h"

#include <QApplication>
#include <glog/logging.h>
#include <gtest/gtest.h>

#include <string>

namespace {

bool listsOnly(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i)
        if (std::string(argv[i]) == "--gtest_list_tests")
            return true;
    return false;
}

} // namespace

int main(int argc, char** argv)
{
    if (listsOnly(argc, argv))
    {
        ::testing::InitGoogleTest(&argc, argv);
        return RUN_ALL_TESTS();
    }
    if (needsVirtualDisplay())
        return runInsideVirtualDisplay(argc, argv);
    useSoftwareOpenGl();
    ::testing::InitGoogleTest(&argc, argv);
    google::InitGoogleLogging(argv[0]);
    QApplication application(argc, argv);
    return RUN_ALL_TESTS();
}
