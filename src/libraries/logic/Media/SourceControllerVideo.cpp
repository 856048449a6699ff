/*
 * Turns a decoded video stream into the stream a clip shows, or into one still preview picture.
 * Both paths first shrink the picture where that pays, then run the independent effects, and later
 * the remaining effects around the final resize. The clip path also fits the stream to its range
 * length between the two effect steps and fades it last; the preview path does neither and reads a
 * single frame. The current stream, the list of remaining effects and the engine name for the
 * final resize pass from step to step, so the order of the calls is fixed.
 */
#include "Media/SourceControllerVideo.h"

#include "Core/Details/MediaAccess.h"

#include "Effect/EffectHelper.h"
#include "Effect/Object.h"
#include "Media/FrameStretch.h"
#include "Media/FrameToImage.h"
#include "Media/SourceControllerSteps.h"

#include "Zanvel/Conf/Properties.h"
#include "Zanvel/Core/CoreManager.h"
#include "Zanvel/Proc/ImplNames.h"
#include "Zanvel/Proc/SettingsEffectVideoFadeInFadeOut.h"
#include "Zanvel/Proc/SettingsFilterFrameRate.h"
#include "Zanvel/Proc/SettingsFrameUploader.h"
#include "Zanvel/Proc/TimeToProgress.h"

#include <glog/logging.h>

#include <boost/rational.hpp>

#include <algorithm>
#include <cstdint>
#include <stdexcept>

