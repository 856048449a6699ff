// Builds the timeline scene from documents of 100, 1000 and 5000 clips (photos and videos end to
// end on the video track with titles linked to them and music under them, shown in the Default
// theme in a 1280 x 720 view), then zooms one step and draws the view. Beside each it does the
// same with a plain QGraphicsScene of as many rectangle items: it adds them and changes the
// view's transform. Every figure is the best of a few runs, so that other work on the machine
// disturbs it less; times are the GUI thread's processor time, so that other programs sharing
// the processor do not count. Prints each goal beside its figure, and the resident memory the
// scene takes a clip; asserts nothing.

#include "TimelineBench.h"

#include "Timeline/TimelineGraphicsView.h"
#include "Timeline/TimelineScene.h"
#include "Timeline/TrackHeaderItem.h"

#include "ProcessUsage.h"

#include "Composition/Controller.h"
#include "Connection/Synchronizer.h"
#include "Effect/Helper.h"
#include "Message/View.h"
#include "Timeline/Clip.h"
#include "Timeline/Controller.h"
#include "Timeline/Object.h"
#include "Title/Item.h"
#include "Title/Preset.h"
#include "Types/String.h"

#include <glog/logging.h>

#include <QApplication>
#include <QFile>
#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QPixmap>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <deque>
#include <functional>
#include <memory>

namespace {

using namespace TimelineBench;

int constexpr runs = 3;
double constexpr buildGoalMs = 300;
double constexpr buildGoalRatio = 3.0;
double constexpr zoomGoalMs = 60;
double constexpr zoomGoalRatio = 2.5;
double constexpr growthGoal = 6.0;
// The zoom step: from 20 to 25 milliseconds a pixel.
double constexpr startScale = 20;
double constexpr zoomedScale = 25;


// The controllers the scene talks to.
struct Model
{
    Connection::Synchronizer synchronizer;
    Composition::Controller compositions;
    Effect::Helper effects;
    Timeline::Controller controller;
    Owner owner;
    std::deque<Types::String> names;
};

Timeline::Clip* newClip(int type, long long sourceDuration)
{
    auto* const clip = new Timeline::Clip;
    clip->type = type;
    clip->sourceDuration = sourceDuration;
    clip->unlimitedDuration = sourceDuration == 0;
    return clip;
}

// Three in five clips on the video track (every other one a photo), one in five a title linked to
// the video clip under it, one in five music one after the other.
Timeline::Object* makeDocument(Model& model, int clips)
{
    auto* const document = new Timeline::Object;
    long long videoEnd = 0;
    long long musicEnd = 0;
    Timeline::Clip const* lastVideo = nullptr;
    for (int index = 0; index < clips; ++index)
    {
        Timeline::Clip* clip = nullptr;
        Timeline::ClipTiming timing;
        timing.duration = 4000;
        switch (index % 5)
        {
        case 3: {
            clip = newClip(Timeline::Clip::TitleClip, 0);
            auto* const preset = new Overlay::Preset;
            Overlay::Item text;
            text.type = Overlay::Item::TextType;
            text.text = "<p>Title " + std::to_string(index) + "</p>";
            preset->items.push_back(text);
            clip->overlay = preset;
            timing.track = Timeline::TitleTrack;
            timing.timestamp = std::max(0LL, videoEnd - 3000);
            timing.duration = 2000;
            break;
        }
        case 4:
            clip = newClip(Timeline::Clip::AudioClip, 60000);
            timing.track = Timeline::MusicTrack;
            timing.timestamp = musicEnd;
            timing.duration = 6000;
            musicEnd += 6000;
            break;
        default:
            clip = newClip(Timeline::Clip::VideoClip, index % 2 == 0 ? 0 : 8000);
            timing.track = Timeline::VideoTrack;
            timing.timestamp = videoEnd;
            videoEnd += 4000;
            break;
        }
        model.names.emplace_back(QStringLiteral("Clip %1.mp4").arg(index));
        clip->name = &model.names.back();
        clip->timeline = document;
        timing.sourceDuration = clip->unlimitedDuration ? timing.duration : clip->sourceDuration;
        document->clips[clip] = timing;
        if (timing.track == Timeline::VideoTrack)
            lastVideo = clip;
        else if (timing.track == Timeline::TitleTrack && lastVideo)
            document->links[clip] = Timeline::Link(lastVideo, timing.timestamp - document->clips.at(lastVideo).timestamp);
    }
    return document;
}



struct Figures
{
    double buildMs = 1e9;
    double zoomMs = 1e9;
    double megabytesPerThousand = 0;
};

Figures best(Figures const& a, Figures const& b)
{
    return {std::min(a.buildMs, b.buildMs), std::min(a.zoomMs, b.zoomMs),
            std::max(a.megabytesPerThousand, b.megabytesPerThousand)};
}


Figures timeScene(int clips)
{
    Model model;
    Timeline::Object* const document = makeDocument(model, clips);
    model.owner.doAdd(document, false);
    settle();
    std::unique_ptr<TimelineGraphicsView> const view = newView();
    auto* const scene = new TimelineScene(view.get());
    view->setScene(scene);
    scene->setLeftHeaderSpace(static_cast<int>(TimelineScene::TrackHeaderItem::Width));
    scene->setScaleFactor(startScale);
    settle();

    Figures figures;
    double const before = ProcessUsage::residentMegabytes();
    double start = threadMs();
    scene->setTimeline(document);
    view->grab();
    figures.buildMs = threadMs() - start;
    figures.megabytesPerThousand = (ProcessUsage::residentMegabytes() - before) * 1000.0 / clips;
    settle();

    start = threadMs();
    scene->setScaleFactor(zoomedScale);
    view->grab();
    figures.zoomMs = threadMs() - start;

    scene->setTimeline(nullptr);
    model.owner.doRemove(document);
    settle();
    delete scene;
    settle();
    return figures;
}

// The least any scene of as many items does: add them and draw, then scale and draw.
Figures timePlain(int clips)
{
    std::unique_ptr<TimelineGraphicsView> const view = newView();
    QGraphicsScene scene;
    view->setScene(&scene);
    view->setTransform(QTransform::fromScale(1 / startScale, 1));
    settle();
    Figures figures;
    double const before = ProcessUsage::residentMegabytes();
    double start = threadMs();
    for (int index = 0; index < clips; ++index)
    {
        auto* const item = new QGraphicsRectItem(0, 0, 4000, 70);
        item->setFlags(QGraphicsItem::ItemIsMovable | QGraphicsItem::ItemIsSelectable);
        item->setPos(index * 4000.0, (index % 5) * 80.0);
        scene.addItem(item);
    }
    view->grab();
    figures.buildMs = threadMs() - start;
    figures.megabytesPerThousand = (ProcessUsage::residentMegabytes() - before) * 1000.0 / clips;
    settle();
    start = threadMs();
    view->setTransform(QTransform::fromScale(1 / zoomedScale, 1));
    view->grab();
    figures.zoomMs = threadMs() - start;
    return figures;
}


} // namespace

