// Draws every picture effect kind at 1080p on one core, with the settings of its first stock
// preset (or of its editor's default for the kinds without a preset), frames 40 ms apart over
// the whole first second (the kinds that wind up over time, as the twirl, draw their later
// frames slower), and beside it in the same run its peer: the libavfilter graph alone for the
// kinds drawn by one, a plain frame copy for the kinds drawn by kernels of their own, and for a
// few kinds also the filter that does the nearest thing (hsvkey for the chroma key, grayworld
// for the automatic enhancement, pixelize for the mosaic, and the filters named beside the kinds
// that own kernels replace).
// The flying objects fly the pictures that the build draws for the previews. Prints the frames
// per second of both sides and their ratio beside the goals: every kind at least its filter's
// rate and at least 60 frames per second; beside each kind's rate by the wall clock, its rate by
// the processor time of its thread, which a crowded machine lowers less. Prints, asserts nothing.
// An argument measures only the effects whose names contain it.

#include "Effects/Catalogue.h"
#include "Effects/SettingsFactory.h"

#include "Effect/AutoEnhance.h"
#include "Effect/ChromaKey.h"
#include "Effect/ColorBrush.h"
#include "Effect/ColorMixBurn.h"
#include "Effect/ColorMixDistinguish.h"
#include "Effect/ColorMixExchange.h"
#include "Effect/ColorMixField.h"
#include "Effect/Crop.h"
#include "Effect/Cutaway.h"
#include "Effect/FilmStrip.h"
#include "Effect/FishEye.h"
#include "Effect/Flip.h"
#include "Effect/ManualEnhance.h"
#include "Effect/Mirror.h"
#include "Effect/Opacity.h"
#include "Effect/PictureInPicture.h"
#include "Effect/SettingsRequester.h"
#include "Effect/SideBySide.h"
#include "Effect/Transpose.h"

#include "Zanvel/Proc/BgraFrames.h"
#include "Zanvel/Proc/DataVideoFF.h"
#include "Zanvel/Proc/EffectFactory.h"
#include "Zanvel/Proc/EffectFilterGraph.h"
#include "Zanvel/Proc/PictureEffects.h"
#include "Zanvel/Proc/TimeToProgress.h"

#include "ThreadClock.h"

#include <glog/logging.h>

#include <QByteArray>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using Zanvel::Proc::DataVideoFF;

int constexpr kWidth = 1920;
int constexpr kHeight = 1080;
// 0 to 0.96 s.
int constexpr kFrames = 25;
// Five runs, so that a moment of a shared machine's load does not stand for a kind's speed.
int constexpr kRuns = 5;
double constexpr kGoalFps = 60.0;
long long constexpr kFrameStep = 40000;

double secondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// A picture with texture, colour and edges all over.
boost::intrusive_ptr<DataVideoFF> benchPicture()
{
    boost::intrusive_ptr<DataVideoFF> frame = DataVideoFF::Create(Zanvel::PIX_FMT_BGRA, kWidth, kHeight, 1, 1);
    AVFrame& picture = frame->GetAVFrame();
    for (int y = 0; y < kHeight; ++y) {
        std::uint8_t* row = picture.data[0] + y * picture.linesize[0];
        for (int x = 0; x < kWidth; ++x) {
            bool const check = ((x / 24) + (y / 16)) % 2 == 0;
            row[x * 4 + 0] = static_cast<std::uint8_t>(check ? 40 : 200);
            row[x * 4 + 1] = static_cast<std::uint8_t>((x * 255) / kWidth);
            row[x * 4 + 2] = static_cast<std::uint8_t>((y * 255) / kHeight);
            row[x * 4 + 3] = 255;
        }
    }
    return frame;
}

// Frames per second of `draw` over frames 40 ms apart, the best of the runs; where asked, also
// by the thread's processor time into `processorFps`.
template <class Draw>
double framesPerSecond(Draw const& draw, double* processorFps = nullptr)
{
    double best = 1e9;
    double bestProcessor = 1e9;
    for (int run = 0; run < kRuns; ++run) {
        Clock::time_point const start = Clock::now();
        double const processorStart = Bench::threadSeconds();
        for (int frame = 0; frame < kFrames; ++frame) {
            draw(frame * kFrameStep);
        }
        best = std::min(best, secondsSince(start));
        bestProcessor = std::min(bestProcessor, Bench::threadSeconds() - processorStart);
    }
    if (processorFps != nullptr)
        *processorFps = kFrames / bestProcessor;
    return kFrames / best;
}

