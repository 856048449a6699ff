#pragma once

#include "serialize/GraphWriter.h"

#include <iosfwd>

namespace Serialize {

class Predeclarator;

template <class Archive>
class Serializer;

// The archive writer.
template <>
class Serializer<ISerializer> final : public Details::GraphWriter<ISerializer>
{
public:
    using GraphWriter::GraphWriter;
};

// The logger: remembers for its whole life which objects it has printed, so later dumps of
// them print only their tag.
template <>
class Serializer<ILogger> final : public Details::GraphWriter<ILogger>
{
public:
    using GraphWriter::GraphWriter;

    // Treats the object and every part it holds by value as never printed.
    void Forget(ISerializable const* object);

private:
    void forgetWithParts(Predeclarator const& table, ObjectId id);
};

// The process-wide logger, from now on writing to the stream.
Serializer<ILogger>& GetLogger(std::ostream& stream);

} // namespace Serialize
