/*
 * Keeps a map from engine to renderer in step with two kinds of change: an output starts naming
 * another record, or a renderer is connected to or disconnected from an output. Either way the
 * record is resolved to its engine, the map entry is changed, and only then is the controller
 * told, so that rendererOf already gives the new answer.
 */
#pragma once

#include "Playback/ControllerEngine.h"

#include "Connection/View.h"
#include "Device/View.h"

#include <map>

namespace Playback {

// Watches the outputs of one kind and the renderers that the device controller publishes for
// them, and remembers for each engine the renderer of the output that names its record.
template <class O, class R>
class Controller::RenderConsumer
    : public Device::View<O>
    , public Connection::View<O, R>
{
public:
    explicit RenderConsumer(Controller& owner)
        : Message::Details::Agent(static_cast<Message::Details::Agent const&>(owner))
        , controller(owner)
    {
        this->Device::View<O>::observer.adder.subscribe(nullptr);
    }

    ~RenderConsumer() override = default;

    // Null means that no renderer is currently recorded for the engine.
    R* rendererOf(Engine* engine) const
    {
        auto const entry = engineRenderers.find(engine);
        return entry == engineRenderers.end() ? nullptr : entry->second;
    }

    // A retired engine leaves no entry behind.
    void forgetEngine(Engine* engine)
    {
        engineRenderers.erase(engine);
    }

protected:
    using Device::View<O>::outputChanged;

    void outputAdded(O const* output) override
    {
        this->addSource(output);
        Device::View<O>::outputAdded(output);
    }

    void outputRemoved(O const* output) override
    {
        this->removeSource(output);
        Device::View<O>::outputRemoved(output);
    }

    void outputChanged(O const* output, O const* old) override
    {
        if (output->playback == old->playback)
            return;
        auto const& targets = this->targetsOf(output);
        // An output without a renderer has nothing to move; connectionAdded attaches it later,
        // using the record it names by then.
        if (targets.empty())
            return;
        R const* const renderer = *targets.begin();
        // When an output goes from record A to record B, A's engine loses its entry and is
        // reported first, then B's engine gets the same renderer and is reported.
        if (old->playback != nullptr)
            detach(old->playback);
        attach(output->playback, renderer);
    }

    void connectionAdded(O const* output, R const* renderer) override
    {
        attach(output->playback, renderer);
    }

    void connectionRemoved(O const* output, R const*) override
    {
        if (output->playback != nullptr)
            detach(output->playback);
    }

private:
    void attach(Playback::Object const* playback, R const* renderer)
    {
        Engine* const engine = controller.engineOf(playback);
        if (engine == nullptr)
            return;
        // There is one entry per engine, so the output attached last supplies the renderer. The
        // cast is needed because connections carry const pointers, while rendererOf hands out a
        // mutable one.
        engineRenderers[engine] = const_cast<R*>(renderer);
        controller.rendererChanged(engine);
    }

    void detach(Playback::Object const* playback)
    {
        Engine* const engine = controller.engineOf(playback);
        if (engine == nullptr)
            return;
        engineRenderers.erase(engine);
        controller.rendererChanged(engine);
    }

    Controller& controller;
    // The renderer of each engine; not owned.
    std::map<Engine*, R*> engineRenderers;
};

} // namespace Playback
