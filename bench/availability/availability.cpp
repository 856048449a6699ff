// The control-availability pass while the project plays: a timeline of 5000 clips (video clips
// with their sound, photos, titles and music) with 100 of them selected, the play-head of the
// shown composition moving 60 times a second for three seconds. Each move marks the names that
// follow the play-head (the steps, split, voice-over) and the pass evaluates them and sets their
// 33 controls. Beside each pass, in the same tick, the least such work can cost: one walk of the
// timeline's clips map and 33 setEnabled calls on actions of the same kind. Prints the mean and
// the 95th percentile of both, the ratio of the means and the share of the GUI thread the passes
// take, each beside its goal. Prints, asserts nothing.

#include "AvailabilityTestSupport.h"
#include "TestStore.h"

#include "ControlConditions.h"

#include "Composition/CompositionView.h"
#include "State/Controller.h"
#include "Timeline/Object.h"

#include "Zanvel/App/Application.h"
#include "Zanvel/App/CustomizationManager.h"

#include <QAction>
#include <QElapsedTimer>
#include <QMenu>
#include <QTimer>

#include <boost/make_shared.hpp>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

using AvailabilityTest::Clips;
using Clock = std::chrono::steady_clock;
using Timeline::Clip;

int constexpr videoClips = 2000; // each with its sound: 4000 clips
int constexpr photos = 600;
int constexpr titles = 250;
int constexpr music = 150;
int constexpr selectedClips = 100;
int constexpr movesPerSecond = 60;
int constexpr seconds = 3;
double constexpr goalPassMs = 0.5;
double constexpr goalRatio = 3.0;

// The controls that follow the play-head in the window: the step buttons and actions, the split
// command in its menu, tool bar and context menu, the voice-over button and action.
struct NamedControls
{
    QString const* name;
    int count;
};
NamedControls const playHeadControls[] = {
    {&Action::COND_GOBACKWARD, 10},
    {&Action::COND_GOFORWARD, 10},
    {&Action::COND_SPLIT, 8},
    {&Action::COND_VOICEOVER, 5},
};
int constexpr controlCount = 33;

struct Figures
{
    double mean = 0;
    double p95 = 0;
    double total = 0;
};

Figures summarise(std::vector<double> samples)
{
    Figures figures;
    if (samples.empty())
        return figures;
    for (double sample : samples)
        figures.total += sample;
    figures.mean = figures.total / double(samples.size());
    std::sort(samples.begin(), samples.end());
    figures.p95 = samples[std::min(samples.size() - 1, samples.size() * 95 / 100)];
    return figures;
}

double millisecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// The project: clips of every kind laid one after the other on their tracks.
struct Project
{
    Project()
    {
        long long start = 0;
        for (int video = 0; video < videoClips; ++video, start += Clips::clipMs)
        {
            auto const [picture, sound] = clips.addVideoWithSound(start);
            visual.push_back(picture);
            visual.push_back(sound);
        }
        for (int photo = 0; photo < photos; ++photo, start += Clips::clipMs)
            visual.push_back(clips.add(Clip::VideoClip, Timeline::VideoTrack, start));
        length = start;
        for (int title = 0; title < titles; ++title)
            visual.push_back(clips.add(Clip::TitleClip, Timeline::TitleTrack, title * 2 * Clips::clipMs));
        for (int piece = 0; piece < music; ++piece)
            visual.push_back(clips.add(Clip::AudioClip, Timeline::MusicTrack, piece * Clips::clipMs));
        // Spread over the whole timeline, as a user's selection after a search by name.
        std::size_t const step = visual.size() / selectedClips;
        for (std::size_t index = 0; selected.size() < selectedClips; index += step)
            selected.push_back(visual[index]);
    }

    Clips clips;
    std::vector<Clip const*> visual;
    std::vector<Clip const*> selected;
    long long length = 0;
};

// The peer: what any pass does at least, one walk of the clips and its controls' setEnabled.
class Peer
{
public:
    explicit Peer(Timeline::Object const& timeline)
        : timeline(timeline)
    {
        for (int index = 0; index < controlCount; ++index)
            actions.push_back(menu.addAction(QStringLiteral("peer")));
    }

    double step(long long position)
    {
        Clock::time_point const start = Clock::now();
        bool onVideoTrack = false;
        bool inside = false;
        for (auto const& [clip, timing] : timeline.clips)
        {
            onVideoTrack = onVideoTrack || timing.track == Timeline::VideoTrack;
            inside = inside || (position > timing.timestamp && position < timing.timestamp + timing.duration);
        }
        for (QAction* action : actions)
            action->setEnabled(onVideoTrack && inside);
        return millisecondsSince(start);
    }

private:
    Timeline::Object const& timeline;
    QMenu menu;
    std::vector<QAction*> actions;
};

