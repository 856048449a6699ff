/*
 * Supplies the audio steps of stream building by handing each one to AudioAssembly, with the
 * engine to work on passed by reference. The only thing added here is the source of a slave,
 * looked up in sources by its range.
 */
#include "Composition/ControllerAudioStreamProvider.h"

#include "Composition/AudioAssembly.h"

namespace Composition {

Controller::AudioStreamProvider::AudioStreamProvider(Message::Details::Agent const& agent)
    : Message::Details::Agent(agent)
{
}

Controller::AudioStreamProvider::~AudioStreamProvider() = default;

Controller::AudioStreamProvider::StreamPointer Controller::AudioStreamProvider::prepareStream(SlaveType const& slave,
                                                                                              EngineAudio* engine)
{
    return AudioAssembly::prepareStream(slave, *engine, sources.value(slave.range));
}

bool Controller::AudioStreamProvider::generatePreview(SlaveType const&, EngineAudio*)
{
    // The answer is false for every slave, and neither the slave nor the engine is touched.
    return false;
}

void Controller::AudioStreamProvider::fillSettings(EngineAudio* engine)
{
    AudioAssembly::fillSettings(*engine);
}

void Controller::AudioStreamProvider::fillHoles(EngineAudio* engine)
{
    AudioAssembly::fillHoles(*engine);
}

void Controller::AudioStreamProvider::fillTransitions(EngineAudio* engine)
{
    AudioAssembly::fillTransitions(*engine);
}

} // namespace Composition
