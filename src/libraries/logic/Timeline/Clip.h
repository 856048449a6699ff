#pragma once

#include "serialize/Record.h"

#include <deque>

namespace BeatDetection {
class Object;
} // namespace BeatDetection

namespace Composition {
class Range;
} // namespace Composition

namespace Effect {
class Object;
} // namespace Effect

namespace Media {
class File;
} // namespace Media

namespace Overlay {
class Preset;
} // namespace Overlay

namespace Transition {
class Object;
} // namespace Transition

namespace Types {
class Image;
class String;
} // namespace Types

namespace Timeline {

class Object;

// What one clip plays. Where and how long it plays is its Timeline::ClipTiming in the
// document. The clip points to everything it uses and owns nothing: its engine owns the clip
// together with its transition, title preset, rhythm and effects.
class Clip : public virtual Serialize::ISerializable
{
public:
    // The kinds of clip; bits, so that a consumer can accept several by a mask.
    enum Type
    {
        VideoClip = 1,
        AudioClip = 2,
        TitleClip = 4,
    };

    // The shortest clip and the shortest piece of a split, milliseconds.
    static constexpr long long MIN_DURATION = 10;
    // The length of a transition the user adds.
    static constexpr long long DEFAULT_TRANSITION_DURATION = 2000;
    // The length of a title the user adds.
    static constexpr long long DEFAULT_OVERLAY_CLIP_DURATION = 10000;

    Clip() = default;
    Clip(Clip const&) = default;
    // Without a move form on purpose: with a virtual base, moving copies.
    Clip& operator=(Clip const&) = default;

    SERIALIZE_CREATABLE_RECORD(Clip);

    // The archive and the log list the fields in this order, which is not the declaration
    // order; `range` is a run-time link and never stored.
    template <class Archive, class Self>
    static void InteractionWithArchive(Archive& archive, Self& self)
    {
        archive & Serialize::Name("timeline") & self.timeline
                & Serialize::Name("type") & self.type
                & Serialize::Name("name") & self.name
                & Serialize::Name("preview") & self.preview
                & Serialize::Name("overlay") & self.overlay
                & Serialize::Name("file") & self.file
                & Serialize::Name("volume") & self.volume
                & Serialize::Name("transition") & self.transition
                & Serialize::Name("broken") & self.broken
                & Serialize::Name("unlimitedDuration") & self.unlimitedDuration
                & Serialize::Name("sourceDuration") & self.sourceDuration
                & Serialize::Name("effects") & self.effects
                & Serialize::Name("pathOriginal") & self.pathOriginal
                & Serialize::Name("pathStabilized") & self.pathStabilized
                & Serialize::Name("rhythm") & self.rhythm;
    }

    // Removes every occurrence of the effect from `effects`; the effect is not deleted.
    Clip& removeEffect(Effect::Object const* effect);
    // Whether the other is the same in every field but the picture: a clip's engine keeps the
    // picture in one holder, so a new picture can come under the pointer of the old one, and a
    // new picture alone changes nothing that the clip plays or that its tools show.
    bool sameButPicture(Clip const& other) const;

    Object const* timeline = nullptr;
    // A Type value.
    int type = 0;
    Types::String const* name = nullptr;
    Types::Image const* preview = nullptr;
    // The title preset of a title clip.
    Overlay::Preset const* overlay = nullptr;
    // Null for titles.
    Media::File const* file = nullptr;
    Types::String const* pathOriginal = nullptr;
    // The stabilized copy played instead of the original; null while the original plays.
    Types::String const* pathStabilized = nullptr;
    // Percent; 100 leaves the sound unchanged.
    int volume = 100;
    // The transition from this clip into the next clip of the video track.
    Transition::Object const* transition = nullptr;
    // The range that shows the clip in the document's composition; set by the clip's engine.
    Composition::Range const* range = nullptr;
    BeatDetection::Object const* rhythm = nullptr;
    // The media file failed to open; the composition leaves the clip out.
    bool broken = false;
    // The source has no length of its own (photos, titles).
    bool unlimitedDuration = false;
    // The source's length at speed 1, milliseconds.
    long long sourceDuration = 0;
    // In the order they apply.
    std::deque<Effect::Object const*> effects;
};

} // namespace Timeline
