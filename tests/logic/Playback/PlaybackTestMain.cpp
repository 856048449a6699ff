// The main of the playback tests. The suites that draw into real OpenGL windows run inside a
// virtual X display (xvfb-run, Mesa's software renderer) when there is no display; the others
// run on the offscreen platform, without the cost of starting a display.
#include <QApplication>
#include <glog/logging.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

// The OpenGL and X libraries keep their allocations to the end, as in the player tests.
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
    bool const listing = hasArgument(argc, argv, "--gtest_list_tests");
    bool const draws = !listing && drawsIntoWindows(argc, argv);
    if (draws && !std::getenv("DISPLAY") && !std::getenv("PELORIN_GL_TEST_DISPLAY"))
        return runInsideVirtualDisplay(argc, argv);
    if (draws)
    {
        setenv("QT_QPA_PLATFORM", "xcb", 1);
        setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
    }
    else
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
    ::testing::InitGoogleTest(&argc, argv);
    google::InitGoogleLogging(argv[0]);
    QApplication application(argc, argv);
    return RUN_ALL_TESTS();
}
