#pragma once

#include "Zanvel/Core/HandOff.h"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QTimerEvent>

namespace Zanvel {
namespace Util {

// Turns any number of requests, made from any thread, into one later call of a member of the
// owner on the scheduler's own thread. A request posts an event; the first one handled starts a
// timer, later ones merge into the call already pending, so a steady stream of requests gives
// one call per interval rather than one call after the stream stops.
//
// Create it without a parent on the thread the member must run on (usually as a member of the
// owner). Destroying it drops the pending timer and the queued requests, so no call follows.
template <typename T>
class Scheduler : private QObject
{
public:
    using Member = void (T::*)();

    Scheduler(T* target, Member member, int intervalMs = 0)
        : m_target(target)
        , m_member(member)
        , m_intervalMs(intervalMs)
    {
    }

    ~Scheduler() override = default;

    // Thread-safe: posting an event is the only thing done on the caller's thread.
    // What the caller wrote before the request is seen by the member.
    void schedule()
    {
        auto* const request = new QEvent(QEvent::User);
        Core::handOff(request);
        QCoreApplication::postEvent(this, request);
    }

protected:
    // Any custom event counts as a request.
    void customEvent(QEvent* request) override
    {
        Core::takeOver(request);
        if (m_timerId == 0 && m_enabled)
            m_timerId = startTimer(m_intervalMs, Qt::CoarseTimer);
    }

    void timerEvent(QTimerEvent*) override
    {
        killTimer(m_timerId);
        m_timerId = 0;
        // Must stay the last statement: the member may delete the owner and this scheduler.
        (m_target->*m_member)();
    }

private:
    T* m_target;
    Member m_member;
    int m_intervalMs;
    int m_timerId = 0;
    bool m_enabled = true;
};

} // namespace Util
} // namespace Zanvel
