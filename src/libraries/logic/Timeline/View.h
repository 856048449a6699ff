#pragma once

#include "Timeline/ClipAddRequest.h"
#include "Timeline/Details/ClipViewBase.h"
#include "Timeline/Details/ObjectViewBase.h"
#include "Timeline/FileAddRequest.h"
#include "Timeline/SplitRequest.h"
#include "Timeline/TitleAddRequest.h"
#include "Timeline/TransitionAddRequest.h"

#include "Message/Publisher.h"
#include "Selection/View.h"

#include <map>
#include <optional>

namespace Composition {
class Object;
} // namespace Composition

namespace Timeline {

struct ClipDifference;

// The base of every class that follows whole timelines. Observing a timeline also observes
// its clips and follows them as they come and go, keeps the clip selection's selectable set
// equal to the timeline's clips and reports when the timeline's composition changes. It also
// publishes the timeline's file-add, title-add, split, transition-add and clip-add requests.
// The class that derives from it names the message agent.
class View
    : protected Details::ObjectViewBase
    , protected Details::ClipViewBase
    , protected Message::Publisher<FileAddRequest, TitleAddRequest, SplitRequest, TransitionAddRequest, ClipAddRequest>
    , protected Selection::View<Clip>
{
public:
    View() = default;
    ~View() override = default;

    // Publishes a split request for the timeline with a copy of the offsets.
    void splitClips(Object const* timeline, std::map<Clip const*, long long> const& splits);

protected:
    using Details::ObjectViewBase::timelineChanged;

    // Follows the clips that came and went, updates the selectable set and reports a change
    // of the composition. An override calls this first.
    void timelineChanged(Object const* timeline, Object const* old, Object const* now) override;
    // The clips' part of it, with the change of the selectable set left open until the chain
    // returned ends, so that an override can select clips in that one change; none when the
    // clips stayed. A new composition is not reported.
    std::optional<Selection::View<Clip>::Chain> followClips(Object const* old, Object const* now);
    // The same for a difference read already.
    std::optional<Selection::View<Clip>::Chain> followClips(ClipDifference const& difference);

    // The timeline holds another composition (or none) than `previous`.
    virtual void compositionChanged(Object const* timeline, Composition::Object const* previous);
};

} // namespace Timeline
