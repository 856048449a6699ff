#pragma once

#include "Composition/Controller.h"
#include "Composition/EngineAudio.h"
#include "Composition/StreamProvider.h"

namespace Composition {

// The audio stream provider of the composition controller: clip streams converted to the
// output format, silence in the gaps and crossfades over the overlaps of the sound of video
// clips, every other level mixed. Sound has no previews.
class Controller::AudioStreamProvider : public StreamProvider<Media::Audio, Zanvel::Proc::IStreamAudio, EngineAudio>
{
public:
    // Messages go out under the name of `agent`, which logs the lifetime itself.
    explicit AudioStreamProvider(Message::Details::Agent const& agent);
    ~AudioStreamProvider() override;

protected:
    StreamPointer prepareStream(SlaveType const& slave, EngineAudio* engine) override;
    bool generatePreview(SlaveType const& slave, EngineAudio* engine) override;
    void fillSettings(EngineAudio* engine) override;
    void fillHoles(EngineAudio* engine) override;
    void fillTransitions(EngineAudio* engine) override;
};

} // namespace Composition
