#pragma once

#include "Timeline/ControllerRangeDesc.h"

#include "Composition/RangeView.h"
#include "Composition/RangeLinks.h"
#include "Connection/View.h"
#include "Media/Audio.h"
#include "Media/EmptyStream.h"
#include "Media/Source.h"
#include "Media/Video.h"

#include <map>
#include <set>

namespace Timeline {

// Supplies the black and silent ranges of one timeline's composition. Ranges are pooled: a
// rebuild hands every range back and places those it needs again, and a range is freed only
// with the engine. The empty ranges never get a parent.
class Controller::EmptyEngine
    : public Composition::RangeView
    , public Connection::View<Composition::Range, Media::Source<Media::Video>>
    , public Connection::View<Composition::Range, Media::Source<Media::Audio>>
{
public:
    EmptyEngine();
    ~EmptyEngine() override;

    EmptyEngine(EmptyEngine const&) = delete;
    EmptyEngine& operator=(EmptyEngine const&) = delete;

    // A range of black picture (or silence) in the format, placed as described.
    Composition::Range const* provideVideoRange(RangeDesc const& placement, Media::Video const* format);
    Composition::Range const* provideAudioRange(RangeDesc const& placement, Media::Audio const* format);
    // Every range in use goes back to the pool, disconnected from its source.
    void flushRanges();

private:
    template <class T>
    Composition::Range const* provideRange(RangeDesc const& placement, T const* format,
                                           std::map<Composition::Range const*, Media::Source<T>>& sources);
    template <class T>
    void releaseSource(Composition::Range const* range, std::map<Composition::Range const*, Media::Source<T>>& sources);

    Media::Video const* handOut(Media::Video const* format);
    Media::Audio const* handOut(Media::Audio const* format);
    void handBack(Media::Video const* record);
    void handBack(Media::Audio const* record);

    std::set<Composition::Range const*> freeRanges;
    std::set<Composition::Range const*> usedRanges;
    std::map<Composition::Range const*, Media::Source<Media::Video>> videoSources;
    std::map<Composition::Range const*, Media::Source<Media::Audio>> audioSources;
    EmptyStream emptyStream;
};

} // namespace Timeline
