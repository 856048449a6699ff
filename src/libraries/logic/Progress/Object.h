#pragma once

#include "serialize/Record.h"

#include <string>

namespace Types {
class String;
} // namespace Types

namespace Progress {

// One long operation shown in a modal progress dialog: its steps, the texts of the dialog
// and whether the user has cancelled it. The record points to its texts and owns none of
// them. No creator is registered: progress records only appear in the message log.
class Object : public Serialize::ISerializable
{
public:
    SERIALIZE_RECORD(Object);

    template <class Archive, class Self>
    static void InteractionWithArchive(Archive& archive, Self& self)
    {
        archive & Serialize::Name("total") & self.total
                & Serialize::Name("passed") & self.passed
                & Serialize::Name("label") & self.label
                & Serialize::Name("title") & self.title
                & Serialize::Name("cancelButtonText") & self.cancelButtonText
                & Serialize::Name("isCanceled") & self.isCanceled;
    }

    int total = 0;
    int passed = 0;
    // Null means an empty text.
    Types::String const* label = nullptr;
    Types::String const* title = nullptr;
    Types::String const* cancelButtonText = nullptr;
    bool isCanceled = false;
};

} // namespace Progress
