// Times one apply of each clip tool and property editor on a timeline of 1000 clips: from the
// user's change of a control to the end of the work it causes (the change request the tool
// sends, the timeline controller's answer, and the reloads of every tool that follows the
// document, all of them switched on), in the GUI thread's processor time, so that the apply
// delay of the controllers does not count. Beside each it times a change of the same kind sent
// straight to the timeline controller by a bare view while no tool follows the document, and
// prints the ratio. Nothing is painted. It also times each tool's full reload of its clip
// (switched off and on again) and prints the longest. Prints, asserts nothing.

#include "Edit/ColorControlEditor.h"
#include "Edit/GeneralSettingsEditor.h"
#include "Edit/RotateAndFlipControlEditor.h"
#include "Edit/SlowMotionControlEditor.h"
#include "Edit/StabilizeControlEditor.h"

#include "Composition/Controller.h"
#include "Connection/Synchronizer.h"
#include "Effect/AutoEnhance.h"
#include "Effect/Helper.h"
#include "Effect/Opacity.h"
#include "Effect/Transpose.h"
#include "Message/View.h"
#include "Selection/View.h"
#include "Timeline/Clip.h"
#include "Timeline/Controller.h"
#include "Timeline/Object.h"

#include <glog/logging.h>

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QSlider>
#include <QTimeEdit>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>
#include <string>
#include <vector>

namespace {

using Timeline::Clip;

int constexpr kClips = 1000;
int constexpr kRuns = 21;

double threadSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// Runs the event loop for a while, so that the deferred work an edit leaves (the controllers
// timers, however long) is done before the next measurement starts; waiting costs no processor
// time.
void pumpDeferredWork()
{
    QEventLoop loop;
    QTimer::singleShot(60, &loop, &QEventLoop::quit);
    loop.exec();
}

// Offers the timeline and sends changes of it and its clips straight to their owners.
class DirectEditor
    : public Message::View<Timeline::Object>
    , public Message::View<Clip>
{
public:
    DirectEditor() : Message::Details::Agent("Bench::DirectEditor") {}

    using TimelineEdit = Message::View<Timeline::Object>::SetterChain;
    using ClipEdit = Message::View<Clip>::SetterChain;
};

// Selects clips as the timeline does.
class Picker : public Selection::View<Clip>
{
public:
    explicit Picker(Timeline::Object const* timeline)
        : Message::Details::Agent("Bench::Picker")
    {
        std::vector<Clip const*> clips;
        for (auto const& entry : timeline->clips)
            clips.push_back(entry.first);
        std::vector<Clip const*> none;
        observeChanges(clips.begin(), clips.end(), none.begin(), none.end());
    }

