// Times one edit of a timeline, a clip moved and a clip split, on timelines of 100, 1000 and
// 5000 clips: from the request to the composition's change notifications, which arrive before
// the request returns, plus the deferred rebuilds the edit scheduled (the
// 0 ms waits themselves not counted). Beside each it times a plain copy of the document, which
// every edit makes several times, and prints the ratio; it also prints how the edit time grows
// with the clip count. Prints, asserts nothing.

#include "Composition/Controller.h"
#include "Effect/Helper.h"
#include "Message/View.h"
#include "Timeline/Clip.h"
#include "Timeline/Controller.h"
#include "Timeline/Object.h"
#include "Timeline/SplitRequest.h"

#include <glog/logging.h>

#include <QApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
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

struct Result
{
    double move = 1e9;
    double split = 1e9;
    double copy = 1e9;
};

Result measure(int clips)
{
    Composition::Controller compositions;
    Effect::Helper effects;
    Timeline::Controller controller;
    Editor editor;

    Timeline::Object* const timeline = makeTimeline(clips);
    editor.doAdd(timeline, false);
    pumpDeferredWork();

    Result result;
    for (int run = 0; run < kRuns; ++run)
    {
        {
            Clock::time_point const start = Clock::now();
            Timeline::Object const copy(*timeline);
            result.copy = std::min(result.copy, secondsSince(start));
        }

        // A video clip from the middle of the track moved towards its end.
        Timeline::Clip const* const moved = middleClip(*timeline, Timeline::VideoTrack);
        Clock::time_point start = Clock::now();
        {
            Editor::SetterChain move(editor, timeline);
            move->clips.at(moved).timestamp = move->trackDuration(move->trackTiming(Timeline::VideoTrack)) - 1;
        }
        double synchronous = secondsSince(start);
        QElapsedTimer deferred;
        deferred.start();
        pumpDeferredWork();
        result.move = std::min(result.move, synchronous + deferred.nsecsElapsed() * 1e-9);

        // A video clip from the middle cut in two.
        Timeline::SplitRequest split;
        split.target = timeline;
        split.splits[middleClip(*timeline, Timeline::VideoTrack)] = kClipMs / 2;
        start = Clock::now();
        editor.publish(split);
        synchronous = secondsSince(start);
        deferred.restart();
        pumpDeferredWork();
        result.split = std::min(result.split, synchronous + deferred.nsecsElapsed() * 1e-9);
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
    }
    for (std::size_t index = 1; index < results.size(); ++index)
    {
        auto const& [smaller, before] = results[index - 1];
        auto const& [larger, after] = results[index];
        std::printf("%d -> %d clips (x%.0f): move x%.1f, split x%.1f, copy x%.1f\n", smaller, larger,
                    double(larger) / smaller, after.move / before.move, after.split / before.split,
                    after.copy / before.copy);
    }
    std::printf("goal: under 16 ms for 1000 clips, growing no faster than the clip count\n");
    return 0;
}
