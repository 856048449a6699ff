#pragma once

namespace Zanvel {

// A re-entrancy mark in the form of a lock: a locked flag and a nesting depth. Locking deepens
// the nesting and sets the flag when the depth leaves 0; unlocking undoes one lock and clears the
// flag when the depth returns to 0. It never blocks: an object that pushes values into its own
// controls holds it (through boost::basic_lockable_adapter, with any scoped lock) so that the
// change signals this causes are told apart from the user's. Single-threaded by design.
class RecursiveBoolLock
{
public:
    void lock();
    // Throws std::logic_error when it is not locked.
    void unlock();

    bool isLocked() const { return locked_; }
    int depth() const { return depth_; }

private:
    bool locked_ = false;
    int depth_ = 0;
};

} // namespace Zanvel
