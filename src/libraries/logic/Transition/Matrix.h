/*
 * Declares the archived record of a transition kind with two unsigned numbers beside the common
 * fields.
 */
#pragma once

#include "Transition/Object.h"

#include <cstdint>

namespace Transition {

// The incoming picture appears block by block.
class Matrix : public Object, public virtual Serialize::ISerializable
{
public:
    static std::uint32_t constexpr ID = 16;

    SERIALIZE_CREATABLE_RECORD(Matrix);

    Matrix() { id = ID; }

    template <class Archive, class Self>
    static void InteractionWithArchive(Archive& archive, Self& self)
    {
        archive & Serialize::ISerializable::BaseSerializer<Object>(self)
                & Serialize::Name("blockCount") & self.blockCount
                & Serialize::Name("smoothness") & self.smoothness;
        // Acts when the record is read; for a const record being written it does nothing.
        keepKindId(archive, self, ID);
    }

    // Neither number has a range check: both go to the engine settings as read.
    std::uint32_t blockCount = 0;
    std::uint32_t smoothness = 0;
};

} // namespace Transition
