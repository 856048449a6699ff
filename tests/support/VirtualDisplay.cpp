/*
 * Decides whether a drawing test program needs a display of its own, and if so replaces the
 * process with the same command under xvfb-run. The environment variable set before the exec tells
 * the second run that it already has a display, so it does not start another.
 */
#include "VirtualDisplay.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <dlfcn.h>
#include <unistd.h>
#include <vector>

// LeakSanitizer finds this hook by its unmangled name, hence the C linkage.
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
           "leak:libdbus-1\n"
           "leak:libsrt-gnutls\n";
}

bool runDraws(int argc, char** argv, std::initializer_list<char const*> drawingSuites)
{
    for (int i = 1; i < argc; ++i)
    {
        if (std::string(argv[i]) == "--gtest_list_tests")
            return false;
    }
    for (int i = 1; i < argc; ++i)
    {
        std::string const argument(argv[i]);
        if (argument.rfind("--gtest_filter=", 0) != 0)
            continue;
        // A substring is enough: with the entry "Gl", the filter GlWidget.* draws and Text.* does
        // not.
        for (char const* suite : drawingSuites)
        {
            if (argument.find(suite) != std::string::npos)
                return true;
        }
        return false;
    }
    return true;
}

bool needsVirtualDisplay()
{
    return !std::getenv("DISPLAY") && !std::getenv("PELORIN_GL_TEST_DISPLAY");
}

int runInsideVirtualDisplay(int argc, char** argv)
{
    setenv("PELORIN_GL_TEST_DISPLAY", "xvfb", 1);
    std::vector<char*> arguments = {const_cast<char*>("xvfb-run"), const_cast<char*>("-a"), const_cast<char*>("-s"),
                                    const_cast<char*>("-screen 0 1280x1024x24 -nolisten tcp")};
    for (int i = 0; i < argc; ++i)
        arguments.push_back(argv[i]);
    // execvp needs the closing null. On success it does not return, so the lines after it run only
    // when xvfb-run cannot be started.
    arguments.push_back(nullptr);
    execvp("xvfb-run", arguments.data());
    std::perror("xvfb-run (Debian's xvfb and xauth) is needed to run the OpenGL tests");
    return 1;
}

void useSoftwareOpenGl()
{
    // Qt reads the platform while the application object is constructed, so this must come before
    // it.
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
    // Mesa unloads its software driver with the last context, before the leak check at exit;
    // what the driver keeps would then lie in no known module and escape the suppressions
    // above. Held loaded, it keeps its name.
    dlopen("/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so", RTLD_NOW | RTLD_NODELETE);
}
