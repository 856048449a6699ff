#pragma once

#include "serialize/Record.h"

#include <QString>

#include <cstdint>
#include <string>
#include <type_traits>

namespace Effect {

// The common part of every effect record: which kind it is, the group of kinds that stand for
// one another on a clip, and the names of its preset. Clips and clip sources list effects by
// pointer and never own them. The serializable base is virtual so that the kinds can add their
// own archived parts and still be one object.
class Object : public virtual Serialize::ISerializable
{
public:
    SERIALIZE_CREATABLE_RECORD(Object);

    // Archived in this order, which differs from the declaration order.
    template <class Archive, class Self>
    static void InteractionWithArchive(Archive& archive, Self& self)
    {
        archive & Serialize::Name("id") & self.id
                & Serialize::Name("tag") & self.tag
                & Serialize::Name("uniqueId") & self.uniqueId
                & Serialize::Name("description") & self.description;
    }

    // Called by each kind at the end of its field list. A kind read with a type id or group id
    // other than its own keeps its own, so that what reads the record by its ids (the helper,
    // the composition's groups) finds the kind its class is; the stranger ids are logged.
    template <class Archive, class Self>
    static void keepKindIds(Archive&, Self& self, std::uint32_t kindId, std::uint32_t groupId)
    {
        if constexpr (!std::is_const_v<Self>)
            self.restoreKindIds(kindId, groupId);
    }

    // 0 for effects of pictures (every kind), 1 for effects of sound.
    virtual int type() const;

    // The kind's type id, 1 to 42; 0 in a plain record.
    std::uint32_t id = 0;
    // Kinds sharing a group id replace one another on a clip.
    std::uint32_t uniqueId = 0;
    std::string tag;
    std::string description;

    // The drag-and-drop type of an effect's archive.
    static QString const mimeType;

private:
    void restoreKindIds(std::uint32_t kindId, std::uint32_t groupId);
};

} // namespace Effect