    void pick(Clip const* clip)
    {
        auto chain = change();
        for (Clip const* selected : selection().selected)
            chain.unselect(selected);
        chain.select(clip);
    }
};

// A timeline of video clips with their sound, stills, overlays and music, a fifth of each.
struct Layout
{
    Timeline::Object* timeline = new Timeline::Object;
    Clip const* video = nullptr;
    Clip const* still = nullptr;
    Clip const* overlay = nullptr;
    // The sound of `video`.
    Clip const* sound = nullptr;
};

Clip* newClip(Timeline::Object* timeline, int type, long long source)
{
    auto* const clip = new Clip;
    clip->timeline = timeline;
    clip->type = type;
    clip->sourceDuration = source;
    clip->unlimitedDuration = source == 0;
    return clip;
}

Layout makeTimeline()
{
    Layout layout;
    long long videoEnd = 0;
    long long overlayEnd = 0;
    long long musicEnd = 0;
    auto const place = [&layout](Clip* clip, int track, long long start, long long duration) {
        Timeline::ClipTiming timing;
        timing.track = track;
        timing.timestamp = start;
        timing.duration = duration;
        timing.sourceDuration = clip->unlimitedDuration ? duration : clip->sourceDuration;
        layout.timeline->clips[clip] = timing;
        return clip;
    };
    for (int index = 0; index < kClips / 5; ++index)
    {
        Clip* const video = place(newClip(layout.timeline, Clip::VideoClip, 8000), Timeline::VideoTrack, videoEnd, 4000);
        Clip* const sound = place(newClip(layout.timeline, Clip::AudioClip, 8000), Timeline::VideoSoundTrack, videoEnd, 4000);
        layout.timeline->links[sound] = Timeline::Link(video, 0);
        videoEnd += 4000;
        Clip* const still = place(newClip(layout.timeline, Clip::VideoClip, 0), Timeline::VideoTrack, videoEnd, 3000);
        videoEnd += 3000;
        Clip* const overlay = place(newClip(layout.timeline, Clip::VideoClip, 8000), Timeline::OverlayTrack, overlayEnd, 4000);
        overlayEnd += 5000;
        place(newClip(layout.timeline, Clip::AudioClip, 9000), Timeline::MusicTrack, musicEnd, 9000);
        musicEnd += 9000;
        if (index == kClips / 10)
        {
            layout.video = video;
            layout.still = still;
            layout.overlay = overlay;
            layout.sound = sound;
        }
    }
    return layout;
}

// One change made through a tool and the same change made straight.
struct Case
{
    std::string name;
    AbstractTimelineTool* tool;
    Clip const* clip;
    // Changes the tool's control as the user does.
    std::function<void()> throughTool;
    // Sends a change of the same kind straight to the controller.
    std::function<void()> direct;
};

struct Result
{
    double tool = 1e9;
    double direct = 1e9;
};

// Runs the event loop until the tool has applied and reloaded after it, then the deferred rest.
void waitForApplyAndReload(int applies, int loads, int const& appliesSeen, int const& loadsSeen)
{
    QElapsedTimer patience;
    patience.start();
    while ((appliesSeen < applies || loadsSeen < loads) && patience.elapsed() < 3000)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    pumpDeferredWork();
}

// The tools stop following the document while the direct change runs, so that it is the
// timeline controller's work alone; they follow it again, and reload, before the next run.
void followDocument(std::vector<AbstractTimelineTool*> const& tools, Timeline::Object const* timeline)
{
    for (AbstractTimelineTool* tool : tools)
        tool->agent().setTimeline(timeline);
}

Result measure(Case const& row, std::vector<AbstractTimelineTool*> const& tools, Picker& picker, bool reloads)
{
    Timeline::Object const* const timeline = row.tool->agent().timeline();
    picker.pick(row.clip);
    pumpDeferredWork();
    int applies = 0;
    int loads = 0;
    QObject guard;
    QObject::connect(&row.tool->controller(), &EditController::apply, &guard, [&applies] { ++applies; });
    QObject::connect(&row.tool->controller(), &EditController::load, &guard, [&loads] { ++loads; });
    Result result;
    for (int run = 0; run < kRuns; ++run)
    {
        int const appliesBefore = applies;
        int const loadsBefore = loads;
        double start = threadSeconds();
        row.throughTool();
        waitForApplyAndReload(appliesBefore + 1, loadsBefore + (reloads ? 1 : 0), applies, loads);
        result.tool = std::min(result.tool, threadSeconds() - start);

        followDocument(tools, nullptr);
        start = threadSeconds();
        row.direct();
        pumpDeferredWork();
        result.direct = std::min(result.direct, threadSeconds() - start);
        followDocument(tools, timeline);
        pumpDeferredWork();
    }
    return result;
}

// The longest full reload of the tool's clip: switched off and on again, it reads everything.
double longestReload(AbstractTimelineTool* tool)
{
    double longest = 0;
    for (int run = 0; run < kRuns; ++run)
    {
        tool->controller().disable();
        QElapsedTimer timer;
        timer.start();
        tool->controller().enable();
        longest = std::max(longest, timer.nsecsElapsed() * 1e-9);
    }
    return longest;
}

template <class Control>
Control* control(QWidget* tool, char const* name)
{
    return tool->findChild<Control*>(QString::fromLatin1(name));
}

} // namespace

