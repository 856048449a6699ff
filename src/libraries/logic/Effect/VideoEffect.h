#pragma once

#include "Effect/Object.h"

namespace Effect {

// The base of every picture effect kind. It adds no field, only a level of nesting in the
// archive: a kind's body holds a "Effect::VideoEffect" body, which holds the "Effect::Object"
// one. No archive names it on its own, so it has no creator.
class VideoEffect : public Object, public virtual Serialize::ISerializable
{
public:
    SERIALIZE_RECORD(VideoEffect);

    template <class Archive, class Self>
    static void InteractionWithArchive(Archive& archive, Self& self)
    {
        archive & Serialize::ISerializable::BaseSerializer<Object>(self);
    }

    int type() const override;
};

} // namespace Effect
