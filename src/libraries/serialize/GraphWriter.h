#pragma once

#include "serialize/ILogger.h"
#include "serialize/ISerializer.h"
#include "serialize/Resolver.h"

#include <cstdint>

namespace Serialize {

class IFormatter;
class ISerializable;

namespace Details {

// The graph walk shared by the archive writer and the logger. At the root it predeclares
// every newly reachable object through a dry run, then writes the body of each predeclared
// object that nothing holds by value, then a reference to the root. Inside bodies every
// pointer is a reference and every object held by value a nested body.
template <class Archive>
class GraphWriter : public Archive
{
public:
    explicit GraphWriter(IFormatter& formatter);

    Archive& operator&(ISerializable const& object) override;
    Archive& operator&(ISerializable const* object) override;
    IFormatter* formatter() const override;

protected:
    // Objects whose body has been written, and objects a dry run has predeclared.
    Resolver m_written;
    Resolver m_seen;

private:
    void writePredeclaredBodies(ISerializable const* root);

    std::int32_t m_depth = 0;
    bool m_insideBody = false;
    IFormatter* m_formatter;
};

extern template class GraphWriter<ISerializer>;
extern template class GraphWriter<ILogger>;

} // namespace Details

} // namespace Serialize