int main(int argc, char** argv)
{
    google::InitGoogleLogging(argv[0]);
    QApplication application(argc, argv);

    Connection::Synchronizer synchronizer;
    Composition::Controller compositions;
    Effect::Helper effects;
    Timeline::Controller controller;
    DirectEditor editor;
    Layout const layout = makeTimeline();
    editor.Message::View<Timeline::Object>::doAdd(layout.timeline, false);
    pumpDeferredWork();
    Timeline::Object const* const timeline = layout.timeline;

    QWidget page;
    auto* const column = new QVBoxLayout(&page);
    auto* const colour = new ColorControlEditor;
    auto* const rotate = new RotateAndFlipControlEditor;
    auto* const slow = new SlowMotionControlEditor;
    auto* const stabilize = new StabilizeControlEditor;
    auto* const general = new GeneralSettingsEditor;
    std::vector<AbstractTimelineTool*> const tools = {colour, rotate, slow, stabilize, general};
    for (AbstractTimelineTool* tool : tools)
    {
        tool->agent().setTimeline(timeline);
        column->addWidget(tool);
    }
    // Switched on as the tools page switches on the tools it shows; not painted, since neither
    // change is drawn.
    for (AbstractTimelineTool* tool : tools)
        tool->controller().enable();
    Picker picker(timeline);

    auto const direct = [&editor](Clip const* clip, std::function<void(Clip&)> change) {
        DirectEditor::ClipEdit edit(editor, clip);
        change(*edit);
    };
    auto const directTimeline = [&editor, timeline](std::function<void(Timeline::Object&)> change) {
        DirectEditor::TimelineEdit edit(editor, timeline);
        change(*edit);
    };
    auto const setSlider = [](QWidget* tool, char const* name, int value) { control<QSlider>(tool, name)->setValue(value); };
    Clip const* const video = layout.video;
    Clip const* const sound = layout.sound;

    // Each tool change and its direct peer set different values, so that every run changes
    // the document: the tool its value, the peer the value before it.
    std::vector<Case> const cases = {
        {"colour", colour, video, [colour] { control<QAbstractButton>(colour, "magicEnhance")->toggle(); },
         [&] { direct(video, [](Clip& clip) { clip.effects.clear(); }); }},
        {"rotate and flip", rotate, video, [rotate] { control<QAbstractButton>(rotate, "rotateClockWise")->click(); },
         [&] {
             direct(video, [](Clip& clip) {
                 auto* const turn = new Effect::Transpose;
                 turn->angle = 90;
                 clip.effects.push_back(turn);
             });
         }},
        {"slow motion", slow, video, [&] { setSlider(slow, "slowMotionSlider", 50); },
         [&] { directTimeline([&](Timeline::Object& t) { t.setClipSpeed(video, 1.0); }); }},
        {"stabilize", stabilize, video, [stabilize] { control<QAbstractButton>(stabilize, "applyButton")->click(); },
         [] {}},
        {"volume", general, video, [&] { setSlider(general, "volumeSlider", 150); },
         [&] { direct(sound, [](Clip& clip) { clip.volume = 100; }); }},
        {"speed", general, video, [&] { setSlider(general, "speedSlider", 200); },
         [&] { directTimeline([&](Timeline::Object& t) { t.setClipSpeed(video, 1.0); }); }},
        {"opacity", general, layout.overlay, [&] { setSlider(general, "opacitySlider", 40); },
         [&] {
             direct(layout.overlay, [](Clip& clip) {
                 auto* const opacity = new Effect::Opacity;
                 opacity->opacity = 1.0;
                 clip.effects.push_back(opacity);
             });
         }},
        {"duration", general, layout.still, [&] { control<QTimeEdit>(general, "durationEdit")->setTime(QTime(0, 0, 6)); },
         [&] { directTimeline([&](Timeline::Object& t) { t.clips.at(layout.still).duration = 3000; }); }},
        {"fade in", general, video, [&] { setSlider(general, "fadeInSlider", 4); },
         [&] {
             directTimeline([&](Timeline::Object& t) { t.clips.at(video).fadeInDuraion = t.clips.at(sound).fadeInDuraion = 0; });
         }},
        {"fade out", general, video, [&] { setSlider(general, "fadeOutSlider", 4); },
         [&] {
             directTimeline([&](Timeline::Object& t) { t.clips.at(video).fadeOutDuraion = t.clips.at(sound).fadeOutDuraion = 0; });
         }},
    };

    std::printf("%d clips, every tool switched on; processor time of one apply, best of %d\n", kClips, kRuns);
    std::printf("%-16s %12s %12s %8s\n", "change", "tool ms", "direct ms", "ratio");
    double worst = 0;
    // A name on the command line measures only that change.
    QString const only = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    for (Case const& row : cases)
    {
        if (!only.isEmpty() && only != QString::fromStdString(row.name))
            continue;
        bool const changesTheModel = row.name != "stabilize";
        Result const result = measure(row, tools, picker, changesTheModel);
        if (!changesTheModel)
        {
            std::printf("%-16s %12.3f %12s %8s   (a request, no document change)\n", row.name.c_str(), result.tool * 1e3, "-", "-");
            continue;
        }
        double const ratio = result.tool / result.direct;
        worst = std::max(worst, ratio);
        std::printf("%-16s %12.3f %12.3f %8.2f\n", row.name.c_str(), result.tool * 1e3, result.direct * 1e3, ratio);
    }
    std::printf("goal: at most 1.5x the direct change; the worst is %.2fx\n\n", worst);

    picker.pick(video);
    pumpDeferredWork();
    std::printf("%-16s %12s\n", "tool", "reload ms");
    char const* const names[] = {"colour", "rotate and flip", "slow motion", "stabilize", "general"};
    double slowest = 0;
    for (std::size_t index = 0; index < tools.size(); ++index)
    {
        double const reload = longestReload(tools[index]);
        slowest = std::max(slowest, reload);
        std::printf("%-16s %12.3f\n", names[index], reload * 1e3);
    }
    std::printf("goal: no tool's reload above 2 ms; the longest is %.3f ms\n", slowest * 1e3);

    for (AbstractTimelineTool* tool : tools)
        tool->agent().setTimeline(nullptr);
    editor.Message::View<Timeline::Object>::doRemove(timeline);
    pumpDeferredWork();
    return 0;
}
