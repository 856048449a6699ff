// Feeds 10 000 play positions through the player's transport bar while it plays, as the playback
// owner reports them: each moves the play-head marker, which the panel follows with its progress
// slider, its position signal and, at most every 50 ms of play time, its LED time display. Two
// feeds: positions 40 ms apart (a 25 fps player, the LED redrawn every other update) and 60 ms
// apart (the LED redrawn on every update). Beside them a plain QLabel shows the same times as
// text. Every update is timed with the painting it leaves behind, in the Default theme on the
// offscreen platform; of three runs of each the one with the lowest mean counts. Prints the mean
// and the 95th percentile per update beside the label's and the goal. Prints, asserts nothing.

#include "Workspace/PlayerControlPanel.h"

#include "Composition/CompositionView.h"
#include "Composition/Object.h"
#include "Composition/Range.h"
#include "Composition/RangeView.h"
#include "Playback/View.h"

#include "DefaultTheme.h"

#include <QApplication>
#include <QLabel>
#include <QTime>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

namespace {

int constexpr updates = 10000;
int constexpr runs = 3;
double constexpr goalMilliseconds = 0.5;
long long constexpr compositionLength = 24LL * 3600 * 1000;

using Clock = std::chrono::steady_clock;

struct Timing
{
    double mean = 0;
    double p95 = 0;
};

Timing summarise(std::vector<double> samples)
{
    Timing timing;
    for (double sample : samples)
        timing.mean += sample;
    timing.mean /= static_cast<double>(samples.size());
    std::sort(samples.begin(), samples.end());
    timing.p95 = samples[samples.size() * 95 / 100];
    return timing;
}

// Times each step with the events it leaves behind (the repaints); the best of the runs counts.
Timing timeSteps(std::function<void(int)> const& step)
{
    Timing bestRun{1e9, 1e9};
    for (int run = 0; run < runs; ++run)
    {
        std::vector<double> samples;
        samples.reserve(updates);
        for (int index = 0; index < updates; ++index)
        {
            Clock::time_point const begin = Clock::now();
            step(index);
            QCoreApplication::processEvents();
            samples.push_back(std::chrono::duration<double, std::milli>(Clock::now() - begin).count());
        }
        Timing const timing = summarise(samples);
        if (timing.mean < bestRun.mean)
            bestRun = timing;
    }
    return bestRun;
}

// The playback owner's side: adopts the panel's playback record, applies its changes at once and
// reports play positions by asking the panel to move its marker, as the playback controller does.
class Player : public Playback::View
{
public:
    Player()
        : Message::Details::Agent("Player")
    {
        Message::View<Playback::Object>::owner.adder.subscribe(nullptr);
    }

    void play(Playback::Object const* record)
    {
        Message::View<Playback::Object>::SetterChain chain(*this, record);
        chain->state = Playback::Object::Play;
    }

    void report(Playback::Object const* record, long long position)
    {
        Message::View<Composition::Marker>::SetterChain chain(*this, record->position);
        chain->position = position;
        chain->user = false;
    }
};

// Owns one long composition and applies its change requests, as the composition controller does.
class Project
    : public Composition::CompositionView
    , public Composition::RangeView
{
public:
    Project()
        : Message::Details::Agent("Project")
    {
        range.parent = &composition;
        range.to = compositionLength;
        composition.range = &range;
        composition.ranges.insert(&range);
        RangeView::doAdd(&range, true);
        CompositionView::doAdd(&composition, true);
    }

    ~Project() override
    {
        CompositionView::doRemove(&composition);
        RangeView::doRemove(&range);
    }

    Composition::Range range;
    Composition::Object composition;
};

void print(char const* what, Timing const& panel, Timing const& label)
{
    std::printf("%-42s %7.4f ms  p95 %7.4f ms   label %7.4f ms  p95 %7.4f ms   x%5.1f   goal <= %.1f ms\n", what,
                panel.mean, panel.p95, label.mean, label.p95, panel.mean / label.mean, goalMilliseconds);
}

} // namespace

int main(int argc, char** argv)
{
    if (std::getenv("QT_QPA_PLATFORM") == nullptr)
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication application(argc, argv);
    Bench::installDefaultTheme(application);

    Player player;
    Project project;
    PlayerControlPanel panel;
    panel.resize(428, 61);
    panel.show();
    panel.setComposition(&project.composition);
    player.play(panel.playback());

    QLabel label;
    label.resize(160, 30);
    label.show();
    QCoreApplication::processEvents();

    auto const labelTimes = [&label](long long step) {
        return [&label, step](int index) {
            label.setText(QTime::fromMSecsSinceStartOfDay(static_cast<int>(index * step)).toString("hh:mm:ss.zzz"));
        };
    };
    auto const panelTimes = [&](long long step) {
        return [&, step](int index) { player.report(panel.playback(), index * step); };
    };

    std::printf("%d position updates while playing, each with its repaint, best of %d runs\n", updates, runs);
    print("25 fps positions (LED every other update)", timeSteps(panelTimes(40)), timeSteps(labelTimes(40)));
    print("60 ms apart (LED on every update)", timeSteps(panelTimes(60)), timeSteps(labelTimes(60)));
    return 0;
}
