#include "QuitSignal.h"

#include <QSocketNotifier>

#include <glog/logging.h>

#include <cerrno>
#include <csignal>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

namespace {

// The pipe between the signal handler and the GUI thread: written by the handler (which may run
// on any thread), read on the GUI thread. Set before the handler is installed, -1 without one.
int quitPipe[2] = {-1, -1};

extern "C" void writeQuitByte(int)
{
    int const savedErrno = errno;
    char const byte = 1;
    // A full pipe already holds a request: nothing is lost.
    [[maybe_unused]] ssize_t const written = write(quitPipe[1], &byte, 1);
    errno = savedErrno;
}

bool installHandler()
{
    if (pipe2(quitPipe, O_CLOEXEC | O_NONBLOCK) != 0)
    {
        LOG(ERROR) << "No pipe for the quit signal: " << std::strerror(errno);
        return false;
    }
    struct sigaction action{};
    action.sa_handler = writeQuitByte;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    if (sigaction(SIGTERM, &action, nullptr) == 0 && sigaction(SIGINT, &action, nullptr) == 0)
        return true;
    LOG(ERROR) << "The quit signal cannot be handled: " << std::strerror(errno);
    close(quitPipe[0]);
    close(quitPipe[1]);
    quitPipe[0] = quitPipe[1] = -1;
    return false;
}

} // namespace

QuitSignal::QuitSignal()
{
    if (!installHandler())
        return;
    notifier_ = std::make_unique<QSocketNotifier>(quitPipe[0], QSocketNotifier::Read);
    connect(notifier_.get(), &QSocketNotifier::activated, this, &QuitSignal::readPipe);
}

QuitSignal::~QuitSignal()
{
    if (!notifier_)
        return;
    notifier_.reset();
    struct sigaction action{};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
    close(quitPipe[0]);
    close(quitPipe[1]);
    quitPipe[0] = quitPipe[1] = -1;
}

void QuitSignal::readPipe()
{
    char bytes[16];
    bool requested = false;
    while (read(quitPipe[0], bytes, sizeof bytes) > 0)
        requested = true;
    if (requested)
        emit received();
}