int main(int argc, char** argv)
{
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    google::InitGoogleLogging(argv[0]);
    QApplication application(argc, argv);
    installTheme();

    int const counts[] = {100, 1000, 5000};
    Figures scenes[3];
    Figures plains[3];
    for (int c = 0; c < 3; ++c)
    {
        for (int run = 0; run < runs; ++run)
        {
            plains[c] = best(plains[c], timePlain(counts[c]));
            scenes[c] = best(scenes[c], timeScene(counts[c]));
        }
        std::printf("%4d clips: build %.1f ms, plain scene %.1f ms (ratio %.2f); zoom step %.1f ms, plain scene %.1f ms "
                    "(ratio %.2f); %.1f MB a thousand clips, plain scene %.1f\n",
                    counts[c], scenes[c].buildMs, plains[c].buildMs, scenes[c].buildMs / plains[c].buildMs,
                    scenes[c].zoomMs, plains[c].zoomMs, scenes[c].zoomMs / plains[c].zoomMs,
                    scenes[c].megabytesPerThousand, plains[c].megabytesPerThousand);
    }
    double const buildRatio = scenes[2].buildMs / plains[2].buildMs;
    double const zoomRatio = scenes[1].zoomMs / plains[1].zoomMs;
    double const growth = scenes[2].buildMs / scenes[1].buildMs;
    std::printf("build at 5000 clips %.1f ms (goal under %.0f ms: %s), %.2f times the plain scene (goal at most %.1f: %s)\n",
                scenes[2].buildMs, buildGoalMs, verdict(scenes[2].buildMs < buildGoalMs), buildRatio, buildGoalRatio,
                verdict(buildRatio <= buildGoalRatio));
    std::printf("zoom step at 1000 clips %.1f ms (goal under %.0f ms: %s), %.2f times the plain scene (goal at most %.1f: "
                "%s)\n",
                scenes[1].zoomMs, zoomGoalMs, verdict(scenes[1].zoomMs < zoomGoalMs), zoomRatio, zoomGoalRatio,
                verdict(zoomRatio <= zoomGoalRatio));
    std::printf("growth of the build from 1000 to 5000 clips %.2f, plain scene %.2f (goal at most %.1f: %s)\n", growth,
                plains[2].buildMs / plains[1].buildMs, growthGoal, verdict(growth <= growthGoal));
    return 0;
}
