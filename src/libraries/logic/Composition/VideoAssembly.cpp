/*
 * Builds the video side of a composition inside the engine: clip streams, fillers for gaps,
 * transition effects over overlaps, and the scene that draws the titles. The class keeps no state
 * between calls apart from one constant thumbnail setting; results go into the engine passed in or
 * back to the caller. The fill steps read the engine's slaves, so the slaves must be in place
 * before them. Failures while building a stream, a preview or transition settings are caught and
 * logged here, so one bad piece does not stop the rest.
 */
#include "Composition/VideoAssembly.h"

#include "Composition/AssemblyTimes.h"
#include "Composition/GraphicsSceneOverlay.h"
#include "Composition/Object.h"
#include "Composition/PreviewAdder.h"

#include "Media/PreviewGenerator.h"
#include "Media/StreamBuilder.h"

#include "Title/TitleOverlayProvider.h"
#include "Transition/SettingsRequester.h"

#include "Zanvel/Proc/SettingsTransitionCrossDissolve.h"
#include "Zanvel/Proc/TimeToProgress.h"

#include <boost/exception/diagnostic_information.hpp>

#include <glog/logging.h>

#include <QEasingCurve>
#include <QGraphicsScene>
#include <QTimeLine>

#include <algorithm>
#include <array>
#include <exception>
#include <memory>
#include <vector>

namespace Composition {
namespace {

using VideoStreamBuilder = Media::StreamBuilder<Media::Video, Zanvel::Proc::IStreamVideo, Zanvel::Proc::SettingsResizer>;
using VideoPreviewGenerator =
    Media::PreviewGenerator<Media::Video, Zanvel::Proc::IStreamVideo, Zanvel::Proc::SettingsResizer>;

// Resizer modes for the output resize modes 0, 1 and 2.
std::array<int, 3> constexpr resizerModes = {3, 1, 4};
// Used for output resize modes outside the table, and for thumbnails whatever the output format
// says.
int constexpr defaultResizerMode = 3;

int constexpr padColour = 0;
int constexpr centred = 4;
// Clip streams are scaled with bicubic, thumbnails with areaAveraging.
int constexpr bicubic = 0;
int constexpr areaAveraging = 9;
unsigned constexpr previewWidth = 114;
unsigned constexpr previewHeight = 64;

// Clips and thumbnails share this function, so they can differ only in mode, size and algorithm;
// padding, alignment and the 1:1 aspect stay the same for both.
void fillResizeSettings(Zanvel::Proc::SettingsResizer& settings, int mode, unsigned width, unsigned height,
                        int algorithm)
{
    settings.SetPadColor(padColour);
    settings.SetAlignment(centred);
    settings.SetResizeMode(mode);
    settings.SetOutputWidth(width);
    settings.SetOutputHeight(height);
    settings.SetAspect(1, 1);
    settings.SetAlgorithm(algorithm);
}

// The engine settings of a transition. An overlap whose transition gets no settings (an id
// of no kind) or whose conversion fails (a record of another class than its id names) is
// joined by the plain cross-dissolve.
class TransitionSettings
{
public:
    // The transition must not be null, because the error message reads its tag and id.
    explicit TransitionSettings(Transition::Object const* transition)
    {
        try {
            requester = std::make_unique<Transition::SettingsRequester>(transition);
        } catch (std::exception const& error) {
            LOG(ERROR) << "Transition \"" << transition->tag << "\" of type id " << transition->id
                       << " cannot be converted, a cross-dissolve joins its overlap: " << error.what();
        }
        // Covers both failures with one test: after an exception the requester is still null, and
        // for an id of no kind it exists but holds no settings. From here on crossDissolve is set
        // exactly when the requester has nothing usable.
        if (!requester || requester->settings == nullptr)
            crossDissolve = std::make_unique<Zanvel::Proc::SettingsTransitionCrossDissolve>();
    }

