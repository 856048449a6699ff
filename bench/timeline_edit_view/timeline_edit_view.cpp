// Edits on the timeline scene, in the Default theme in a 1280 x 720 view, at 100, 1000 and 5000
// clips end to end on the video track, and at 1000 and 5000 with 1000 more titles on the levels
// of the title track:
// - a clip move: the model's change that swaps the first two clips of the video track (or, in
//   one more case at 1000 clips and 1000 titles, of the title track), to the end of the scene's
//   timelineChanged; the first after the open, and the median of nine more that swap them back
//   and forth, which find the caches warm and what the scene and the layouts keep at hand;
// - a drag step and a resize step: one mouse move over the view while a clip is dragged or its
//   end resized (95th percentile of a hundred moves);
// - the close: the scene lets the document go and deletes its items.
// Beside each, a plain QGraphicsScene of as many rectangles moves the same item, and is cleared. Times are the
// GUI thread's processor time, the best of five rounds; each round times every case once, one
// after the other, so the ratios of two cases' moves are taken within each round, where the
// machine's speed drifts least, and their median is held to its goal. Prints each goal beside its
// figure and asserts nothing.

#include "Median.h"
#include "TimelineBench.h"

#include "Timeline/ClipItem.h"
#include "Timeline/ResizeDecoration.h"
#include "Timeline/TimelineGraphicsView.h"
#include "Timeline/TimelineScene.h"
#include "Timeline/TrackHeaderItem.h"

#include "Composition/Controller.h"
#include "Connection/Synchronizer.h"
#include "Effect/Helper.h"
#include "Message/View.h"
#include "Timeline/Clip.h"
#include "Timeline/Controller.h"
#include "Timeline/Object.h"
#include "Title/Item.h"
#include "Title/Preset.h"

#include <glog/logging.h>

#include <QApplication>
#include <QFile>
#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QMouseEvent>
#include <QScrollBar>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <iterator>
#include <memory>
#include <vector>

