/*
 * Collects actions through defer() and runs them in the destructor, where isActive() already
 * reports false.
 */
#include "Waiter.h"

Waiter::~Waiter()
{
    active_ = false;
    // Looping over a copy keeps the iteration valid if an action calls defer().
    auto const actions = deferred;
    for (auto const& action : actions)
        action();
}

void Waiter::cancel()
{
    cancelled_ = true;
    emit cancelled();
}

void Waiter::defer(std::function<void()> action)
{
    deferred.push_back(std::move(action));
}
