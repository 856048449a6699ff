#pragma once

#include "Composition/View.h"

#include "Util/Scheduler.h"

#include <QSet>

#include <memory>

namespace Composition {

// The owner of every composition of the program and of the two stream providers that turn
// compositions into playable streams. It only tells the providers which outputs each
// composition has and when its ranges changed:
//   - range changes (added, removed, moved, relevelled) are coalesced: the first starts a
//     10 ms timer, and every composition marked meanwhile is synced once in each provider
//     when it fires;
//   - output changes act at once: a new output is registered and synced, a changed output
//     re-syncs its composition, a removed one is withdrawn from its provider.
// A sync never rebuilds a stream itself; the providers rebuild on their own 10 ms timers.
// Markers never reach the providers. GUI thread only.
//
// Every component that creates a composition adds it without owning it; the controller, whose
// owner adder hears every composition, takes it over. It never frees a composition: whoever
// created one deletes it after its removal.
class Controller : public View
{
public:
    class VideoStreamProvider;
    class AudioStreamProvider;

    static int constexpr syncDelayMs = 10;

    Controller();
    ~Controller() override;

    Controller(Controller const&) = delete;
    Controller& operator=(Controller const&) = delete;

    // Syncs the composition on the next timer.
    void markAsDirty(Object const* composition);
    void updateDirtyCompositions();

protected:
    void compositionAdded(Object const* composition) override;
    void compositionRemoved(Object const* composition) override;

    using View::rangeChanged;
    void rangeAdded(Range const* range) override;
    void rangeChanged(Range const* range) override;
    void rangeRemoved(Range const* range) override;

    using View::videoChanged;
    void videoAdded(Media::Video const* video) override;
    void videoChanged(Media::Video const* video) override;
    void videoRemoved(Media::Video const* video) override;

    using View::audioChanged;
    void audioAdded(Media::Audio const* audio) override;
    void audioChanged(Media::Audio const* audio) override;
    void audioRemoved(Media::Audio const* audio) override;

private:
    Zanvel::Util::Scheduler<Controller> scheduler;
    QSet<Object const*> dirtyCompositions;
    std::unique_ptr<VideoStreamProvider> videoProvider;
    std::unique_ptr<AudioStreamProvider> audioProvider;
};

} // namespace Composition