// The effects measured: the first stock preset of each settings class, then the kinds that
// have none.
std::vector<std::unique_ptr<Effect::Object>> const& measuredEffects()
{
    static std::vector<std::unique_ptr<Effect::Object>> const effects = [] {
        std::vector<std::unique_ptr<Effect::Object>> list;
        auto enhance = std::make_unique<Effect::AutoEnhance>();
        enhance->magicEnhance = true;
        enhance->autoWhiteBalance = true;
        list.push_back(std::move(enhance));
        auto flip = std::make_unique<Effect::Flip>();
        flip->horizontal = true;
        list.push_back(std::move(flip));
        auto mirror = std::make_unique<Effect::Mirror>();
        mirror->horizontal = 1;
        list.push_back(std::move(mirror));
        list.push_back(std::make_unique<Effect::PictureInPicture>());
        list.push_back(std::make_unique<Effect::ChromaKey>());
        auto opacity = std::make_unique<Effect::Opacity>();
        opacity->opacity = 0.5;
        list.push_back(std::move(opacity));
        auto turn = std::make_unique<Effect::Transpose>();
        turn->angle = 90;
        list.push_back(std::move(turn));
        auto manual = std::make_unique<Effect::ManualEnhance>();
        manual->hue = 30;
        manual->temperature = 20;
        manual->saturation = 1.2;
        list.push_back(std::move(manual));
        list.push_back(std::make_unique<Effect::Crop>());
        list.push_back(std::make_unique<Effect::FishEye>());
        list.push_back(std::make_unique<Effect::ColorBrush>());
        list.push_back(std::make_unique<Effect::FilmStrip>());
        list.push_back(std::make_unique<Effect::ColorMixBurn>());
        list.push_back(std::make_unique<Effect::ColorMixDistinguish>());
        list.push_back(std::make_unique<Effect::ColorMixExchange>());
        list.push_back(std::make_unique<Effect::ColorMixField>());
        return list;
    }();
    return effects;
}

// Filters that do the nearest thing to a kind drawn by a kernel of its own.
std::map<std::string, std::string> const referenceFilters = {
    {"EffectChromakey", "hsvkey=hue=120:sat=0.7:val=0.4:similarity=0.3"},
    {"EffectMagicEnhance", "grayworld"},
    {"EffectBlurGaussian", "gblur=sigma=7.02"},
    {"EffectMosaic", "pixelize=w=24:h=24"},
    {"EffectAddNoize", "noise=alls=30:allf=u"},
    {"EffectSubFrame", "scale=960:540"},
    {"EffectPosterize", "lutrgb=r='floor(val*5/256)*255/4':g='floor(val*5/256)*255/4':b='floor(val*5/256)*255/4'"},
    {"EffectFindEdges", "edgedetect"},
    {"EffectErosion", "erosion"},
    {"EffectTiltShiftVEM", "gblur=sigma=10"},
    {"EffectZoom", "crop=960:540,scale=1920:1080"},
    {"EffectPanAndZoom", "zoompan=z=1.5:d=1:s=1920x1080"},
    {"EffectFishEye", "lenscorrection=k1=0.3:k2=0.1"},
    {"EffectColorMixBurn", "lutrgb=r='val*val/255':g='val*val/255':b='val*val/255'"},
    {"EffectColorMixDistinguish", "colorhold=color=black:similarity=0.33"},
    {"EffectRetroColors", "colorchannelmixer=rr=0.8:rg=0.2:gg=0.75:gb=0.1:bb=0.6:bg=0.1"},
};

struct Row
{
    std::string name;
    std::string classId;
    double fps = 0.0;
    double processorFps = 0.0;
    std::string peer;
    double peerFps = 0.0;
    std::string reference;
    double referenceFps = 0.0;
};

