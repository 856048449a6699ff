#pragma once

// Included once by each test program's main file.
// Leaks that Qt's platform plugins and font handling keep until exit are not ours; the
// sanitizer build reads these suppressions from every test program.
extern "C" char const* __lsan_default_suppressions()
{
    return "leak:libqoffscreen\n"
           "leak:libQt5Gui\n"
           "leak:libQt5Widgets\n"
           "leak:libfontconfig\n"
           "leak:libglib-2.0\n";
}
