// Times the crop and censor tools on a generated 1080p clip that carries three effects, through
// the program's controllers, offscreen: 20 drags of a handle each, in the GUI thread's processor
// time per drag (press, moves, release and the repaint of the view) and per apply (from the end of
// the drag to the clip's change coming back, with the reload and the background picture the
// censor tool fetches), and the snapshots each apply asked for, beside the same change written
// straight into the clip while no tool follows it. Beside them a plain scene drags a
// QGraphicsRectItem over the same picture in a view of the same size. Prints, asserts nothing.

#include "BenchMedia.h"

#include "Edit/ControlPanelHeader.h"
#include "Edit/TimelineAgent.h"
#include "Player/AbstractSceneEffectTool.h"
#include "Player/CadreItem.h"
#include "Player/CensorControlEditor.h"
#include "Player/CropControlEditor.h"
#include "Workspace/PlayerSceneView.h"

#include "Composition/Controller.h"
#include "Composition/Object.h"
#include "Composition/Range.h"
#include "Composition/RangeSnapshotRequest.h"
#include "Connection/Synchronizer.h"
#include "Core/ExecutorFactory.h"
#include "Device/Controller.h"
#include "Effect/ChromaKey.h"
#include "Effect/Crop.h"
#include "Effect/Mask.h"
#include "Effect/Opacity.h"
#include "Effect/Zoom.h"
#include "Effects/SettingsFactory.h"
#include "Media/Controller.h"
#include "Media/SourceController.h"
#include "Message/Subscriber.h"
#include "Playback/Controller.h"
#include "SceneHelper.h"
#include "Selection/View.h"
#include "Task/Controller.h"
#include "Timeline/Controller.h"
#include "Timeline/FileAddRequest.h"
#include "Timeline/Object.h"
#include "Timeline/TrackType.h"
#include "Timeline/View.h"
#include "Types/String.h"

#include <glog/logging.h>

#include <QApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

namespace {

using Timeline::Clip;

// Used for the tool drags, the direct changes and the plain scene, so the compared figures rest on
// equal numbers of samples.
int constexpr kMoves = 20;
// Long enough for the tools' apply delay (100 ms) and the work after it; an idle event loop
// costs next to no processor time.
int constexpr kSettle = 200;

double threadMilliseconds()
{
    // This clock counts only the processor time of the calling thread. Work done on other threads
    // and time spent blocked do not show. 1 s and 500,000,000 ns give 1500 ms.
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) * 1e-6;
}

