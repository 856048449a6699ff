#pragma once

namespace Serialize {

class IFormatter;
class ISerializable;

// The writing side of an archive, handed to ISerializable::Serialize.
class ISerializer
{
public:
    virtual ~ISerializer() = default;

    // Writes an object held by value (a nested body).
    virtual ISerializer& operator&(ISerializable const& object) = 0;
    // Writes an object reached through a pointer; at the root, writes the whole graph.
    virtual ISerializer& operator&(ISerializable const* object) = 0;
    virtual IFormatter* formatter() const = 0;

    // A new graph writer over the formatter, owned by the caller; the formatter must
    // outlive it.
    static ISerializer* MakeSerializer(IFormatter& formatter);
};

} // namespace Serialize