namespace {

using namespace TimelineBench;

int constexpr rounds = 5;
int constexpr steps = 100;
int constexpr laterMoves = 9;
double constexpr scale = 20;


struct Model
{
    Connection::Synchronizer synchronizer;
    Composition::Controller compositions;
    Effect::Helper effects;
    Timeline::Controller controller;
    Owner owner;
};



// Video clips of 4 s end to end, and titles of 6 s every 2 s from the start, which fill three
// levels of the title track, each linked to the video clip under its start.
Timeline::Object* makeDocument(int videoClips, int titles)
{
    auto* const document = new Timeline::Object;
    std::vector<Timeline::Clip const*> videos;
    for (int index = 0; index < videoClips; ++index)
    {
        auto* const clip = new Timeline::Clip;
        clip->type = Timeline::Clip::VideoClip;
        clip->unlimitedDuration = true;
        clip->timeline = document;
        Timeline::ClipTiming timing;
        timing.track = Timeline::VideoTrack;
        timing.timestamp = index * 4000LL;
        timing.duration = timing.sourceDuration = 4000;
        document->clips[clip] = timing;
        videos.push_back(clip);
    }
    for (int index = 0; index < titles; ++index)
    {
        auto* const clip = new Timeline::Clip;
        clip->type = Timeline::Clip::TitleClip;
        clip->unlimitedDuration = true;
        auto* const preset = new Overlay::Preset;
        Overlay::Item text;
        text.type = Overlay::Item::TextType;
        text.text = "<p>Title " + std::to_string(index) + "</p>";
        preset->items.push_back(text);
        clip->overlay = preset;
        clip->timeline = document;
        Timeline::ClipTiming timing;
        timing.track = Timeline::TitleTrack;
        timing.trackLevel = index % 3;
        timing.timestamp = index * 2000LL;
        timing.duration = timing.sourceDuration = 6000;
        document->clips[clip] = timing;
        Timeline::Clip const* const master = videos[std::min<std::size_t>(index / 2, videos.size() - 1)];
        document->links[clip] = Timeline::Link(master, timing.timestamp - document->clips.at(master).timestamp);
    }
    return document;
}

struct Figures
{
    double moveMs = 1e9;
    double laterMoveMs = 1e9;
    double dragMs = 1e9;
    double resizeMs = 1e9;
    double closeMs = 1e9;
};

Figures best(std::vector<Figures> const& timed)
{
    Figures least;
    for (Figures const& round : timed)
    {
        least = {std::min(least.moveMs, round.moveMs), std::min(least.laterMoveMs, round.laterMoveMs),
                 std::min(least.dragMs, round.dragMs), std::min(least.resizeMs, round.resizeMs),
                 std::min(least.closeMs, round.closeMs)};
    }
    return least;
}

double percentile95(std::vector<double> samples)
{
    std::sort(samples.begin(), samples.end());
    return samples[std::min(samples.size() - 1, samples.size() * 95 / 100)];
}

void sendMouse(QWidget* viewport, QEvent::Type type, QPointF const& at, Qt::MouseButtons buttons)
{
    Qt::MouseButton const button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, at, at, viewport->mapToGlobal(at.toPoint()), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(viewport, &event);
}

// The times of mouse moves to the right, one step each, with the button held from `from`; only
// the moves made while `running` says the gesture runs count.
std::vector<double> timedMoves(QWidget* viewport, QPointF const& from, std::function<bool()> const& running)
{
    std::vector<double> samples;
    sendMouse(viewport, QEvent::MouseButtonPress, from, Qt::LeftButton);
    for (int step = 1; step <= steps; ++step)
    {
        double const start = threadMs();
        sendMouse(viewport, QEvent::MouseMove, from + QPointF(step % 40 + 10, 0), Qt::LeftButton);
        if (running())
            samples.push_back(threadMs() - start);
    }
    if (samples.size() < steps / 2)
        std::fprintf(stderr, "only %zu of %d moves ran inside the gesture\n", samples.size(), steps);
    if (samples.empty())
        samples.push_back(1e9);
    sendMouse(viewport, QEvent::MouseButtonRelease, from + QPointF(10, 0), Qt::NoButton);
    settle();
    return samples;
}


TimelineScene::ClipItem* itemOf(TimelineScene& scene, Timeline::Clip const* clip)
{
    for (QGraphicsItem* item : static_cast<QGraphicsScene&>(scene).items())
    {
        auto* const clipItem = dynamic_cast<TimelineScene::ClipItem*>(item);
        if (clipItem && clipItem->clip == clip && clipItem->isVisible())
            return clipItem;
    }
    return nullptr;
}

struct Case
{
    int videoClips;
    int titles;
    // The track whose first two clips swap.
    Timeline::TrackType moved;
    char const* name;
};

Figures timeScene(Case const& shape)
{
    Model model;
    Timeline::Object* const document = makeDocument(shape.videoClips, shape.titles);
    model.owner.doAdd(document, false);
    std::unique_ptr<TimelineGraphicsView> const view = newView();
    auto* const scene = new TimelineScene(view.get());
    view->setScene(scene);
    scene->setLeftHeaderSpace(static_cast<int>(TimelineScene::TrackHeaderItem::Width));
    scene->setScaleFactor(scale);
    scene->setTimeline(document);
    view->horizontalScrollBar()->setValue(view->horizontalScrollBar()->minimum());
    scene->clearSelection();
    settle();

    auto const videoTrack = document->trackTiming(Timeline::VideoTrack);
    auto const movedTrack = document->trackTiming(shape.moved);
    Timeline::Clip const* const first = movedTrack.begin()->second;
    Timeline::Clip const* const second = std::next(movedTrack.begin())->second;
    auto const timedSwap = [&model, document, first, second] {
        double const start = threadMs();
        model.owner.change(document, [first, second](Timeline::Object& copy) {
            std::swap(copy.clips.at(first).timestamp, copy.clips.at(second).timestamp);
        });
        return threadMs() - start;
    };
    Figures figures;
    figures.moveMs = timedSwap();
    std::vector<double> later;
    for (int move = 0; move < laterMoves; ++move)
    {
        scene->clearSelection();
        settle();
        later.push_back(timedSwap());
    }
    figures.laterMoveMs = Bench::median(later);
    scene->clearSelection();
    settle();

    QWidget* const viewport = view->viewport();
    Timeline::Clip const* const dragged = std::next(videoTrack.begin(), 3)->second;
    if (TimelineScene::ClipItem* const item = itemOf(*scene, dragged))
        figures.dragMs = percentile95(timedMoves(viewport, view->mapFromScene(item->sceneBoundingRect().center()),
                                                 [scene] { return scene->editInProgress(); }));
    scene->clearSelection();
    settle();

    auto* const decoration = [scene] {
        for (QGraphicsItem* item : static_cast<QGraphicsScene*>(scene)->items())
        {
            if (auto* const found = dynamic_cast<TimelineScene::ResizeDecoration*>(item))
                return found;
        }
        return static_cast<TimelineScene::ResizeDecoration*>(nullptr);
    }();
    Timeline::Clip const* const resized = std::next(videoTrack.begin(), 4)->second;
    if (TimelineScene::ClipItem* const item = itemOf(*scene, resized); item && decoration)
    {
        decoration->enableResize(item);
        QRectF const bounds = item->sceneBoundingRect();
        figures.resizeMs =
            percentile95(timedMoves(viewport, view->mapFromScene(QPointF(bounds.right() - 1, bounds.center().y())),
                                    [scene] { return scene->editInProgress(); }));
    }

    double const closeStart = threadMs();
    scene->setTimeline(nullptr);
    settle();
    figures.closeMs = threadMs() - closeStart;
    model.owner.doRemove(document);
    settle();
    delete scene;
    settle();
    return figures;
}

// The least a scene of as many items does for the same: move one item, or follow one move.
Figures timePlain(int items)
{
    std::unique_ptr<TimelineGraphicsView> const view = newView();
    QGraphicsScene scene;
    view->setScene(&scene);
    view->setTransform(QTransform::fromScale(1 / scale, 1));
    std::vector<QGraphicsRectItem*> rectangles;
    for (int index = 0; index < items; ++index)
    {
        auto* const item = new QGraphicsRectItem(0, 0, 4000, 70);
        item->setFlags(QGraphicsItem::ItemIsMovable | QGraphicsItem::ItemIsSelectable);
        item->setPos(index * 4000.0, (index % 5) * 80.0);
        scene.addItem(item);
        rectangles.push_back(item);
    }
    settle();
    Figures figures;
    double const start = threadMs();
    QPointF const firstPlace = rectangles[0]->pos();
    rectangles[0]->setPos(rectangles[1]->pos());
    rectangles[1]->setPos(firstPlace);
    figures.moveMs = threadMs() - start;
    std::vector<double> const moves = timedMoves(
        view->viewport(), view->mapFromScene(rectangles[3]->sceneBoundingRect().center()), [] { return true; });
    figures.dragMs = figures.resizeMs = percentile95(moves);
    double const closeStart = threadMs();
    scene.clear();
    settle();
    figures.closeMs = threadMs() - closeStart;
    return figures;
}


// The ratio of one case's move to another's in each round, and their median.
double printRatios(char const* what, std::vector<Figures> const& of, std::vector<Figures> const& to,
                   double Figures::*move)
{
    std::vector<double> ratios;
    std::printf("%s: rounds", what);
    for (std::size_t round = 0; round < of.size(); ++round)
    {
        ratios.push_back(of[round].*move / to[round].*move);
        std::printf(" %.2f", ratios.back());
    }
    double const median = Bench::median(ratios);
    std::printf("; median %.2f, of the best times %.2f", median, best(of).*move / best(to).*move);
    return median;
}

// The same, with the median held to the goal.
void printMoveRatio(char const* what, std::vector<Figures> const& of, std::vector<Figures> const& to, double goal,
                    double Figures::*move = &Figures::moveMs)
{
    double const median = printRatios(what, of, to, move);
    std::printf(" (goal at most %.0f: %s)\n", goal, verdict(median <= goal));
}

} // namespace

