#pragma once

#include <QCoreApplication>
#include <QThread>

#include <glog/logging.h>

namespace Message {
namespace Details {

// The registries of the framework are plain containers that only the GUI thread touches. A
// publication or a subscription from another thread would corrupt them without a trace, so it
// stops the program, in every build, naming what was attempted. A program without an
// application object (a tool, a benchmark) has no GUI thread, and nothing is checked there.
inline void checkGuiThread(char const* what)
{
    QCoreApplication const* const application = QCoreApplication::instance();
    CHECK(application == nullptr || QThread::currentThread() == application->thread())
        << what << " off the GUI thread: the message framework belongs to the GUI thread";
}

} // namespace Details
} // namespace Message
