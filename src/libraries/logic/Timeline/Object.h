#pragma once

#include "Timeline/ClipMap.h"
#include "Timeline/ClipMapArchive.h"
#include "Timeline/ClipTiming.h"
#include "Timeline/Link.h"
#include "Timeline/SharedClipMap.h"
#include "Timeline/TrackType.h"

#include "Media/Audio.h"
#include "Media/Video.h"

#include "serialize/Record.h"

#include <deque>
#include <map>
#include <optional>
#include <set>
#include <type_traits>
#include <utility>

namespace Composition {
class Object;
} // namespace Composition

namespace Timeline {

class Clip;

// The project the user edits: the project's video and audio formats (its two format bases),
// every clip with its timing, and the links of slave clips to their masters. The clip records
// live outside the document, which refers to them by pointer.
class Object
    : public virtual Serialize::ISerializable
    , public virtual Media::Video
    , public virtual Media::Audio
{
public:
    using Clips = ClipMap<ClipTiming>;
    using Links = SharedClipMap<Link>;
    using TrackList = std::multimap<long long, Clip const*>;

    Object() = default;
    Object(Object const&) = default;
    // Without a move form on purpose: with virtual bases, moving copies.
    Object& operator=(Object const&) = default;

    // Exchanges the contents in constant time, whatever the number of clips: the maps trade
    // their arrays. Like assignment, it leaves both objects their ids. The owner of a document
    // swaps the new content in on every edit.
    friend void swap(Object& first, Object& second);

    SERIALIZE_CREATABLE_RECORD(Object);

    // `composition` is a run-time link: only the log shows it.
    template <class Archive, class Self>
    static void InteractionWithArchive(Archive& archive, Self& self)
    {
        archive & Serialize::ISerializable::BaseSerializer<Media::Video>(self)
                & Serialize::ISerializable::BaseSerializer<Media::Audio>(self);
        if constexpr (std::is_base_of_v<Serialize::ILogger, Archive>)
            archive & Serialize::Name("composition") & self.composition;
        archive & Serialize::Name("clips") & self.clips
                & Serialize::Name("links") & self.links;
    }

    // The clips of a track keyed by their start; equal starts in the order of `clips`.
    TrackList trackTiming(int track) const;
    // The end of a track given its list: the latest start plus the longest duration among
    // the clips that start there. 0 for an empty list.
    long long trackDuration(TrackList const& timing) const;
    // The clips of the track that cover the time, [timestamp, timestamp + duration).
    std::set<Clip const*> clipsAt(int track, long long time) const;
    // Whether the clip may be cut `offset` ms after its start: both pieces keep at least
    // MIN_DURATION and the cut stays out of the transitions at the clip's ends. False for a
    // clip the document does not hold.
    bool canSplit(Clip const* clip, long long offset) const;
    // The times from the document's start where canSplit lets the clip be cut, both ends
    // included; none when it can not be cut anywhere or the document does not hold it.
    std::optional<std::pair<long long, long long>> cutRange(Clip const* clip) const;
    // Rescales the clip's timing to play at `speed`. Nothing changes for a clip the document
    // does not hold, a speed that is not positive, or a source length of 0.
    Object& setClipSpeed(Clip const* clip, double speed);
    // The clip, then its slaves, then theirs (breadth first, slaves in pointer order). Each
    // clip appears once, whatever the links say.
    std::deque<Clip const*> clipHeap(Clip const* clip) const;
    // Erases the clip's timing; its links stay as they are.
    Object& removeClip(Clip const* clip);

    // The timing of a clip the document holds; null for any other. Adding or removing a clip
    // moves the timings, as adding or removing a link moves the links.
    ClipTiming const* timingOf(Clip const* clip) const;
    ClipTiming* timingOf(Clip const* clip);
    // The link of a slave; null for a clip without one.
    Link const* linkOf(Clip const* clip) const;

    // The composition that plays the document; null while there is nothing to play.
    Composition::Object const* composition = nullptr;
    Clips clips;
    // Keyed by the slave.
    Links links;
};

// The same slaves with the same masters at the same offsets. Lists that still share their
// entries are the same without a walk, lists of other sizes differ without one, and lists of
// one size stop at their first difference.
bool sameLinks(Object::Links const& a, Object::Links const& b);

} // namespace Timeline
