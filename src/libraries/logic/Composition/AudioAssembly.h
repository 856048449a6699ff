#pragma once

#include "Composition/EngineAudio.h"

#include "Media/Audio.h"
#include "Media/Source.h"

#include "Zanvel/Conf/SampleInfo.h"

namespace Composition {

// The audio steps of a rebuild, which the audio stream provider runs with its source table.
// Same order as for video: prepareStream per slave, fillHoles, fillTransitions, fillSettings,
// the engine's fixup. Sound has no previews: the provider's generatePreview answers false.
class AudioAssembly
{
public:
    // The clip stream of `slave` built from its decoded track stream and `source`, converted
    // to the engine's output format. What the builder throws passes on; null when nobody built
    // one. The caller places nothing for a null stream.
    static boost::intrusive_ptr<Zanvel::Proc::IStreamAudio> prepareStream(AudioSlave const& slave,
                                                                           EngineAudio const& engine,
                                                                           Media::Source<Media::Audio> const* source);

    // The sample format, rate and layout of `format`.
    static Zanvel::Conf::SampleInfo sampleInfoOf(Media::Audio const& format);

    // Silent pieces in the gaps of the crossfading levels, whether or not pieces lie on them.
    static void fillHoles(EngineAudio& engine);
    // A crossfade over each overlap of neighbouring pieces of the crossfading levels, whatever
    // transitions the clips carry.
    static void fillTransitions(EngineAudio& engine);
    // The output sample format for every level map.
    static void fillSettings(EngineAudio& engine);
};

} // namespace Composition
