/*
 * Runs a function on a joinable pthread that starts away from its maker's processor. The
 * constructor packs the work and the allowed processors into a Start, which run takes over on the
 * new thread. started says whether this object still has a thread to join.
 */
#include "Zanvel/Core/BackgroundWork.h"

#include <sched.h>

#include <memory>
#include <utility>

namespace Zanvel {
namespace Core {

struct BackgroundWork::Start
{
    std::function<void()> work;
    cpu_set_t allowed;
    bool movedAway = false;
};

BackgroundWork::BackgroundWork(std::function<void()> work)
{
    if (!work)
        return;
    auto start = std::make_unique<Start>();
    start->work = std::move(work);
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    // An emptied set counts no processors, so the thread is then created without a placement.
    if (sched_getaffinity(0, sizeof start->allowed, &start->allowed) != 0)
        CPU_ZERO(&start->allowed);
    int const here = sched_getcpu();
    if (CPU_COUNT(&start->allowed) > 1 && here >= 0 && here < CPU_SETSIZE)
    {
        // With processors 0 to 3 allowed and the maker on 2, the thread begins on 0, 1 or 3.
        cpu_set_t elsewhere = start->allowed;
        CPU_CLR(here, &elsewhere);
        start->movedAway = pthread_attr_setaffinity_np(&attributes, sizeof elsewhere, &elsewhere) == 0;
    }
    // Ownership passes to run; if no thread was created, it is taken back below.
    Start* const handed = start.release();
    started = pthread_create(&thread, &attributes, &BackgroundWork::run, handed) == 0;
    pthread_attr_destroy(&attributes);
    if (!started)
        std::unique_ptr<Start>(handed)->work();
}

BackgroundWork::~BackgroundWork()
{
    wait();
}

BackgroundWork::BackgroundWork(BackgroundWork&& other) noexcept
    : thread(other.thread)
    , started(std::exchange(other.started, false))
{
}

BackgroundWork& BackgroundWork::operator=(BackgroundWork&& other) noexcept
{
    if (this != &other)
    {
        // Joins this object's own thread first, as its handle is about to be overwritten.
        wait();
        thread = other.thread;
        started = std::exchange(other.started, false);
    }
    return *this;
}

void BackgroundWork::wait()
{
    if (started)
        pthread_join(thread, nullptr);
    started = false;
}

void* BackgroundWork::run(void* start)
{
    std::unique_ptr<Start> const own(static_cast<Start*>(start));
    // Lifts the starting restriction before the work begins.
    if (own->movedAway)
        sched_setaffinity(0, sizeof own->allowed, &own->allowed);
    own->work();
    return nullptr;
}

} // namespace Core
} // namespace Zanvel
