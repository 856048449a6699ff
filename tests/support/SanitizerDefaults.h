#pragma once

#include "Zanvel/Core/ThreadSanitizerDefaults.h"

// Included once by each test program's main file.
// Leaks that Qt's platform plugins and font handling keep until exit are not ours, nor the
// local motion lists that the system's vid.stab library never frees after a motion search, nor
// the query that SDL's sound-server device watch leaves behind when its audio stops, nor what the
// SRT streaming library that FFmpeg's formats bring allocates when it is loaded; the sanitizer
// build reads these suppressions from every test program.
extern "C" char const* __lsan_default_suppressions()
{
    return "leak:libqoffscreen\n"
           "leak:libQt5Gui\n"
           "leak:libQt5Widgets\n"
           "leak:libfontconfig\n"
           "leak:libglib-2.0\n"
           "leak:libvidstab\n"
           "leak:libSDL2-2.0\n"
           "leak:libsrt-gnutls\n";
}

