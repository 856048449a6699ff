#pragma once

#include <iosfwd>

namespace Serialize {

class IFormatter;
class ISerializable;

// The logging side of an archive, handed to ISerializable::Logging. Same shape as
// ISerializer; the output is the one-line text of a log dump.
class ILogger
{
public:
    virtual ~ILogger() = default;

    virtual ILogger& operator&(ISerializable const& object) = 0;
    virtual ILogger& operator&(ISerializable const* object) = 0;
    virtual IFormatter* formatter() const = 0;

    // Prints the object in full, even when it was printed before.
    static void fullDump(std::ostream& stream, ISerializable const* object);
    // Prints the object in full the first time, afterwards only its tag.
    static void hashDump(std::ostream& stream, ISerializable const* object);
    // Prints " ?" and the tag of a pointer that is not an archived object.
    static void hashDump(std::ostream& stream, void const* pointer);
};

} // namespace Serialize
