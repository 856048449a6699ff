// Times the title panel on a title of six texts and two pictures: the first load of an edit
// (from the edit's start to the editors, their pages and the scene items being in place), and a
// reload that finds the state it loaded, which must rebuild nothing. Beside the first load it
// times making six font combo boxes, each listing the font families, in the same run: the cost
// the six text editors would have with a family list each. Prints the medians, the ratio and the
// goals; asserts nothing.

#include "Player/OverlayPresetEditor.h"

#include "Median.h"

#include "Composition/Controller.h"
#include "Connection/Synchronizer.h"
#include "Effect/Helper.h"
#include "Message/View.h"
#include "SceneHelper.h"
#include "Selection/View.h"
#include "Timeline/Clip.h"
#include "Timeline/Controller.h"
#include "Timeline/Object.h"
#include "Timeline/TrackType.h"
#include "Title/StockPresets.h"
#include "Zanvel/Util/ExclusiveService.h"

#include <glog/logging.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFontComboBox>
#include <QGraphicsScene>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

using Timeline::Clip;

int constexpr kRuns = 11;

void pump(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

class DirectEditor : public Message::View<Timeline::Object>
{
public:
    DirectEditor() : Message::Details::Agent("Bench::DirectEditor") {}
};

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

    void pick(Clip const* clip) { change().select(clip); }
};

// The panel with its load open to the bench, as the controller would call it.
class BenchPanel : public OverlayPresetEditor
{
public:
    BenchPanel() : Message::Details::Agent("OverlayPresetEditor"), OverlayPresetEditor(nullptr) {}
    using OverlayPresetEditor::load;
};

// Six texts and two pictures from the stock titles.
Overlay::Preset* eightElements()
{
    auto* const preset = new Overlay::Preset(*Overlay::PresetSunLabel().preset());
    for (Overlay::Item const& item : Overlay::PresetLabelGeometric().preset()->items)
    {
        if (item.type == Overlay::Item::TextType)
            preset->items.push_back(item);
    }
    for (Overlay::Item const& item : Overlay::PresetTwoLines().preset()->items)
        preset->items.push_back(item);
    return preset;
}

int countOf(Overlay::Preset const& preset, int type)
{
    return int(std::count_if(preset.items.begin(), preset.items.end(),
                             [type](Overlay::Item const& item) { return item.type == type; }));
}

} // namespace

int main(int argc, char** argv)
{
    google::InitGoogleLogging(argv[0]);
    qputenv("PELORIN_RESOURCES", PELORIN_SOURCE_DIR);
    QApplication application(argc, argv);

    Connection::Synchronizer synchronizer;
    Composition::Controller compositions;
    Effect::Helper effects;
    Timeline::Controller controller;
    DirectEditor editor;

    auto* const timeline = new Timeline::Object;
    timeline->width = 1280;
    timeline->height = 720;
    auto* const title = new Clip;
    title->timeline = timeline;
    title->type = Clip::TitleClip;
    title->unlimitedDuration = true;
    title->overlay = eightElements();
    Timeline::ClipTiming timing;
    timing.track = Timeline::TitleTrack;
    timing.duration = timing.sourceDuration = 4000;
    timeline->clips[title] = timing;
    std::printf("title: %d texts, %d pictures\n", countOf(*title->overlay, Overlay::Item::TextType),
                countOf(*title->overlay, Overlay::Item::SvgType));
    editor.doAdd(timeline, false);
    pump(20);

    Zanvel::Util::ExclusiveService player(nullptr);
    SceneHelper helper(new QGraphicsScene, nullptr);
    BenchPanel panel;
    panel.playerEditor.setPlayerService(&player);
    panel.timelineAgent.setTimeline(timeline);
    panel.sceneEditor.setVideo(timeline);
    panel.sceneEditor.setSceneHelper(&helper);
    Picker picker(timeline);
    picker.pick(title);
    pump(20);

    std::vector<double> firstLoads;
    std::vector<double> reloads;
    for (int run = 0; run < kRuns; ++run)
    {
        QElapsedTimer timer;
        timer.start();
        panel.edit(title);
        while (panel.itemEditors().size() < title->overlay->items.size() && timer.elapsed() < 5000)
            QCoreApplication::processEvents();
        firstLoads.push_back(timer.nsecsElapsed() / 1e6);
        pump(150); // the apply of the loaded values and the reload after it
        for (int reload = 0; reload < 20; ++reload)
        {
            timer.restart();
            panel.load();
            reloads.push_back(timer.nsecsElapsed() / 1e6);
        }
        panel.done();
        pump(20);
    }

    std::vector<double> peers;
    for (int run = 0; run < kRuns; ++run)
    {
        QElapsedTimer timer;
        timer.start();
        std::vector<std::unique_ptr<QFontComboBox>> boxes;
        for (int box = 0; box < 6; ++box)
            boxes.push_back(std::make_unique<QFontComboBox>());
        peers.push_back(timer.nsecsElapsed() / 1e6);
    }

    double const firstLoad = Bench::median(firstLoads);
    double const peer = Bench::median(peers);
    double const reload = Bench::median(reloads);
    std::printf("first load of the title:        %8.2f ms   goal: under 100 ms\n", firstLoad);
    std::printf("six QFontComboBoxes made:       %8.2f ms\n", peer);
    std::printf("first load / six combo boxes:   %8.2f x    goal: at most 2 x\n", firstLoad / peer);
    std::printf("reload finding its own state:   %8.3f ms   goal: under 5 ms\n", reload);
    return 0;
}