// The program's controllers with the project's timeline shown in the player and the
// availability controller over them, as the main window sets them up.
class Bench
{
public:
    Bench()
    {
        timeline = editor.addTimeline(project.clips.timeline);
        waitUntil([this] { return timeline->composition != nullptr && timeline->composition->range != nullptr; });
        {
            Composition::CompositionView::SetterChain give(player, timeline->composition);
            // The player's position: the composition's main marker, among its markers.
            give->marker = &player.playHead;
            give->markers.insert(&player.playHead);
        }
        availability->setTimeline(timeline);
        availability->setComposition(timeline->composition);
        for (NamedControls const& named : playHeadControls)
        {
            for (int index = 0; index < named.count; ++index)
            {
                QAction* const action = menu.addAction(*named.name);
                action->setProperty(Action::COND_PROPERTY, *named.name);
                actions.push_back(action);
            }
        }
        // The rest of the window's controls, which a move leaves alone.
        for (QString const* other : {&Action::COND_SELECTION, &Action::COND_UNDO, &Action::COND_EXPORT,
                                     &Action::COND_INSPECTOR, &Action::COND_BEATDETECTION, &Action::COND_SLIDESHOW})
        {
            QAction* const action = menu.addAction(*other);
            action->setProperty(Action::COND_PROPERTY, *other);
        }
        availability->parse(&menu);
        editor.select(project.selected);
        pumpAWhile();
    }

    ~Bench()
    {
        availability.reset();
        {
            Composition::CompositionView::SetterChain take(player, timeline->composition);
            take->marker = nullptr;
            take->markers.erase(&player.playHead);
        }
        editor.removeTimeline();
        waitUntil([this] { return program.taskActivity.isIdle(); });
    }

    // Plays: each tick moves the play-head on by a frame of 60 and times the pass it brings and,
    // beside it, the peer's work at the same position.
    void play()
    {
        Peer peer(*timeline);
        long long const stepMs = 1000 / movesPerSecond;
        long long position = project.length / 3;
        int ticks = 0;
        QEventLoop loop;
        QTimer clock;
        clock.setTimerType(Qt::PreciseTimer);
        QObject::connect(&clock, &QTimer::timeout, [&] {
            position += stepMs;
            player.moveTo(position);
            Clock::time_point const start = Clock::now();
            availability->updateControls();
            passes.push_back(millisecondsSince(start));
            peers.push_back(peer.step(position));
            if (++ticks == movesPerSecond * seconds)
                loop.quit();
        });
        QElapsedTimer elapsed;
        elapsed.start();
        clock.start(int(stepMs));
        loop.exec();
        playedMs = double(elapsed.elapsed());
    }

    // The pass took its inputs: the play-head inside the timeline lets the steps go both ways.
    bool followedThePlayHead() const
    {
        return actions.front()->isEnabled() && actions[10]->isEnabled();
    }

    std::vector<double> passes;
    std::vector<double> peers;
    double playedMs = 0;

private:
    AvailabilityTest::Shown player{0};
    TimelineFilesTest::Program program;
    State::Controller states;
    AvailabilityTest::Editor editor;
    Project project;
    Timeline::Object const* timeline = nullptr;
    QMenu menu;
    std::vector<QAction*> actions;
    std::unique_ptr<Action::ControlAvailabilityController> availability
        = std::make_unique<Action::ControlAvailabilityController>();
};

char const* verdict(bool met)
{
    return met ? "met" : "MISSED";
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    Zanvel::App::Application application(argc, argv);
    // The delivered customization and an empty store, as the program has them.
    application.SetCustomizationManager(
        boost::make_shared<Zanvel::App::CustomizationManager>(PELORIN_SOURCE_RESOURCES "/FramewellCustom.ini"));
    TestStore const store;
    application.SetSettingsManager(store.manager);
    Bench bench;
    bench.play();
    if (!bench.followedThePlayHead())
        std::printf("warning: the controls did not follow the play-head; the figures measure no real pass\n");
    Figures const pass = summarise(bench.passes);
    Figures const peer = summarise(bench.peers);
    double const ratio = peer.mean > 0 ? pass.mean / peer.mean : 0;
    std::printf("availability pass, %d clips, %d selected, %d controls, %zu moves at %d a second:\n",
                2 * videoClips + photos + titles + music, selectedClips, controlCount, bench.passes.size(),
                movesPerSecond);
    std::printf("    pass %.4f ms mean, %.4f ms p95; peer (one walk of the clips, %d setEnabled) %.4f ms mean, "
                "%.4f ms p95\n",
                pass.mean, pass.p95, controlCount, peer.mean, peer.p95);
    std::printf("    a pass %.4f ms mean (goal under %.1f ms: %s)\n", pass.mean, goalPassMs,
                verdict(pass.mean < goalPassMs));
    std::printf("    ratio of the means to the peer %.2f (goal at most %.1f: %s)\n", ratio, goalRatio,
                verdict(ratio <= goalRatio));
    std::printf("    the passes took %.3f%% of the %.0f ms played\n", 100.0 * pass.total / bench.playedMs,
                bench.playedMs);
    return 0;
}
