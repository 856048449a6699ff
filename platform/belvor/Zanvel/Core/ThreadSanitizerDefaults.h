#pragma once

#include "Zanvel/Core/HandOff.h"

// The thread sanitizer's options and suppressions, for a build made with it; included once by
// each program's main file (the test programs' by way of SanitizerDefaults.h or directly, the
// program's own and the fuzz replays'). Other builds get nothing from it.
// ThreadSanitizer sees no synchronisation inside the system's libraries, which are not built for
// it: the wait conditions, signal connections and event loops of Qt and GLib, the software
// OpenGL of Mesa, the X connection and the session bus of Qt, the sound server's client library,
// FFmpeg's frame threads and the C library's time zone lock synchronise their own threads.
// Races inside them are theirs.
// Their loads and stores are not instrumented, so the allocations, frees and copies they make
// through the C library must not count as accesses either: otherwise a block that Qt allocates
// on one thread and frees on another, handed over under Qt's own locks, reads as a race. Qt's
// own threads (the session bus connection, the network bearer watch, the X event queue, its
// thread pool, and a QThread's end that its owner waits for) meet ours only through those locks.
#ifdef ZANVEL_THREAD_SANITIZER

extern "C" char const* __tsan_default_options()
{
    return "ignore_noninstrumented_modules=1";
}

extern "C" char const* __tsan_default_suppressions()
{
    return "race:QWaitCondition\n"
           "race:QObjectPrivate::Connection\n"
           "race:libglib-2.0.so\n"
           "race:swrast_dri.so\n"
           "race:libxcb.so\n"
           "race:libQt5XcbQpa.so\n"
           "race:libQt5DBus.so\n"
           "race:libpulsecommon\n"
           "race:libavcodec.so\n"
           "race:libavutil.so\n"
           "race:libavformat.so\n"
           "race:libavfilter.so\n"
           "race:libswscale.so\n"
           "race:libswresample.so\n"
           "race:tzset_internal\n"
           // Nor does it see Qt's event queue hand an event, or a queued call with its arguments,
           // from the thread that sends it to the thread that receives it.
           "race:QCoreApplicationPrivate::sendPostedEvents\n"
           "race:qt_static_metacall\n"
           "race:VideoPlaybackOpenglWindow::renderLater\n"
           "race:^renderLater$\n";
}

#endif
