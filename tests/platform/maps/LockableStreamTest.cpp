/*
 * Runs the same four locking tests on a plain lockable video stream, a video map and an audio map.
 * The fixture builds a fresh stream for each test and finds its lock interface by a cast. Tests
 * that need a rival start a second thread, which reads and then logs the result, while the main
 * thread logs its unlock; the order of the two entries shows whether the reader was held off. Each
 * such thread has to be joined before the test ends, as it works on the fixture's members.
 */
#include "MapTestStreams.h"

#include "Zanvel/Proc/IStreamVideoLockable.h"
#include "Zanvel/Proc/ProcException.h"
#include "Zanvel/Proc/SmartMapAudio.h"
#include "Zanvel/Proc/SmartMapVideo.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

using Zanvel::Proc::FilterException;
using Zanvel::Proc::ILockable;
using Zanvel::Proc::IStream;

// What happened, in order, across threads.
class Events
{
public:
    void Add(std::string event)
    {
        std::lock_guard<std::mutex> lock(mutex_);
        events_.push_back(std::move(event));
    }

    // Returns a copy made under the mutex, so the caller can compare it while other threads may
    // still add.
    std::vector<std::string> Get()
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return events_;
    }

private:
    std::mutex mutex_;
    std::vector<std::string> events_;
};

// A lockable stream of a second of picture or sound, with the handles that keep its pieces.
struct Lockable
{
    boost::intrusive_ptr<IStream> stream;
    std::vector<boost::intrusive_ptr<Zanvel::IRefCountable>> pieces;
};

struct LockableCase
{
    std::string name;
    // A function rather than a finished stream, so that no test inherits the position or lock
    // state another one left.
    std::function<Lockable()> make;
};

class LockableStreamTest : public ::testing::TestWithParam<LockableCase>
{
protected:
    void SetUp() override
    {
        made = GetParam().make();
        stream = made.stream;
        // A cross cast, since IStream itself does not offer the lock. The pointer owns nothing and
        // is valid as long as `stream` is held.
        lockable = dynamic_cast<ILockable*>(stream.get());
        // A fatal failure in SetUp makes googletest skip the test body, so the tests can use the
        // pointer unchecked.
        ASSERT_TRUE(lockable);
    }

    // Reads on another thread and waits until the reader has started; the read itself ends
    // only when the lock lets it.
    std::thread readElsewhere()
    {
        // A local that the thread refers to: the thread touches it only once, before the wait
        // below ends, so it outlives that use.
        std::atomic<bool> started{false};
        std::thread reader([this, &started] {
            started = true;
            bool const read = stream->ReadStream() != nullptr;
            events.Add(read ? "read" : "nothing read");
        });
        while (!started)
            std::this_thread::yield();
        // Give a reader that is not held off the time to get through.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        return reader;
    }

    Lockable made;
    boost::intrusive_ptr<IStream> stream;
    ILockable* lockable = nullptr;
    Events events;
};

TEST_P(LockableStreamTest, HolderReadsWhileOtherThreadsWaitForTheUnlock)
{
    lockable->Lock();
    EXPECT_TRUE(stream->ReadStream()) << "the holding thread reads through its own lock";
    // The holder's own read moved the position, so the other thread gets the start again.
    Seek(*stream, 0);
    std::thread reader = readElsewhere();
    // Logged before the unlock: the other way round, the released reader could log its entry first
    // and the order would prove nothing.
    events.Add("unlock");
    lockable->Unlock();
    reader.join();
    EXPECT_EQ(events.Get(), (std::vector<std::string>{"unlock", "read"}));
}

TEST_P(LockableStreamTest, LocksNestAndEveryLockNeedsItsUnlock)
{
    lockable->Lock();
    lockable->Lock();
    lockable->Unlock();
    // Two locks less one unlock leave one, so the reader still has to wait here.
    std::thread reader = readElsewhere();
    events.Add("last unlock");
    lockable->Unlock();
    reader.join();
    EXPECT_EQ(events.Get(), (std::vector<std::string>{"last unlock", "read"}));
}

TEST_P(LockableStreamTest, OnlyTheHolderUnlocks)
{
    EXPECT_THROW(lockable->Unlock(), FilterException) << "nobody holds the lock";
    lockable->Lock();
    bool refused = false;
    // The exception is caught inside the thread, because one that leaves a thread's function ends
    // the program. The join makes the plain bool readable afterwards.
    std::thread other([&] {
        try {
            lockable->Unlock();
        } catch (FilterException const&) {
            refused = true;
        }
    });
    other.join();
    EXPECT_TRUE(refused);
    // Succeeds only if the refused attempt left the lock with this thread.
    lockable->Unlock();
}

TEST_P(LockableStreamTest, TerminatingDoesNotWaitForTheLock)
{
    lockable->Lock();
    // This thread holds the lock until after the join, so a Terminate that waited for it would
    // hang the test.
    std::thread other([&] { stream->Terminate(); });
    other.join();
    EXPECT_TRUE(stream->IsTerminated());
    lockable->Unlock();
}

INSTANTIATE_TEST_SUITE_P(
    Streams, LockableStreamTest,
    ::testing::Values(
        LockableCase{"LockableVideo",
                     [] { return Lockable{Zanvel::Proc::IStreamVideoLockable::Create(ColourStream(kRed, 1000 * kMs)), {}}; }},
        LockableCase{"VideoMap",
                     [] {
                         // A new map can be locked at once, before anything lies on it.
                         boost::intrusive_ptr<Zanvel::Proc::SmartMapVideo> map = Zanvel::Proc::SmartMapVideo::Create();
                         map->Lock();
                         // The handle from PlaceStream goes into `pieces`, as the piece stays on
                         // the map only while its handle is held.
                         Lockable made{map, {map->PlaceStream(ColourStream(kRed, 1000 * kMs))}};
                         map->Unlock();
                         return made;
                     }},
        LockableCase{"AudioMap",
                     [] {
                         boost::intrusive_ptr<Zanvel::Proc::SmartMapAudio> map = Zanvel::Proc::SmartMapAudio::Create();
                         map->Lock();
                         Lockable made{map, {map->PlaceStream(ToneStream(0.5, 0.0, 1.0))}};
                         map->Unlock();
                         return made;
                     }}),
    [](::testing::TestParamInfo<LockableCase> const& info) { return info.param.name; });

} // namespace
