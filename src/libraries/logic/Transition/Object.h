#pragma once

#include "serialize/Record.h"

#include <QString>

#include <cstdint>
#include <string>
#include <type_traits>

namespace Transition {

// The common part of every transition record: which kind it is and the names of the stock
// preset it was made from. A clip points to its transition; the composition keeps only the
// pointer per range and asks for the engine settings when it renders the overlap. The
// serializable base is virtual so that the kinds can add their own archived parts and still
// be one object. A dragged transition travels as its archive under `mimeType`.
class Object : public virtual Serialize::ISerializable
{
public:
    SERIALIZE_CREATABLE_RECORD(Object);

    static QString const mimeType;

    template <class Archive, class Self>
    static void InteractionWithArchive(Archive& archive, Self& self)
    {
        archive & Serialize::Name("id") & self.id
                & Serialize::Name("tag") & self.tag
                & Serialize::Name("description") & self.description;
    }

    // Called by each kind at the end of its field list. A kind read with a type id other than
    // its own keeps its own, so that the settings conversion, which picks the engine settings
    // by the id, finds the kind it expects; the stranger id is logged.
    template <class Archive, class Self>
    static void keepKindId(Archive&, Self& self, std::uint32_t kindId)
    {
        if constexpr (!std::is_const_v<Self>)
            self.restoreKindId(kindId);
    }

    // The kind's type id; 0 in a plain record.
    std::uint32_t id = 0;
    std::string tag;
    std::string description;

private:
    void restoreKindId(std::uint32_t kindId);
};

} // namespace Transition
