#pragma once

#include "serialize/Record.h"

#include <deque>
#include <string>
#include <type_traits>

namespace Effect {
class Object;
} // namespace Effect

namespace Media {

// One clip's use of a format record: the part of the source it plays, its volume, its fades
// and its effects. Whoever makes one keeps it; its address is the key of the clip's range
// connections, so a record must not move while connected. Instantiated for Media::Video and
// Media::Audio. Never stored in a project: no creator exists, and archives carry the object
// frame alone.
template <class T>
class Source : public Serialize::ISerializable
{
public:
    // "MediaSourceVideo" or "MediaSourceAudio".
    static char const* NameInArchive();

    SERIALIZE_RECORD(Source);

    template <class Archive, class Self>
    static void InteractionWithArchive([[maybe_unused]] Archive& archive, [[maybe_unused]] Self& self)
    {
        if constexpr (std::is_base_of_v<Serialize::ILogger, Archive>)
        {
            archive & Serialize::Name("source") & self.source
                    & Serialize::Name("from") & self.from
                    & Serialize::Name("to") & self.to
                    & Serialize::Name("volume") & self.volume
                    & Serialize::Name("fadeIn") & self.fadeIn
                    & Serialize::Name("fadeOut") & self.fadeOut
                    & Serialize::Name("effects") & self.effects;
        }
    }

    // The format record of the media the clip plays; not owned.
    T const* source = nullptr;
    // The used part, in milliseconds on the source's own time line.
    long long from = 0;
    long long to = 0;
    // Audio level in percent; 100 leaves it unchanged.
    int volume = 100;
    // Fade lengths in milliseconds.
    long long fadeIn = 0;
    long long fadeOut = 0;
    // The clip's effects in the clip's order; the deque is owned, the effects are not.
    std::deque<Effect::Object const*> effects;
};

class Video;
class Audio;

template <>
char const* Source<Video>::NameInArchive();
template <>
char const* Source<Audio>::NameInArchive();

extern template class Source<Video>;
extern template class Source<Audio>;

} // namespace Media
