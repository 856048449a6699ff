#pragma once

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEvent>
#include <QThread>

#include <condition_variable>
#include <mutex>

// Keeps work waiting on its worker thread until the test lets it go.
class Gate
{
public:
    void open()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_open = true;
        m_changed.notify_all();
    }

    void wait()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_changed.wait(lock, [this] { return m_open; });
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_open = false;
};

// One round of the event loop, with the deletions it deferred.
inline void pumpOnce()
{
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    // Stopped threads delete themselves later; outside a running loop that needs a push.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QThread::msleep(1);
}

// Runs the event loop until the condition holds; false when it still fails after a long wait.
template <class Condition>
bool waitUntil(Condition condition)
{
    QDeadlineTimer const deadline(30000);
    while (!condition())
    {
        if (deadline.hasExpired())
            return false;
        pumpOnce();
    }
    return true;
}

// Gives queued work a fair chance to happen before the test checks that it did not.
inline void pumpAWhile()
{
    for (int round = 0; round < 50; ++round)
        pumpOnce();
}