    // The reference points into this object or its requester, so it must not outlive the object.
    Zanvel::Proc::Settings const& settings() const
    {
        // The requester needs no null check here: the constructor leaves crossDissolve empty only
        // when the requester and its settings both exist.
        if (!crossDissolve)
            return *requester->settings;
        return *crossDissolve;
    }

private:
    std::unique_ptr<Transition::SettingsRequester> requester;
    std::unique_ptr<Zanvel::Proc::SettingsTransitionCrossDissolve> crossDissolve;
};

void placeTransition(EngineVideo& engine, int level, Range const& overlap, Transition::Object const* transition)
{
    // Kept as a named local because the settings reference is read until SetSettings below.
    TransitionSettings const transitionSettings(transition);
    Zanvel::Proc::Settings const& settings = transitionSettings.settings();
    // The class id of the settings selects the effect, so a fallback cross-dissolve also gets the
    // effect that matches it.
    boost::intrusive_ptr<Zanvel::Proc::IEffectBase> const effect = engine.createTransitionEffect(settings.GetClassId());
    if (!effect)
        return;
    effect->SetTimeInterval(progressStart, progressEnd, &Zanvel::Proc::TimeToProgress::Linear);
    effect->SetSettings(settings);
    // Range times are multiplied by 1000 for the engine: an overlap from 2000 to 2500 is placed
    // from 2000000 to 2500000. The placed effect is remembered in mappedEffects, which
    // fillTransitions empties before each new pass.
    engine.mappedEffects.append(engine.level2map(level)->PlaceEffect(effect, overlap.from * 1000, overlap.to * 1000));
}

// One title of the composition, in the order the scene gets them.
struct TitleEntry
{
    int zValue;
    Overlay::Preset const* preset;
    long long from;
    long long to;
};

std::vector<TitleEntry> titlesOf(Object const* composition, VideoAssembly::Overlays const& overlays,
                                 VideoAssembly::Presets const& leftOut)
{
    std::vector<TitleEntry> titles;
    for (auto entry = overlays.cbegin(); entry != overlays.cend(); ++entry) {
        Range const* const range = entry.key();
        Overlay::Preset const* const preset = entry.value();
        // The table may hold ranges of other compositions, so the parent decides which rows belong
        // here.
        if (range->parent == composition && preset != nullptr && !leftOut.contains(preset))
            titles.push_back(TitleEntry{range->zValue, preset, range->from, range->to});
    }
    // Lower zValues come first. The sort is stable, so titles with equal zValue keep the order of
    // the table: 2, 1, 2 becomes 1, 2, 2 with the two 2s in their former order.
    std::stable_sort(titles.begin(), titles.end(),
                     [](TitleEntry const& a, TitleEntry const& b) { return a.zValue < b.zValue; });
    return titles;
}

} // namespace

boost::intrusive_ptr<Zanvel::Proc::IStreamVideo> VideoAssembly::prepareStream(VideoSlave const& slave,
                                                                              EngineVideo const& engine,
                                                                              Media::Source<Media::Video> const* source)
{
    Media::Video const* const format = engine.outputFormat();
    // All pointers are tested before the try block, since the builder arguments dereference the
    // range, the stream and the format.
    if (source == nullptr || slave.range == nullptr || slave.stream == nullptr || format == nullptr) {
        LOG(ERROR) << "Error while stream preparing. Details: the piece has no clip source, range or output format";
        return nullptr;
    }
    try {
        VideoStreamBuilder const builder(source, slave.stream->impl, clipResizeSettings(*format),
                                         lengthUs(*slave.range), format);
        return builder.stream();
    } catch (std::exception const& error) {
        LOG(ERROR) << "Error while stream preparing. Details: " << boost::diagnostic_information(error);
        return nullptr;
    }
}

bool VideoAssembly::generatePreview(VideoSlave const& slave, Media::Source<Media::Video> const* source,
                                    QSet<Range const*>& previewedRanges)
{
    // A range that already has a preview is turned away here, so several slaves or repeated calls
    // do not announce it twice.
    if (slave.range == nullptr || slave.stream == nullptr || previewedRanges.contains(slave.range))
        return false;
    try {
        VideoPreviewGenerator const generator(source, slave.stream->preview, previewResizeSettings());
        if (generator.image() == nullptr)
            return false;
        PreviewAdder const announcement(slave.range, generator.image());
        // Entered only after the image exists and has been announced. A null image or an exception
        // leaves the range out of the set, so a later call can try again.
        previewedRanges.insert(slave.range);
        return true;
    } catch (std::exception const& error) {
        LOG(ERROR) << "Error while preview generating. Details: " << boost::diagnostic_information(error);
        return false;
    }
}

int VideoAssembly::resizerMode(int outputResizeMode)
{
    // The check comes before the cast below, where a negative mode would turn into a huge index.
    if (outputResizeMode < 0 || outputResizeMode >= static_cast<int>(resizerModes.size()))
        return defaultResizerMode;
    return resizerModes[static_cast<std::size_t>(outputResizeMode)];
}

Zanvel::Proc::SettingsResizer VideoAssembly::clipResizeSettings(Media::Video const& format)
{
    Zanvel::Proc::SettingsResizer settings;
    // Negative sizes are clamped to 0 before the cast; without that, a width of -1 would become
    // 4294967295 where unsigned has 32 bits.
    fillResizeSettings(settings, resizerMode(format.resizeMode), static_cast<unsigned>(std::max(format.width, 0)),
                       static_cast<unsigned>(std::max(format.height, 0)), bicubic);
    return settings;
}

Zanvel::Proc::SettingsResizer const& VideoAssembly::previewResizeSettings()
{
    // Filled once, on the first call; later calls return the same object, so the reference stays
    // valid for callers.
    static Zanvel::Proc::SettingsResizer const settings = [] {
        Zanvel::Proc::SettingsResizer filled;
        fillResizeSettings(filled, defaultResizerMode, previewWidth, previewHeight, areaAveraging);
        return filled;
    }();
    return settings;
}

void VideoAssembly::fillHoles(EngineVideo& engine)
{
    // Drops the fillers of the previous pass, so the list describes only the current one, even
    // when the function returns early below.
    engine.extraStreams.clear();
    bool const mainLevelUsed = std::any_of(engine.slaves.cbegin(), engine.slaves.cend(), [](VideoSlave const& slave) {
        return slave.range != nullptr && slave.range->level == mainLevel;
    });
    if (!mainLevelUsed)
        return;
    auto const map = engine.level2map(mainLevel);
    for (Range const& hole : engine.findHoles(mainLevel)) {
        auto const piece = map->PlaceStream(engine.createEmptyStream(lengthUs(hole)));
        // The start is scaled by 1000 like the piece's length from lengthUs: a hole beginning at
        // 3000 starts at 3000000.
        piece->SetStart(hole.from * 1000);
        engine.extraStreams.append(piece);
    }
}

void VideoAssembly::fillTransitions(EngineVideo& engine, Transitions const& transitions)
{
    engine.mappedEffects.clear();
    // A set, so a level with many slaves is searched for collisions only once; otherwise its
    // effects would be placed repeatedly.
    QSet<int> levels;
    for (VideoSlave const& slave : engine.slaves) {
        if (slave.range != nullptr && slave.range->level != EngineVideo::overlayLevel)
            levels.insert(slave.range->level);
    }
    for (int const level : levels) {
        for (EngineVideo::Collision const& collision : engine.findCollisions(level)) {
            // The second member of a collision is the range whose transition applies; value()
            // gives null when the table has no entry for it.
            Transition::Object const* const transition = transitions.value(collision.second);
            if (transition == nullptr) {
                LOG(ERROR) << "Ranges collition is not covered by transition";
                continue;
            }
            placeTransition(engine, level, collision.first, transition);
        }
    }
}

void VideoAssembly::fillSettings(EngineVideo& engine, Overlays const& overlays)
{
    // Without an output format the frame rate stays as it was, and updateOverlay returns without
    // touching the scene.
    if (Media::Video const* const format = engine.outputFormat())
        engine.setFrameRate(EngineVideo::frameRateOf(*format));
    updateOverlay(engine, overlays, Presets());
}

void VideoAssembly::updateOverlay(EngineVideo& engine, Overlays const& overlays, Presets const& leftOut)
{
    Media::Video const* const format = engine.outputFormat();
    if (format == nullptr || !engine.overlay)
        return;
    int const width = format->width;
    int const height = format->height;
    Object const* const composition = engine.composition;
    long long const length = engine.rootLength();
    // Configure blocks until the render thread has run this, so the locals may be captured.
    engine.overlay->Configure([&](Zanvel::Proc::GraphicsSceneRenderer* renderer) {
        // The title list is gathered inside the callback, while the calling thread waits, so the
        // references to both tables remain valid.
        std::vector<TitleEntry> const titles = titlesOf(composition, overlays, leftOut);
        if (titles.empty())
            return;
        auto* const scene = new QGraphicsScene(0, 0, width, height);
        renderer->setScene(scene);
        auto* const timeline = new QTimeLine(static_cast<int>(length));
        timeline->setFrameRange(0, static_cast<int>(length));
        // Duration and frame range are equal, so with linear easing the frame number is the
        // elapsed time: in a length of 10000, 2500 ms gives frame 2500. QTimeLine's default curve
        // eases in and out and would give about 1464 there, shifting titles in time.
        timeline->setEasingCurve(QEasingCurve::Linear);
        renderer->setTimeline(timeline);
        TitleOverlayProvider const& provider = TitleOverlayProvider::instance();
        for (TitleEntry const& title : titles) {
            provider.createOverlayPreset(*title.preset, static_cast<int>(title.from), static_cast<int>(title.to),
                                         timeline, scene);
        }
    });
}

} // namespace Composition
