/*
 * Stands in for the executors that create, update and destroy a player core, so that tests can
 * follow the playback controller without rendering. The factories in FakeExecutors build the fakes
 * with the switches as they are at that moment, and each fake writes what it does into one shared
 * journal. An updater is first given its state, streams and mode, and only its execute() records
 * them and reports back to the observer. The journal is locked because executors and test may use
 * it from different threads; it has to outlive the executors, which hold it by reference.
 */
#pragma once

#include "Playback/ControllerExecutors.h"

#include "Zanvel/Player/PlayerCoreImpl.h"

#include <QSemaphore>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <string>
#include <vector>

namespace PlaybackTest {

// What the fake executors did, in the order they ran.
struct UpdateSeen
{
    // Stays -1 until one of the updater's init calls sets it to 0 to 4. It is used as an index
    // into the journal's mode names, so it must be set before the update is recorded.
    int mode = -1;
    long long positionUs = 0;
    bool video = false;
    bool audio = false;
    bool streamsChanged = false;
    bool blocker = false;
};

class Journal
{
public:
    void add(std::string entry)
    {
        std::lock_guard<std::mutex> const lock(mutex);
        entries.push_back(std::move(entry));
    }

    // Both lists grow under one lock, so a reader never finds an update in one that has no name in
    // the other yet.
    void addUpdate(UpdateSeen const& update)
    {
        std::lock_guard<std::mutex> const lock(mutex);
        updates.push_back(update);
        entries.push_back(modeNames[update.mode]);
    }

    // Returns a copy, so the test can go through it while executors keep adding entries.
    std::vector<std::string> all() const
    {
        std::lock_guard<std::mutex> const lock(mutex);
        return entries;
    }

    std::vector<UpdateSeen> allUpdates() const
    {
        std::lock_guard<std::mutex> const lock(mutex);
        return updates;
    }

    int count(std::string const& entry) const
    {
        std::lock_guard<std::mutex> const lock(mutex);
        return static_cast<int>(std::count(entries.begin(), entries.end(), entry));
    }

    void clear()
    {
        std::lock_guard<std::mutex> const lock(mutex);
        entries.clear();
        updates.clear();
    }

private:
    // The order has to match the mode numbers set by the updater: 0 is play and 4 is release.
    static inline char const* const modeNames[] = {"play", "stop", "previous", "next", "release"};
    mutable std::mutex mutex;
    std::vector<std::string> entries;
    std::vector<UpdateSeen> updates;
};

// Makes a real core (without renderers: the tests look at the engine, not at the picture),
// or none when told to fail.
class FakeCreator : public Playback::Controller::Creator
{
public:
    FakeCreator(Journal& log, bool failing) : journal(log), fails(failing) {}

    void execute() override
    {
        // Written before the failure check, so a creator that fails leaves its entry too.
        journal.add("create");
        if (!fails)
            core = new Zanvel::Player::PlayerCoreImpl();
    }
    void init(Zanvel::Player::IVideoRenderer*, Zanvel::Player::IAudioRenderer*) override {}
    // Null before execute() and after a failed one. The creator keeps its own reference, so
    // whoever wants the core for longer than the creator lives has to take another.
    Zanvel::Player::PlayerCoreImpl* playerCore() override { return core.get(); }

private:
    Journal& journal;
    bool fails;
    boost::intrusive_ptr<Zanvel::Player::PlayerCoreImpl> core;
};

// Notes the update and, as a core does, reports a position to the observer; waits at the gate
// first when the test holds it.
class FakeUpdater : public Playback::Controller::Updater
{
public:
    FakeUpdater(Journal& log, QSemaphore* holdingGate, long long reportDeltaUs)
        : journal(log), gate(holdingGate), reportDelta(reportDeltaUs)
    {
    }

