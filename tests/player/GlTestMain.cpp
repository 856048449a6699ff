// The main of the OpenGL tests: they draw into real windows, so the program runs itself again
// inside a virtual X display (xvfb-run, Mesa's software renderer) when it has no display.
#include <QApplication>
#include <glog/logging.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

extern "C" char const* __lsan_default_suppressions()
{
    return "leak:libqoffscreen\n"
           "leak:libqxcb\n"
           "leak:libQt5Gui\n"
           "leak:libQt5XcbQpa\n"
           "leak:libQt5Widgets\n"
           "leak:libfontconfig\n"
           "leak:libglib-2.0\n"
           "leak:libGLX\n"
           "leak:libGLX_mesa\n"
           "leak:libEGL\n"
           "leak:swrast_dri\n"
           "leak:libgallium\n"
           "leak:libLLVM\n"
           "leak:libxcb\n"
           "leak:libX11\n"
           "leak:libdbus-1\n";
}

namespace {

bool listsOnly(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i)
        if (std::string(argv[i]) == "--gtest_list_tests")
            return true;
    return false;
}

int runInsideVirtualDisplay(int argc, char** argv)
{
    setenv("PELORIN_GL_TEST_DISPLAY", "xvfb", 1);
    std::vector<char*> arguments = {const_cast<char*>("xvfb-run"), const_cast<char*>("-a"), const_cast<char*>("-s"),
                                    const_cast<char*>("-screen 0 1280x1024x24 -nolisten tcp")};
    for (int i = 0; i < argc; ++i)
        arguments.push_back(argv[i]);
    arguments.push_back(nullptr);
    execvp("xvfb-run", arguments.data());
    std::perror("xvfb-run (Debian's xvfb and xauth) is needed to run the OpenGL tests");
    return 1;
}

} // namespace

int main(int argc, char** argv)
{
    if (listsOnly(argc, argv))
    {
        ::testing::InitGoogleTest(&argc, argv);
        return RUN_ALL_TESTS();
    }
    if (!std::getenv("DISPLAY") && !std::getenv("PELORIN_GL_TEST_DISPLAY"))
        return runInsideVirtualDisplay(argc, argv);
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
    ::testing::InitGoogleTest(&argc, argv);
    google::InitGoogleLogging(argv[0]);
    QApplication application(argc, argv);
    return RUN_ALL_TESTS();
}
