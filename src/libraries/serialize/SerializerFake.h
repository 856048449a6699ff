#pragma once

#include "serialize/FormatterFake.h"
#include "serialize/ILogger.h"
#include "serialize/ISerializable.h"
#include "serialize/ISerializer.h"

namespace Serialize {

class Predeclare;
class Predeclarator;
class Resolver;

namespace Details {

// The body operation that a writer or logger runs for an object.
inline void writeBodyOf(ISerializer& serializer, ISerializable const& object)
{
    object.Serialize(serializer);
}

inline void writeBodyOf(ILogger& logger, ISerializable const& object)
{
    object.Logging(logger);
}

} // namespace Details

// The dry run of a writer or logger: walks the field lists without output and lists every
// object not seen before in a predeclaration table, with the parts each one holds by value.
template <class Archive>
class SerializerFake final : public Archive
{
public:
    SerializerFake(Resolver& seen, Predeclarator& table);

    Archive& operator&(ISerializable const& object) override;
    Archive& operator&(ISerializable const* object) override;
    IFormatter* formatter() const override;

private:
    Resolver& m_seen;
    Predeclarator& m_table;
    mutable FormatterFake m_formatter;
    Predeclare* m_current = nullptr;
};

extern template class SerializerFake<ISerializer>;
extern template class SerializerFake<ILogger>;

} // namespace Serialize
