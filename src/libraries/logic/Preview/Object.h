#pragma once

#include "serialize/Record.h"

#include <deque>

namespace Composition {
class Object;
} // namespace Composition
namespace Media {
class File;
} // namespace Media

namespace Preview {

// One live preview of an item of type T: the sample files it plays, in the holder's order, its
// length, the item it shows and the composition that plays it. The record points at all of
// them and owns none. Only the object frame is archived (a record read back has the defaults);
// the log lists the four fields.
template <class T>
class Object : public Serialize::ISerializable
{
public:
    SERIALIZE_CREATABLE_RECORD(Object);

    // The archive name of this kind of preview.
    static char const* NameInArchive();

    template <class Archive, class Self>
    static void InteractionWithArchive(Archive& archive, Self& self)
    {
        if constexpr (Serialize::Details::isLogger<Archive>)
        {
            archive & Serialize::Name("files") & self.files
                    & Serialize::Name("duration") & self.duration
                    & Serialize::Name("target") & self.target
                    & Serialize::Name("composition") & self.composition;
        }
    }

    std::deque<Media::File const*> files;
    // Milliseconds.
    long long duration = 0;
    T const* target = nullptr;
    Composition::Object const* composition = nullptr;
};

} // namespace Preview

namespace Transition {
class Object;
} // namespace Transition
namespace Overlay {
class Preset;
} // namespace Overlay
namespace Effect {
class Object;
} // namespace Effect
namespace Import {
class Object;
} // namespace Import

namespace Preview {
template <>
char const* Object<Transition::Object>::NameInArchive();
template <>
char const* Object<Overlay::Preset>::NameInArchive();
template <>
char const* Object<Effect::Object>::NameInArchive();
template <>
char const* Object<Import::Object>::NameInArchive();
} // namespace Preview

extern template class Preview::Object<Transition::Object>;
extern template class Preview::Object<Overlay::Preset>;
extern template class Preview::Object<Effect::Object>;
extern template class Preview::Object<Import::Object>;