// Runs the event loop until the condition holds or a long while passed; waiting costs no
// processor time.
bool runUntil(std::function<bool()> const& condition)
{
    // The condition is tested before the deadline and once more on return, so one that comes true
    // during the last pass still counts as reached. False means 30 s went by without it.
    QDeadlineTimer const deadline(30000);
    while (!condition() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
    return condition();
}

// Blocks the caller for at least the given time while events are delivered as usual. The timer is
// set before exec() but can only fire inside it, so the quit cannot be lost.
void pumpFor(int milliseconds)
{
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}

// Offers the project and adds the file, as the timeline scene does.
class Project : public Timeline::View
{
public:
    // Agent is a virtual base, so the most derived class has to initialise it; the other agents of
    // this bench do the same.
    Project() : Message::Details::Agent("Bench::Project") {}

    // The document stays null until start() has run, so a project that was never started withdraws
    // nothing.
    ~Project() override
    {
        if (document != nullptr)
            ObjectViewBase::doRemove(document);
    }

    // The timeline has to be offered before the file is requested, because the request names it as
    // its target. The clip is not there when this returns: main pumps events until clip() gives
    // one.
    void start(QString const& file)
    {
        auto* const made = new Timeline::Object;
        made->width = 1920;
        made->height = 1080;
        made->frameRateN = 25;
        made->frameRateD = 1;
        ObjectViewBase::doAdd(made, false);
        document = made;
        path = Types::String(file);
        Timeline::FileAddRequest request;
        request.target = document;
        request.path = &path;
        publish(request);
    }

    // Needs start() to have run, since it reads through document. Gives null while the timeline
    // has no clips, which is what main polls for.
    Clip const* clip() const
    {
        return document->clips.empty() ? nullptr : document->clips.begin()->first;
    }

    Timeline::Object const* document = nullptr;

private:
    // A member and not a local of start(), because the request carries only a pointer to it and
    // the clip arrives after start() has returned.
    Types::String path;
};

// Selects the clip, as the timeline does.
class ClipPicker : public Selection::View<Clip>
{
public:
    ClipPicker() : Message::Details::Agent("Bench::ClipPicker") {}

    // Observes the clip first and then selects it. No clip is passed as leaving, so this suits a
    // single call per picker: a second one would not report the earlier clip as gone.
    void select(Clip const* selected)
    {
        std::vector<Clip const*> arriving{selected};
        std::vector<Clip const*> none;
        observeChanges(arriving.begin(), arriving.end(), none.begin(), none.end());
        change().select(selected);
    }
};

// Counts the pictures of clips asked for.
class SnapshotCounter : public Message::Subscriber<Composition::RangeSnapshotRequest>
{
public:
    SnapshotCounter() : Message::Details::Agent("Bench::SnapshotCounter") { subscribe(nullptr); }
    ~SnapshotCounter() override { unsubscribe(nullptr); }

    void notify(Composition::RangeSnapshotRequest const&) override { ++count; }

    // Only grows. measureTool reads it before and after an apply and keeps the difference, so 3
    // before and 4 after is one snapshot.
    int count = 0;
};

// One left-button drag on the view's viewport between two scene points, in four moves.
void drag(QGraphicsView* view, QPointF const& from, QPointF const& to)
{
    // A graphics view takes its mouse input through the viewport, and mapFromScene answers in the
    // viewport's pixels, so the events go there and not to the view itself.
    QWidget* const viewport = view->viewport();
    QPoint const start = view->mapFromScene(from);
    QPoint const end = view->mapFromScene(to);
    // button is the one that caused the event and buttons are those held after it. Hence a move
    // carries no button but the left one held, and the release the reverse. sendEvent delivers
    // before it returns, so the handling falls inside the caller's timing and the event may live
    // on the stack.
    auto send = [viewport](QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons buttons) {
        QMouseEvent event(type, at, viewport->mapToGlobal(at), button, buttons, Qt::NoModifier);
        QApplication::sendEvent(viewport, &event);
    };
    send(QEvent::MouseButtonPress, start, Qt::LeftButton, Qt::LeftButton);
    // Multiplying before dividing keeps the rounding small: a way of 10 pixels gives 3, 5, 8 and
    // 10. The fourth move lands on the end point, so the release adds no further movement.
    for (int step = 1; step <= 4; ++step)
        send(QEvent::MouseMove, start + (end - start) * step / 4, Qt::NoButton, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, end, Qt::LeftButton, Qt::NoButton);
}

// The vectors run in parallel: entry i of each belongs to drag i. unwritten counts the drags after
// which the tool still held the same effect object.
struct Figures
{
    std::vector<double> moves;
    std::vector<double> applies;
    std::vector<int> snapshots;
    int unwritten = 0;
};

// Takes its own copy because it sorts, so the caller's values keep their order by drag.
double percentile95(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    // With 20 values the index is 19, so the figure is the slowest drag. The limit to size - 1
    // keeps the index inside the vector whatever the rounding does.
    return values[std::min(values.size() - 1, static_cast<std::size_t>(values.size() * 0.95))];
}

// An empty list gives 0 instead of a division by zero.
double mean(std::vector<double> const& values)
{
    double total = 0;
    for (double value : values)
        total += value;
    return values.empty() ? 0 : total / values.size();
}

// A point inside the tool's frame, away from its handles.
QPointF frameCentre(QGraphicsScene const* scene)
{
    // Takes the first visible frame in the scene's order, topmost first. When there is none the
    // scene's centre is returned, and measureTool reads that value as "no frame yet".
    for (QGraphicsItem const* item : scene->items())
    {
        if (auto const* const frame = dynamic_cast<CadreItem const*>(item); frame != nullptr && frame->isVisible())
            return frame->sceneBoundingRect().center();
    }
    return scene->sceneRect().center();
}

// Expands the tool's panel, then for each drag times two stretches: the input with its repaint,
// and the settling in which the delayed apply runs. The panel is collapsed at the end because
// frameCentre takes the first visible frame it meets, and the next tool needs that to be its own.
Figures measureTool(AbstractSceneEffectTool* tool, ControlPanelHeader* header, PlayerSceneView* view,
                    SceneHelper& helper, SnapshotCounter& snapshots)
{
    Figures figures;
    header->setExpanded(true);
    // frameCentre falls back to the scene's centre, so the wait ends only once the tool is visible
    // and its frame sits off that centre. The outcome is not checked: after the time limit the
    // drags start anyway.
    runUntil([&] { return tool->isVisible() && frameCentre(helper.scene()) != helper.scene()->sceneRect().center(); });
    pumpFor(50);
    for (int move = 0; move < kMoves; ++move)
    {
        // Kept only to compare addresses after the apply; it is not read through, as the object
        // may have been replaced by then.
        Effect::Object const* const before = tool->getCurrentEffect();
        QPointF const from = frameCentre(helper.scene());
        // The offsets are (24, -12), (-24, 0), (24, 12), (-24, -12), (24, 0), (-24, 12) and then
        // repeat. Six of them add up to nothing, so the frame is not walked out of the picture
        // however many drags are made.
        QPointF const to = from + QPointF(move % 2 == 0 ? 24 : -24, 12 * (move % 3 - 1));
        double const start = threadMilliseconds();
        drag(view, from, to);
        // repaint() paints before it returns, while update() would only post the painting and move
        // its cost into the apply figure.
        view->viewport()->repaint();
        figures.moves.push_back(threadMilliseconds() - start);
        // Read after the drag, so requests made while the mouse was moving are not charged to the
        // apply.
        int const asked = snapshots.count;
        double const applyStart = threadMilliseconds();
        // The whole stretch is charged to the apply, including events left over from the drag.
        pumpFor(kSettle);
        figures.applies.push_back(threadMilliseconds() - applyStart);
        if (tool->getCurrentEffect() == before)
            ++figures.unwritten;
        figures.snapshots.push_back(snapshots.count - asked);
    }
    header->setExpanded(false);
    pumpFor(50);
    return figures;
}

// The peer of an apply: the same kind of effect written straight into the clip by a bare agent
// while no tool follows it, timed the same way: what the controllers do for any change of it.
std::vector<double> measureDirectChanges(TimelineAgent& editor, Clip const* clip, std::function<Effect::Object*(int)> make)
{
    // Starts no tool and sends no input. The caller has to take the tools off the timeline first,
    // or their reaction would be part of the figure.
    std::vector<double> changes;
    for (int change = 0; change < kMoves; ++change)
    {
        double const start = threadMilliseconds();
        {
            // The inner scope ends the chain before the settling begins, so whatever its end sets
            // off falls inside the timed stretch.
            TimelineAgent::ClipChain edit = editor.clipChange(clip);
            // Appends and takes nothing out, so later rounds work on a longer list of effects than
            // earlier ones.
            edit->effects.push_back(make(change));
        }
        pumpFor(kSettle);
        changes.push_back(threadMilliseconds() - start);
    }
    return changes;
}

// The peer: the same picture as a plain scene's background and a rectangle item dragged on it.
std::vector<double> measurePlainScene(QPixmap const& picture, QSize viewSize)
{
    // Declared before the view, so the view is destroyed first and never outlives its scene.
    QGraphicsScene scene(QRectF(QPointF(0, 0), picture.size()));
    scene.setBackgroundBrush(picture);
    auto* const rect = scene.addRect(QRectF(0, 0, 960, 540));
    // Centres the rectangle: 480 + 960 / 2 = 960 and 270 + 540 / 2 = 540, the middle of a
    // 1920x1080 picture.
    rect->setPos(480, 270);
    // With this flag the item's default mouse handling does the dragging, which makes it the plain
    // counterpart of the tool's frame.
    rect->setFlag(QGraphicsItem::ItemIsMovable);
    rect->setFlag(QGraphicsItem::ItemIsSelectable);
    QGraphicsView view(&scene);
    view.resize(viewSize);
    view.fitInView(scene.sceneRect(), Qt::KeepAspectRatio);
    view.show();
    pumpFor(50);
    std::vector<double> moves;
    for (int move = 0; move < kMoves; ++move)
    {
        QPointF const from = rect->sceneBoundingRect().center();
        // The same offsets as in measureTool, so both sides are asked for the same way in scene
        // units.
        QPointF const to = from + QPointF(move % 2 == 0 ? 24 : -24, 12 * (move % 3 - 1));
        double const start = threadMilliseconds();
        drag(&view, from, to);
        view.viewport()->repaint();
        moves.push_back(threadMilliseconds() - start);
    }
    return moves;
}

// Expects at least one snapshot entry, as the smallest and largest are read without a check;
// measureTool delivers one per drag. A peer figure of 0 prints a ratio of 0.0 instead of dividing
// by it.
void print(char const* what, Figures const& figures, std::vector<double> const& peer,
           std::vector<double> const& direct)
{
    std::printf("%-8s move: mean %6.2f ms, 95th percentile %6.2f ms   (plain scene: mean %6.2f ms, 95th %6.2f ms, "
                "ratio %.1f)\n",
                what, mean(figures.moves), percentile95(figures.moves), mean(peer), percentile95(peer),
                percentile95(peer) > 0 ? percentile95(figures.moves) / percentile95(peer) : 0.0);
    int const fewest = *std::min_element(figures.snapshots.begin(), figures.snapshots.end());
    int const most = *std::max_element(figures.snapshots.begin(), figures.snapshots.end());
    if (figures.unwritten > 0)
        std::printf("%-8s %d of the drags wrote nothing\n", what, figures.unwritten);
    std::printf("%-8s apply: mean %6.2f ms, 95th percentile %6.2f ms, snapshots per apply %d..%d   (direct change: "
                "mean %6.2f ms, 95th %6.2f ms)\n",
                what, mean(figures.applies), percentile95(figures.applies), fewest, most, mean(direct),
                percentile95(direct));
}

} // namespace