int main(int argc, char** argv)
{
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    google::InitGoogleLogging(argv[0]);
    QApplication application(argc, argv);
    installTheme();

    Case const cases[] = {{100, 0, Timeline::VideoTrack, "100 clips"},
                          {1000, 0, Timeline::VideoTrack, "1000 clips"},
                          {5000, 0, Timeline::VideoTrack, "5000 clips"},
                          {1000, 1000, Timeline::VideoTrack, "1000 clips and 1000 titles"},
                          {5000, 1000, Timeline::VideoTrack, "5000 clips and 1000 titles"},
                          {1000, 1000, Timeline::TitleTrack, "1000 clips and 1000 titles, two titles swapped"}};
    int constexpr caseCount = static_cast<int>(std::size(cases));
    std::vector<Figures> sceneRounds[caseCount];
    std::vector<Figures> plainRounds[caseCount];
    for (int round = 0; round < rounds; ++round)
    {
        for (int c = 0; c < caseCount; ++c)
        {
            plainRounds[c].push_back(timePlain(cases[c].videoClips + cases[c].titles));
            sceneRounds[c].push_back(timeScene(cases[c]));
        }
    }
    Figures scenes[caseCount];
    Figures plains[caseCount];
    for (int c = 0; c < caseCount; ++c)
    {
        scenes[c] = best(sceneRounds[c]);
        plains[c] = best(plainRounds[c]);
        std::printf("%s: move %.2f ms, later moves %.2f ms, plain scene %.3f ms; drag step %.2f ms, resize step "
                    "%.2f ms (95th percentile), plain scene %.3f ms; close %.2f ms, plain scene %.2f ms\n",
                    cases[c].name, scenes[c].moveMs, scenes[c].laterMoveMs, plains[c].moveMs, scenes[c].dragMs,
                    scenes[c].resizeMs, plains[c].dragMs, scenes[c].closeMs, plains[c].closeMs);
    }
    std::printf("move at 1000 clips %.1f ms (goal under 30 ms: %s); at 5000 clips %.1f ms (goal under 120 ms: %s)\n",
                scenes[1].moveMs, verdict(scenes[1].moveMs < 30), scenes[2].moveMs, verdict(scenes[2].moveMs < 120));
    for (int c : {1, 2})
    {
        double const goal = c == 1 ? 8 : 16;
        std::printf("%s: drag step %.2f ms, resize step %.2f ms (goal under %.0f ms: %s, %s)\n", cases[c].name,
                    scenes[c].dragMs, scenes[c].resizeMs, goal, verdict(scenes[c].dragMs < goal),
                    verdict(scenes[c].resizeMs < goal));
    }
    printMoveRatio("move with 1000 titles on levels, times the single-level move at 1000 clips", sceneRounds[3],
                   sceneRounds[1], 2);
    printMoveRatio("the same for the later moves", sceneRounds[3], sceneRounds[1], 2, &Figures::laterMoveMs);
    printRatios("two titles swapped among them, times the single-level move at 1000 clips", sceneRounds[5],
                sceneRounds[1], &Figures::moveMs);
    printRatios("; later moves", sceneRounds[5], sceneRounds[1], &Figures::laterMoveMs);
    std::printf("\n");
    printMoveRatio("growth of the move from 1000 to 5000 clips", sceneRounds[2], sceneRounds[1], 6);
    std::printf("growth of a plain scene's move from 1000 to 5000 items %.2f\n", plains[2].moveMs / plains[1].moveMs);
    double const closeGrowth = scenes[2].closeMs / scenes[1].closeMs;
    std::printf("close at 5000 clips %.1f ms, plain scene %.1f ms; growth from 1000 to 5000 clips %.2f, plain scene "
                "%.2f (goal at most 5: %s)\n",
                scenes[2].closeMs, plains[2].closeMs, closeGrowth, plains[2].closeMs / plains[1].closeMs,
                verdict(closeGrowth <= 5));
    return 0;
}
