#pragma once

#include "Zanvel/Core/IDataInput.h"
#include "Zanvel/Core/IDataOutput.h"
#include "Zanvel/Core/Property.h"

namespace Zanvel {
namespace Core {

// Writes a property tree as JSON text and reads it back. Each property is an object with its
// "name", "array": true for an array property, its "value" (a string, an integer or a boolean)
// when it holds one, and its "children" when it has any.
//
// Both operations return false on failure, or throw Zanvel::Exception when `throwOnError` is set.
// A failed read leaves the property as it was.
class PropertySerializer
{
public:
    // Trees nested deeper than this, and inputs longer than the byte limit, are refused.
    static constexpr int MAX_DEPTH = 64;
    static constexpr std::size_t MAX_INPUT_BYTES = 64 * 1024 * 1024;

    static bool Serialize(Property const& property, IDataOutput& output, bool throwOnError);
    static bool Deserialize(Property& property, IDataInput& input, bool throwOnError);
};

} // namespace Core
} // namespace Zanvel
