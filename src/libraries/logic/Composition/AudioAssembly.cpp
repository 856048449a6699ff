/*
 * Supplies the audio steps of a rebuild, which all work on the engine passed in. Clip streams are
 * converted to the output format, gaps and overlaps on the crossfading levels are filled with
 * silence and crossfades, and every level map is given that same format. Ranges are in
 * milliseconds while the maps take microseconds, hence the factors of 1000.
 */
#include "Composition/AudioAssembly.h"

#include "Composition/AssemblyTimes.h"

#include "Media/StreamBuilder.h"

#include "Zanvel/Proc/SettingsEffectAudioCrossfade.h"
#include "Zanvel/Proc/TimeToProgress.h"

#include <glog/logging.h>

namespace Composition {
namespace {

using AudioStreamBuilder = Media::StreamBuilder<Media::Audio, Zanvel::Proc::IStreamAudio, Zanvel::Conf::SampleInfo>;

} // namespace

Zanvel::Conf::SampleInfo AudioAssembly::sampleInfoOf(Media::Audio const& format)
{
    return Zanvel::Conf::SampleInfo().Init(static_cast<Zanvel::Conf::SampleFormats>(format.sampleFormat),
                                           format.sampleRate,
                                           static_cast<Zanvel::Conf::ChannelLayout>(format.channelLayout));
}

boost::intrusive_ptr<Zanvel::Proc::IStreamAudio> AudioAssembly::prepareStream(AudioSlave const& slave,
                                                                              EngineAudio const& engine,
                                                                              Media::Source<Media::Audio> const* source)
{
    Media::Audio const* const format = engine.outputFormat();
    // Checked before the builder line, which dereferences the format, the range and the stream.
    if (source == nullptr || slave.range == nullptr || slave.stream == nullptr || format == nullptr) {
        LOG(ERROR) << "Error while stream preparing. Details: the piece has no clip source, range or output format";
        return nullptr;
    }
    AudioStreamBuilder const builder(source, slave.stream->impl, sampleInfoOf(*format), lengthUs(*slave.range),
                                     format);
    return builder.stream();
}

void AudioAssembly::fillHoles(EngineAudio& engine)
{
    // Drops the pieces listed by the previous rebuild, so that the list holds only those placed
    // below.
    engine.extraStreams.clear();
    for (int const level : EngineAudio::crossfadingLevels()) {
        auto const map = engine.level2map(level);
        for (Range const& hole : engine.findHoles(level)) {
            auto const piece = map->PlaceStream(engine.createEmptyStream(lengthUs(hole)));
            // A hole from 1500 to 2000 gets a silent stream of 500000 microseconds that starts at
            // 1500000.
            piece->SetStart(hole.from * 1000);
            engine.extraStreams.append(piece);
        }
    }
}

void AudioAssembly::fillTransitions(EngineAudio& engine)
{
    engine.mappedEffects.clear();
    Zanvel::Proc::SettingsEffectAudioCrossfade const crossfade;
    for (int const level : EngineAudio::crossfadingLevels()) {
        auto const map = engine.level2map(level);
        for (EngineAudio::Collision const& collision : engine.findCollisions(level)) {
            // An effect that cannot be created costs only its own overlap; the others still get
            // theirs.
            auto const effect = engine.createTransitionEffect(crossfade.GetClassId());
            if (!effect)
                continue;
            // This interval is relative to the placement, so it is the same for every overlap;
            // where the effect lies comes from PlaceEffect. An overlap from 3000 to 3400 is placed
            // at 3000000 to 3400000.
            effect->SetTimeInterval(progressStart, progressEnd, &Zanvel::Proc::TimeToProgress::Linear);
            effect->SetSettings(crossfade);
            Range const& overlap = collision.first;
            engine.mappedEffects.append(map->PlaceEffect(effect, overlap.from * 1000, overlap.to * 1000));
        }
    }
}

void AudioAssembly::fillSettings(EngineAudio& engine)
{
    Media::Audio const* const format = engine.outputFormat();
    // Without an output format the maps keep the settings they have.
    if (format == nullptr)
        return;
    Zanvel::Conf::SampleInfo const info = sampleInfoOf(*format);
    for (auto const& map : engine.levelMaps)
        map->SetOutputSampleInfo(info);
}

} // namespace Composition
