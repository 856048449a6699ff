/*
 * Starts a thread with an affinity mask that leaves out the maker's processor, and restores the
 * full mask from inside that thread.
 */
#include "BackgroundWork.h"

#include <utility>

BackgroundWork::BackgroundWork(std::function<void()> work)
    : work(std::move(work))
{
    if (!this->work)
        return;
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    if (sched_getaffinity(0, sizeof allowed, &allowed) != 0)
        CPU_ZERO(&allowed);
    int const here = sched_getcpu();
    // With a single allowed processor the reduced mask would be empty. A failed affinity query
    // leaves a count of 0, and sched_getcpu() returns -1 on failure.
    if (CPU_COUNT(&allowed) > 1 && here >= 0 && here < CPU_SETSIZE)
    {
        cpu_set_t elsewhere = allowed;
        CPU_CLR(here, &elsewhere);
        movedAway = pthread_attr_setaffinity_np(&attributes, sizeof elsewhere, &elsewhere) == 0;
    }
    started = pthread_create(&thread, &attributes, &BackgroundWork::run, this) == 0;
    pthread_attr_destroy(&attributes);
    if (!started)
        this->work();
}

BackgroundWork::~BackgroundWork()
{
    wait();
}

void BackgroundWork::wait()
{
    if (started)
        pthread_join(thread, nullptr);
    // Keeps the destructor from joining again after an explicit wait().
    started = false;
}

void* BackgroundWork::run(void* self)
{
    auto* const background = static_cast<BackgroundWork*>(self);
    if (background->movedAway)
        sched_setaffinity(0, sizeof background->allowed, &background->allowed);
    background->work();
    return nullptr;
}