Row measure(Effect::Object const& effect, boost::intrusive_ptr<DataVideoFF> const& picture)
{
    Effect::SettingsRequester const requester(&effect);
    Row row;
    row.name = effect.tag;
    row.classId = requester.settings->GetClassId();
    boost::intrusive_ptr<Zanvel::Proc::EffectFactory> const factory(new Zanvel::Proc::EffectFactory);
    boost::intrusive_ptr<Zanvel::Proc::IEffect> const engine =
        factory->CreateEffect(row.classId, requester.implementationName);
    engine->SetSettings(*requester.settings);
    engine->SetTimeInterval(0, 60000000, &Zanvel::Proc::TimeToProgress::Linear);
    row.fps = framesPerSecond([&](long long time) {
        picture->SetTime(time);
        boost::intrusive_ptr<Zanvel::Proc::IDataVideo> frame = picture;
        engine->Apply(frame);
    }, &row.processorFps);

    std::unique_ptr<Zanvel::Proc::PictureRenderer> const renderer = [&] {
        for (Zanvel::Proc::PictureEffectKind const& kind : Zanvel::Proc::PictureEffectKindTable()) {
            if (*kind.classId == row.classId)
                return kind.createRenderer(*requester.settings);
        }
        return std::unique_ptr<Zanvel::Proc::PictureRenderer>();
    }();
    auto const* const graph = dynamic_cast<Zanvel::Proc::FilterGraphRenderer*>(renderer.get());
    if (graph != nullptr) {
        row.peer = graph->Filters();
        Zanvel::Proc::FilterGraphRenderer alone(graph->Filters());
        row.peerFps = framesPerSecond([&](long long) { alone.Render(*picture, 0.0); });
    } else {
        row.peer = "frame copy";
        row.peerFps = framesPerSecond([&](long long) { Zanvel::Proc::BgraFrames::Copy(*picture); });
    }
    auto const reference = referenceFilters.find(row.classId);
    if (reference != referenceFilters.end()) {
        row.reference = reference->second;
        Zanvel::Proc::FilterGraphRenderer filter(reference->second);
        row.referenceFps = framesPerSecond([&](long long) { filter.Render(*picture, 0.0); });
    }
    return row;
}

} // namespace

// An argument measures only the effects whose names contain it.
int main(int argc, char** argv)
{
    std::string const only = argc > 1 ? argv[1] : "";
    google::InitGoogleLogging(argv[0]);
    qputenv("PELORIN_RESOURCES", PELORIN_EFFECT_PICTURES);
    Effect::SettingsFactory const factory;
    boost::intrusive_ptr<DataVideoFF> const picture = benchPicture();

    std::vector<Effect::Object const*> effects;
    std::set<std::string> seenClasses;
    for (Effect::CatalogueEntry const& entry : Effect::catalogue()) {
        Effect::SettingsRequester const requester(entry.preset.get());
        if (requester.settings && seenClasses.insert(requester.settings->GetClassId()).second)
            effects.push_back(entry.preset.get());
    }
    for (std::unique_ptr<Effect::Object> const& effect : measuredEffects())
        effects.push_back(effect.get());

    std::printf("picture effects at %dx%d, one thread, %d frames 40 ms apart (the first second), best of %d runs\n",
                kWidth, kHeight, kFrames, kRuns);
    std::printf("%-26s %-22s %9s %8s  %-44s %9s %6s  %s\n", "effect", "settings", "fps", "cpu fps", "peer",
                "peer fps", "ratio", "filter reference (fps)");
    int belowGoal = 0;
    int belowReference = 0;
    double slowest = 1e9;
    double slowestProcessor = 1e9;
    std::string slowestName;
    for (Effect::Object const* effect : effects) {
        if (effect->tag.find(only) == std::string::npos)
            continue;
        Row row;
        try {
            row = measure(*effect, picture);
        } catch (std::exception const& error) {
            std::printf("%-26s not drawn by the engine: %s\n", effect->tag.c_str(), error.what());
            continue;
        }
        std::string reference;
        if (!row.reference.empty()) {
            char text[128];
            std::snprintf(text, sizeof text, "%s (%.1f)", row.reference.c_str(), row.referenceFps);
            reference = text;
            belowReference += row.fps < row.referenceFps ? 1 : 0;
        }
        std::printf("%-26s %-22s %9.1f %8.1f  %-44.44s %9.1f %6.2f  %s\n", row.name.c_str(), row.classId.c_str(),
                    row.fps, row.processorFps, row.peer.c_str(), row.peerFps, row.fps / row.peerFps, reference.c_str());
        slowestProcessor = std::min(slowestProcessor, row.processorFps);
        belowGoal += row.fps < kGoalFps ? 1 : 0;
        if (row.fps < slowest) {
            slowest = row.fps;
            slowestName = row.name;
        }
    }
    std::printf("slowest: %s at %.1f fps (goal: every kind at least %.0f fps); %d below the goal; %d below their "
                "filter reference (goal: 0)\n",
                slowestName.c_str(), slowest, kGoalFps, belowGoal, belowReference);
    std::printf("slowest by processor time: %.1f fps (goal: at least %.0f fps)\n", slowestProcessor, kGoalFps);
    return 0;
}
