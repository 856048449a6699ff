#pragma once

namespace Serialize {

class IParser;
class ISerializable;

// The reading side of an archive, handed to ISerializable::Deserialize.
class IDeserializer
{
public:
    virtual ~IDeserializer() = default;

    // Reads the body of an object held by value into it.
    virtual IDeserializer& operator&(ISerializable& object) = 0;
    // Reads the body of a record held by value in a container that moves its elements. Its
    // place does not last, so nothing in the archive may refer to it: its id is left unbound,
    // and a reference to it reads as null. The record must not hold records by value itself.
    virtual IDeserializer& readMovable(ISerializable& object) = 0;
    // Reads a reference; at the root, first reads and creates the whole graph.
    virtual IDeserializer& operator&(ISerializable*& object) = 0;
    virtual IDeserializer& operator&(ISerializable const*& object) = 0;
    virtual IParser* parser() const = 0;

    // A new graph reader over the parser, owned by the caller; the parser must outlive it.
    static IDeserializer* MakeDeserializer(IParser& parser);
};

} // namespace Serialize