    // The order matters to tests: nothing is recorded while the gate is held, the position is
    // reported after the journal entry, and the renderer is unblocked last.
    void execute() override
    {
        // Blocks the executing thread until the test releases a permit; each updater uses up one.
        if (gate != nullptr)
            gate->acquire();
        seen.blocker = blocker != nullptr;
        journal.addUpdate(seen);
        // A release reports no position. Otherwise a position of 2000 ms with the default delta is
        // reported as 2,000,000 + 40,000 = 2,040,000 microseconds.
        if (observer != nullptr && seen.mode != 4)
            observer->HandlePosChange(seen.positionUs + reportDelta);
        if (blocker != nullptr)
            blocker->unblockVideoRenderer();
    }
    void setState(Zanvel::Player::IPlayerEventObserver* eventObserver, Zanvel::Player::PlayerCoreImpl*,
                  long long positionMs, Playback::Controller::VideoRendererBlocker* videoBlocker) override
    {
        observer = eventObserver;
        blocker = videoBlocker;
        // The controller passes milliseconds, while the journal and the observer work in
        // microseconds.
        seen.positionUs = positionMs * 1000;
    }
    // Only the presence of the streams is noted. The references end with the call, so the fake
    // does not keep a stream alive.
    void setStreams(boost::intrusive_ptr<Zanvel::Proc::IStreamVideo> video,
                    boost::intrusive_ptr<Zanvel::Proc::IStreamAudio> audio, bool streamsChanged) override
    {
        seen.video = video != nullptr;
        seen.audio = audio != nullptr;
        seen.streamsChanged = streamsChanged;
    }
    void initPlay() override { seen.mode = 0; }
    void initStop() override { seen.mode = 1; }
    void initPrev() override { seen.mode = 2; }
    void initNext() override { seen.mode = 3; }
    void initRelease() override { seen.mode = 4; }
    // True for each mode but play, and also before a mode has been set.
    bool isStreamsReleased() override { return seen.mode != 0; }

private:
    Journal& journal;
    QSemaphore* gate;
    long long reportDelta;
    UpdateSeen seen;
    Zanvel::Player::IPlayerEventObserver* observer = nullptr;
    Playback::Controller::VideoRendererBlocker* blocker = nullptr;
};

class FakeDestroyer : public Playback::Controller::Destroyer
{
public:
    explicit FakeDestroyer(Journal& log) : journal(log) {}

    void execute() override
    {
        journal.add("destroy");
        // Gives up this object's share only; the core is deleted here if nobody else holds it.
        core.reset();
    }
    void init(Zanvel::Player::PlayerCoreImpl* playerCore) override { core = playerCore; }

private:
    Journal& journal;
    boost::intrusive_ptr<Zanvel::Player::PlayerCoreImpl> core;
};

// The three factories the program entry hands to the controller, with the switches of the
// tests.
class FakeExecutors
{
public:
    Journal journal;
    // While set, every new updater waits for a release of the gate.
    std::atomic<bool> gated{false};
    QSemaphore gate;
    // What the updaters report after the position they were given.
    std::atomic<long long> reportDeltaUs{40000};
    // Read when a creator is made, so changing it does not affect creators that exist already.
    bool failingCreators = false;

    // The factories keep a reference to the enclosing object and read its switches only in
    // create(), so they can be set up while that object is still being constructed.
    struct Creators : Task::Object::Executor::Factory<Playback::Controller::Creator>
    {
        explicit Creators(FakeExecutors& all) : owner(all) {}
        Playback::Controller::Creator* create() override
        {
            return new FakeCreator(owner.journal, owner.failingCreators);
        }
        FakeExecutors& owner;
    } creators{*this};

    struct Updaters : Task::Object::Executor::Factory<Playback::Controller::Updater>
    {
        explicit Updaters(FakeExecutors& all) : owner(all) {}
        Playback::Controller::Updater* create() override
        {
            // The gate and the delta are fixed at this point. Clearing gated later does not free
            // an updater made while it was set; that one still needs a permit.
            return new FakeUpdater(owner.journal, owner.gated ? &owner.gate : nullptr, owner.reportDeltaUs);
        }
        FakeExecutors& owner;
    } updaters{*this};

    struct Destroyers : Task::Object::Executor::Factory<Playback::Controller::Destroyer>
    {
        explicit Destroyers(FakeExecutors& all) : owner(all) {}
        Playback::Controller::Destroyer* create() override { return new FakeDestroyer(owner.journal); }
        FakeExecutors& owner;
    } destroyers{*this};
};

} // namespace PlaybackTest
