// Times one edit of a timeline, a clip moved and a clip split, on timelines of 100, 1000 and
// 5000 clips, with a player of the composition's video attached: from the request to the
// player holding the rebuilt composition stream, which takes the composition's change
// notifications, the deferred syncs and the stream provider's rebuild. Edits and their peer
// are timed in the GUI thread's processor time, so that the timers' waits between the steps
// do not count. Beside each it times a plain copy of the document, which every edit makes,
// and prints the ratio; it also prints how the edit time grows with the clip count. Prints,
// asserts nothing.

#include "Composition/Controller.h"
#include "Effect/Helper.h"
#include "Message/View.h"
#include "Stream/View.h"
#include "Timeline/Clip.h"
#include "Timeline/Controller.h"
#include "Timeline/Object.h"
#include "Timeline/SplitRequest.h"

#include <glog/logging.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

namespace {

// The processor time of the calling thread, in seconds.
double threadSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

int constexpr kRuns = 7;
long long constexpr kClipMs = 5000;

// Offers timelines and proposes their edits. The composition's change notifications of an
// edit are published before its request returns.
class Editor
    : public Message::View<Timeline::Object>
    , public Message::Publisher<Timeline::SplitRequest>
{
public:
    Editor() : Message::Details::Agent("Bench::Editor") {}
};

// Three in five clips are video clips on the video track, each with its sound linked below it;
// the rest are music clips one after the other.
Timeline::Object* makeTimeline(int clips)
{
    auto* const timeline = new Timeline::Object;
    long long videoEnd = 0;
    long long musicEnd = 0;
    for (int index = 0; index < clips; ++index)
    {
        auto* const clip = new Timeline::Clip;
        clip->timeline = timeline;
        clip->sourceDuration = 2 * kClipMs;
        Timeline::ClipTiming timing;
        timing.sourceDuration = 2 * kClipMs;
        timing.duration = kClipMs;
        if (index % 5 < 3)
        {
            clip->type = Timeline::Clip::VideoClip;
            timing.track = Timeline::VideoTrack;
            timing.timestamp = videoEnd;
            videoEnd += kClipMs;
        }
        else
        {
            clip->type = Timeline::Clip::AudioClip;
            timing.track = Timeline::MusicTrack;
            timing.timestamp = musicEnd;
            musicEnd += kClipMs;
        }
        timeline->clips[clip] = timing;
    }
    return timeline;
}

// The clip of the track that starts in the middle of it.
Timeline::Clip const* middleClip(Timeline::Object const& timeline, int track)
{
    Timeline::Object::TrackList const list = timeline.trackTiming(track);
    auto middle = list.begin();
    std::advance(middle, list.size() / 2);
    return middle->second;
}

void pumpDeferredWork()
{
    // Each round runs the 0 ms timers that are due; a few rounds drain the chained ones.
    for (int round = 0; round < 4; ++round)
        QCoreApplication::processEvents(QEventLoop::AllEvents);
}

// Plays the composition's video as the preview does: it lets the stream go when the provider
// takes it away for a rebuild and takes the rebuilt one into use.
class Player : public Stream::View<Media::Video, Zanvel::Proc::IStreamVideo>
{
public:
    explicit Player(Media::Video const* output)
        : Message::Details::Agent("Bench::Player")
    {
        record.source = output;
        doAdd(&record, false);
    }

    ~Player() override
    {
        if (streamIsObserved(&record))
            doRemove(&record);
    }

    // Runs the event loop until a stream newer than the one in use is taken; false when none
    // comes within a few seconds.
    bool takeRebuiltStream()
    {
        long long const inUse = record.version;
        QElapsedTimer patience;
        patience.start();
        // Wakes the waiting loop now and then, so that a rebuild that never comes ends the wait.
        QTimer wakeUp;
        wakeUp.start(500);
        while (patience.elapsed() < 5000)
        {
            if (record.isUsing && !record.isAvailable)
                setUsing(false);
            if (!record.isUsing && record.isAvailable && record.impl != nullptr && record.version > inUse)
            {
                setUsing(true);
                return true;
            }
            // Sleeps until the next event, such as the provider's timers: waiting costs no processor time.
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        }
        return false;
    }

private:
    void setUsing(bool use)
    {
        SetterChain chain(*this, &record);
        chain->isUsing = use;
    }

    StreamObject record;
};

struct Result
{
    double move = 1e9;
    double split = 1e9;
    double copy = 1e9;
    // Edits after which the player got no rebuilt stream.
    int missedRebuilds = 0;
};

Result measure(int clips)
{
    Composition::Controller compositions;
    Effect::Helper effects;
    Timeline::Controller controller;
    Editor editor;

    Timeline::Object* const timeline = makeTimeline(clips);
    editor.doAdd(timeline, false);
    Player player(timeline);
    Result result;
    result.missedRebuilds += !player.takeRebuiltStream();

    for (int run = 0; run < kRuns; ++run)
    {
        {
            double const start = threadSeconds();
            Timeline::Object const copy(*timeline);
            result.copy = std::min(result.copy, threadSeconds() - start);
        }

        // A video clip from the middle of the track moved towards its end.
        Timeline::Clip const* const moved = middleClip(*timeline, Timeline::VideoTrack);
        double start = threadSeconds();
        {
            Editor::SetterChain move(editor, timeline);
            move->clips.at(moved).timestamp = move->trackDuration(move->trackTiming(Timeline::VideoTrack)) - 1;
        }
        result.missedRebuilds += !player.takeRebuiltStream();
        result.move = std::min(result.move, threadSeconds() - start);

        // A video clip from the middle cut in two halves.
        Timeline::Clip const* const cut = middleClip(*timeline, Timeline::VideoTrack);
        Timeline::SplitRequest split;
        split.target = timeline;
        split.splits[cut] = timeline->clips.at(cut).duration / 2;
        start = threadSeconds();
        editor.publish(split);
        result.missedRebuilds += !player.takeRebuiltStream();
        result.split = std::min(result.split, threadSeconds() - start);
    }

    editor.doRemove(timeline);
    pumpDeferredWork();
    return result;
}

} // namespace

int main(int argc, char** argv)
{
    google::InitGoogleLogging(argv[0]);
    QApplication application(argc, argv);

    std::printf("%8s %12s %12s %12s %12s %12s\n", "clips", "move ms", "split ms", "copy ms", "move/copy", "split/copy");
    std::vector<std::pair<int, Result>> results;
    for (int clips : {100, 1000, 5000})
    {
        Result const result = measure(clips);
        results.emplace_back(clips, result);
        std::printf("%8d %12.3f %12.3f %12.3f %12.1f %12.1f\n", clips, result.move * 1e3, result.split * 1e3,
                    result.copy * 1e3, result.move / result.copy, result.split / result.copy);
        if (result.missedRebuilds != 0)
            std::printf("         the player got no rebuilt stream after %d edits\n", result.missedRebuilds);
    }
    for (std::size_t index = 1; index < results.size(); ++index)
    {
        auto const& [smaller, before] = results[index - 1];
        auto const& [larger, after] = results[index];
        std::printf("%d -> %d clips (x%.0f): move x%.1f, split x%.1f, copy x%.1f\n", smaller, larger,
                    double(larger) / smaller, after.move / before.move, after.split / before.split,
                    after.copy / before.copy);
    }
    std::printf("goal: a move and a split under 16 ms at 5000 clips, growing no faster than the clip count\n");
    return 0;
}