namespace Media {
namespace {

using Zanvel::Proc::IEffect;
using Zanvel::Proc::IFilterEffectVideo;
using Zanvel::Proc::IStreamVideo;
using Zanvel::Proc::ImplNames;
using Zanvel::Proc::SettingsResizer;
using EffectList = SourceController::VideoSourceController::EffectList;
using StreamPtr = boost::intrusive_ptr<IStreamVideo>;

char const* const kAgentName = "VideoSourceController";

// Resize values of SettingsResizer that the chain reads and sets.
int constexpr kAlignCentre = 4;
int constexpr kLetterbox = 3;
int constexpr kShrink = 5;
int constexpr kAreaAveraging = 9;

// Sends the effect-list requests of one step under the controller's name.
class ChainEffectHelper : public Effect::EffectHelper
{
public:
    ChainEffectHelper()
        : Message::Details::Agent(kAgentName)
    {
    }
};

// Has the effects subsystem take kinds out of `effects`, in place.
template <class Request>
void removeKinds(EffectList& effects)
{
    // The list is handed over by address and read again right after this call, so the removal has
    // to be done by the time publish returns.
    ChainEffectHelper helper;
    Request request;
    request.target = nullptr;
    request.list = &effects;
    helper.publish(request);
}

boost::intrusive_ptr<Zanvel::Proc::IFilterFactory> filterFactory()
{
    return Zanvel::Core::CoreManager::Instance()->GetFilterFactory();
}

boost::intrusive_ptr<Zanvel::Proc::IEffectFactory> effectFactory()
{
    return Zanvel::Core::CoreManager::Instance()->GetEffectFactory();
}

bool isStillImage(IStreamVideo const& stream)
{
    return Core::Details::isStillImage(stream.GetFormatCodec().get());
}

// Effects are compared by address, not by content: two effects with equal settings are still
// different entries.
bool contains(EffectList const& effects, Effect::Object const* effect)
{
    return std::find(effects.begin(), effects.end(), effect) != effects.end();
}

// Adds `effect` to the effect filter of a step, which is created over `stream` (and becomes
// the current stream) the first time.
void addToStepFilter(boost::intrusive_ptr<IFilterEffectVideo>& filter, StreamPtr& stream,
                     boost::intrusive_ptr<IEffect> const& effect)
{
    // Both the filter and the stream are references to the caller's variables. After the first
    // effect the caller's stream is the filter itself, so later steps build on top of it.
    if (!filter)
    {
        filter = filterFactory()->CreateVideoEffectFilter(stream, ImplNames::DEFAULT);
        stream = filter;
    }
    filter->AddEffect(effect);
}

// A clip effect on its own engine, acting on 0 .. duration of the effect filter's stream.
void addClipEffect(IFilterEffectVideo& filter, Effect::Object const* effect, long long duration)
{
    // A null effect or one without settings throws here, before the filter is changed.
    std::unique_ptr<Effect::SettingsRequester> const requester = SourceSteps::requestEffectSettings(effect);
    boost::intrusive_ptr<IEffect> const engineEffect =
        effectFactory()->CreateEffect(requester->settings->GetClassId(), requester->implementationName);
    engineEffect->SetTimeInterval(0, duration, &Zanvel::Proc::TimeToProgress::Linear);
    engineEffect->SetSettings(*requester->settings);
    filter.AddEffect(engineEffect);
}

// The output frame rate in lowest terms; a still image is repeated at it.
boost::rational<long long> outputFrameRate(Video const* format)
{
    if (format == nullptr)
        throw std::invalid_argument("A still image clip needs an output format for its frame rate");
    // A zero denominator would make boost::rational throw an error of its own; this check comes
    // first and reports both numbers.
    if (format->frameRateN <= 0 || format->frameRateD <= 0)
        throw std::invalid_argument("A still image clip needs a positive output frame rate, not "
                                    + std::to_string(format->frameRateN) + "/" + std::to_string(format->frameRateD));
    // The fraction is kept exact and reduced: 50/2 becomes 25/1, while 30000/1001 stays as it is.
    return boost::rational<long long>(format->frameRateN, format->frameRateD);
}

} // namespace

SourceController::VideoSourceController::VideoSourceController()
    : Message::Details::Agent(kAgentName)
{
}

auto SourceController::VideoSourceController::buildStream(Source<Video> const* source, SettingsResizer const& settings,
                                                          StreamPtr const& stream, Video const* format,
                                                          long long length) -> StreamPtr
{
    // This looks at the clip's whole list, independent effects included, because prepareStream
    // runs before the list is split.
    bool const hasEffects = !source->effects.empty();
    // Filled from the clip's effects by the independent-effects step.
    EffectList effects;
    // Set by prepareEffects and read by applyEffects, which may run the final resize on that
    // engine.
    std::string implName;
    StreamPtr current = prepareStream(source, settings, stream, hasEffects);
    current = prepareEffects(source, current, effects, implName);
    // The length is fitted before the remaining effects and the fades, so that they take their
    // time intervals from the clip's final duration. The independent effects have already run on
    // the uncut stream.
    current = resizeStream(source, current, length, format);
    current = applyEffects(effects, current, settings, implName);
    return applyFades(source, current);
}

Types::Image* SourceController::VideoSourceController::generatePreview(Source<Video> const* source,
                                                                       SettingsResizer const& settings,
                                                                       StreamPtr const& stream)
{
    // One preview stream serves every record of its file and time, and every time of a
    // picture: each reader starts it from the beginning, so that each gets the frame.
    stream->RequestSeek(0, nullptr);
    stream->DoSeek();
    bool const hasEffects = !source->effects.empty();
    // Filled from the clip's effects by the independent-effects step.
    EffectList effects;
    std::string implName;
    StreamPtr current = prepareStream(source, settings, stream, hasEffects);
    // No range length or output format exists for a preview, so resizeStream is left out and a
    // picture is not repeated at a frame rate.
    current = prepareEffects(source, current, effects, implName);
    current = applyEffects(effects, current, settings, implName);
    // Only this read pulls a frame through the filters set up above; one frame is all the preview
    // needs.
    boost::intrusive_ptr<Zanvel::Proc::IDataVideo> const frame = current->Read();
    if (!frame)
    {
        LOG(WARNING) << name << ": no preview: the stream gave no frame";
        return nullptr;
    }
    return frameToImage(frame, Qt::black);
}

// Makes the stream last the range length. Moving pictures are cut and sped up or slowed down like
// the sound; a still image has no time line to cut, so `from` and `to` are ignored and its one
// picture is held for the whole length.
auto SourceController::VideoSourceController::resizeStream(Source<Video> const* source, StreamPtr stream,
                                                           long long length, Video const* format) -> StreamPtr
{
    // The still image branch does not go through cutAndChangeSpeed, so the length is checked here
    // for both branches.
    SourceSteps::checkRangeLength(length);
    if (!isStillImage(*stream))
        return SourceSteps::cutAndChangeSpeed(source->from, source->to, stream, length);

    StreamPtr const stretched = Zanvel::Proc::FrameStretch::Create(stream, length);
    Zanvel::Proc::SettingsFilterFrameRate frameRate;
    // The output format is needed on this branch alone; a null or unusable one throws, whereas a
    // moving picture never looks at it.
    frameRate.SetFrameRate(outputFrameRate(format));
    return filterFactory()->CreateVideoFilter(stretched, frameRate, ImplNames::DEFAULT);
}

// Shrinks large pictures before the costly steps, so that the effects handle fewer pixels. A video
// no larger in area than the output passes through untouched.
auto SourceController::VideoSourceController::prepareStream(Source<Video> const*, SettingsResizer const& settings,
                                                            StreamPtr stream, bool hasEffects) -> StreamPtr
{
    boost::intrusive_ptr<Zanvel::Conf::IFormatCodecVideo const> const format = stream->GetFormatCodec();
    // The stream may have no codec format; a default FrameInfo then supplies the size.
    Zanvel::Conf::FrameInfo const frame = format ? format->GetFrameInfo() : Zanvel::Conf::FrameInfo();
    bool const stillImage = isStillImage(*stream);
    std::uint32_t const outputArea = settings.GetOutputWidth() * settings.GetOutputHeight();
    std::uint32_t const sourceArea = frame.width * frame.height;
    // Areas are compared, not sides. A 1920x1080 video for a 1280x720 output has 2073600 against
    // 921600 pixels and is shrunk; a 640x480 one has 307200 and is returned as it is. A still
    // image goes through the resizer at any size.
    if (!stillImage && outputArea >= sourceArea)
        return stream;

    // The copy matters: applyEffects later uses the caller's settings unchanged for the final
    // resize.
    SettingsResizer downscale = settings;
    if (stillImage)
        downscale.SetAlgorithm(kAreaAveraging);
    // The early downscale always runs on the CPU, whatever engine the final resize is for.
    downscale.SetImplName(ImplNames::FFMPEG);
    // With effects ahead the picture keeps its own shape; the final resize fits it.
    if (hasEffects && downscale.GetResizeMode() == kLetterbox)
    {
        // Letterboxing now would put the bars into the picture that the effects work on. The mode
        // is replaced for this early step only, and other resize modes are kept.
        downscale.SetAlignment(kAlignCentre);
        downscale.SetResizeMode(kShrink);
    }
    boost::intrusive_ptr<Zanvel::Proc::IFilterResizer> const resizer =
        filterFactory()->CreateResizer(stream, ImplNames::DEFAULT);
    resizer->SetSettings(downscale);
    return resizer;
}

// Splits the clip's effects in two. The independent ones are applied here, on the stream's full
// length; the rest stay in `effects` for applyEffects. `implName` leaves as the engine for the
// final resize: FFMPEG without effects, the engine of the last independent effect if there are
// only such, and OGL as soon as others remain.
auto SourceController::VideoSourceController::prepareEffects(Source<Video> const* source, StreamPtr stream,
                                                             EffectList& effects, std::string& implName) -> StreamPtr
{
    implName = ImplNames::FFMPEG;
    // The request edits its list in place, so it gets a copy and the clip's record stays as it
    // was.
    effects = source->effects;
    removeKinds<Effect::Details::RemoveAllIndependendEffectsRequest>(effects);

    // Read once before the loop, because `stream` is replaced by the filter when the first effect
    // is added.
    long long const duration = stream->GetDuration();
    boost::intrusive_ptr<IFilterEffectVideo> filter;
    for (Effect::Object const* effect : source->effects)
    {
        // Whatever is still in the reduced list was not taken out and is left for applyEffects.
        // Walking the original list keeps the clip's order among the independent effects.
        if (contains(effects, effect))
            continue;
        std::unique_ptr<Effect::SettingsRequester> const requester = SourceSteps::requestEffectSettings(effect);
        implName = requester->implementationName;
        boost::intrusive_ptr<IEffect> const engineEffect =
            effectFactory()->CreateEffect(requester->settings->GetClassId(), implName);
        engineEffect->SetSettings(*requester->settings);
        engineEffect->SetTimeInterval(0, duration, &Zanvel::Proc::TimeToProgress::Linear);
        addToStepFilter(filter, stream, engineEffect);
    }

    if (!effects.empty())
    {
        // The effects ahead run on the graphics engine, which a still picture has to reach first.
        if (isStillImage(*stream))
            addToStepFilter(filter, stream,
                            effectFactory()->CreateEffect(Zanvel::Proc::SettingsFrameUploader::CLASS_ID, ImplNames::OGL));
        // This overrides the engine chosen in the loop, since the effects that remain decide where
        // the resize runs.
        implName = ImplNames::OGL;
    }
    return stream;
}

// Puts three groups into one filter, in this order: the ordinary effects, the resize to the output
// size, and the picture-in-picture effects. The order of the AddEffect calls is therefore part of
// the result.
auto SourceController::VideoSourceController::applyEffects(EffectList const& effects, StreamPtr stream,
                                                           SettingsResizer const& settings,
                                                           std::string const& implName) -> StreamPtr
{
    // Created even for an empty effect list, because the resize is always added.
    boost::intrusive_ptr<IFilterEffectVideo> const filter =
        filterFactory()->CreateVideoEffectFilter(stream, ImplNames::DEFAULT);
    long long const duration = filter->GetDuration();
    std::string resizeImplName = implName;

    // With the picture-in-picture kinds removed from this copy, an effect found in `effects` but
    // not here is one of them. The last loop relies on that difference.
    EffectList ordinary = effects;
    removeKinds<Effect::Details::RemoveAllPiPEffectsRequest>(ordinary);

    for (Effect::Object const* effect : ordinary)
    {
        addClipEffect(*filter, effect, duration);
        // One ordinary effect is enough to move the resize to the graphics engine, whatever name
        // was passed in.
        resizeImplName = ImplNames::OGL;
    }

    boost::intrusive_ptr<IEffect> const resize = effectFactory()->CreateEffect(settings.GetClassId(), resizeImplName);
    resize->SetTimeInterval(0, duration, &Zanvel::Proc::TimeToProgress::Linear);
    // These are the requester's full settings, letterboxing included, even if prepareStream has
    // already shrunk the picture in another mode.
    resize->SetSettings(settings);
    filter->AddEffect(resize);

    // The picture-in-picture kinds work on the frame as it will be shown.
    for (Effect::Object const* effect : effects)
    {
        if (!contains(ordinary, effect))
            addClipEffect(*filter, effect, duration);
    }
    return filter;
}

auto SourceController::VideoSourceController::applyFades(Source<Video> const* source, StreamPtr stream) -> StreamPtr
{
    // Both lengths have to be 0 to skip the filter; with just one fade set, the other side stays
    // at 1 throughout.
    if (source->fadeIn == 0 && source->fadeOut == 0)
        return stream;
    boost::intrusive_ptr<IFilterEffectVideo> const filter =
        filterFactory()->CreateVideoEffectFilter(stream, ImplNames::DEFAULT);
    // In buildStream the stream already has the range's length here, so the fade-out ends with the
    // clip.
    long long const duration = filter->GetDuration();
    boost::intrusive_ptr<IEffect> const fade =
        effectFactory()->CreateEffect(Zanvel::Proc::SettingsEffectVideoFadeInFadeOut::CLASS_ID, ImplNames::DEFAULT);
    // Milliseconds become microseconds, the unit of the interval: a fade-in of 2000 is passed as
    // 2000000, and 1 s into a 10 s clip without a fade-out the progress is 0.5.
    fade->SetTimeInterval(0, duration, fadesProgress(source->fadeIn * 1000, source->fadeOut * 1000));
    filter->AddEffect(fade);
    return filter;
}

} // namespace Media