int main(int argc, char** argv)
{
    // Has to be set before QApplication is constructed, because that is when Qt picks its platform
    // plugin.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("SDL_AUDIODRIVER", "dummy");
    google::InitGoogleLogging(argv[0]);
    // Level 2 is ERROR in glog, so info and warning lines neither fill the output nor cost time.
    FLAGS_minloglevel = 2;
    QApplication application(argc, argv);

    auto const folder = Bench::makeScratchFolder("scene-tool");
    if (!folder)
        return 1;
    std::string const file = Bench::write1080pVideo(*folder, 25, 50);

    Connection::Synchronizer synchronizer;
    Core::ExecutorFactory executors;
    Task::Controller tasks;
    Device::Controller devices;
    Media::Controller media{&executors, &executors, &executors};
    Playback::Controller playbacks{&executors, &executors, &executors};
    Composition::Controller compositions;
    Media::SourceController sources;
    Timeline::Controller timelines;
    Effect::SettingsFactory effectSettings;
    SnapshotCounter snapshots;
    {
        // The inner block makes the project, the editor and the tools go before the controllers
        // declared above, which they talk to while they are being torn down.
        Project project;
        project.start(QString::fromStdString(file));
        if (!runUntil([&] { return project.clip() != nullptr && project.clip()->range != nullptr; }))
        {
            std::fprintf(stderr, "the clip did not arrive\n");
            return 1;
        }
        TimelineAgent editor("Bench::Editor");
        editor.setTimeline(project.document);
        {
            // This chain also ends in a scope of its own, before the tools exist, so the tools
            // meet a clip with its three effects in place.
            TimelineAgent::ClipChain change = editor.clipChange(project.clip());
            change->effects = {new Effect::Opacity, new Effect::ChromaKey, new Effect::Zoom};
        }
        ClipPicker picker;

        QWidget window;
        auto* const layout = new QHBoxLayout(&window);
        auto* const view = new PlayerSceneView;
        SceneHelper helper(new QGraphicsScene, nullptr);
        view->setSceneHelper(&helper);
        layout->addWidget(view, 1);
        auto* const tools = new QVBoxLayout;
        layout->addLayout(tools);
        window.resize(1280, 600);

        // Puts the tool behind a header in the right-hand column and gives it the timeline and the
        // scene. Both tools are set up this way before the clip is selected below.
        auto host = [&](AbstractSceneEffectTool* tool) {
            auto* const header = new ControlPanelHeader(&window);
            tools->addWidget(header);
            header->setPanel(tool);
            tool->agent().setTimeline(project.document);
            tool->sceneEditor().setVideo(project.document);
            tool->sceneEditor().setSceneHelper(&helper);
            return header;
        };
        auto* const crop = new CropControlEditor(&window);
        ControlPanelHeader* const cropHeader = host(crop);
        auto* const censor = new CensorControlEditor(&window);
        ControlPanelHeader* const censorHeader = host(censor);
        window.show();
        picker.select(project.clip());
        pumpFor(100);

        Figures const cropFigures = measureTool(crop, cropHeader, view, helper, snapshots);
        Figures const censorFigures = measureTool(censor, censorHeader, view, helper, snapshots);
        // Without a background an empty pixmap of the same size takes its place, so the plain
        // scene keeps its coordinates.
        QPixmap const picture = helper.sceneBackground().isNull() ? QPixmap(1920, 1080) : helper.sceneBackground();
        std::vector<double> const peer = measurePlainScene(picture, view->size());
        // From here on the tools no longer follow the timeline, so the direct changes below are
        // timed without them.
        crop->agent().setTimeline(nullptr);
        censor->agent().setTimeline(nullptr);
        std::vector<double> const directCrops = measureDirectChanges(editor, project.clip(), [](int change) {
            auto* const written = new Effect::Crop;
            // Runs from 0.1 to 0.138 over the 20 rounds, so no two rounds write the same
            // rectangle.
            written->rect.left = 0.1 + 0.002 * change;
            return written;
        });
        std::vector<double> const directMasks = measureDirectChanges(editor, project.clip(), [](int change) {
            auto* const written = new Effect::Mask;
            written->rect.left = 0.1 + 0.002 * change;
            return written;
        });

        std::printf("%d drags of a frame on a 1920x1080 clip with three effects, GUI-thread processor time\n", kMoves);
        print("crop", cropFigures, peer, directCrops);
        print("censor", censorFigures, peer, directMasks);
        std::printf("goal: crop move 95th percentile <= 16 ms: %.2f ms\n", percentile95(cropFigures.moves));
        // The goal asks for exactly one snapshot, which shows here as 1..1; a range is printed
        // because an average would hide a single drag that asked for two.
        std::printf("goal: censor apply <= 50 ms with exactly one snapshot: 95th percentile %.2f ms, snapshots %d..%d\n",
                    percentile95(censorFigures.applies),
                    *std::min_element(censorFigures.snapshots.begin(), censorFigures.snapshots.end()),
                    *std::max_element(censorFigures.snapshots.begin(), censorFigures.snapshots.end()));
    }
    // Comes after the inner block, so the timeline that uses the video has been withdrawn before
    // the file is deleted.
    std::filesystem::remove_all(*folder);
    return 0;
}
