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
    // Reads a reference; at the root, first reads and creates the whole graph.
    virtual IDeserializer& operator&(ISerializable*& object) = 0;
    virtual IDeserializer& operator&(ISerializable const*& object) = 0;
    virtual IParser* parser() const = 0;

    // A new graph reader over the parser, owned by the caller; the parser must outlive it.
    static IDeserializer* MakeDeserializer(IParser& parser);
};

} // namespace Serialize
