/*
 * Walks an object graph through the ordinary body operations and records it in a table instead of
 * writing it. Pointers and by-value parts both gain entries on first sight, but only by-value
 * parts are linked to their holder. If A holds B and B holds C by value, the entries are A, B, C,
 * with B in A's refs and C in B's.
 */
#include "serialize/SerializerFake.h"

#include "serialize/Predeclarator.h"
#include "serialize/Resolver.h"

#include "Zanvel/Util/ScopedFunctionCall.h"

#include <stdexcept>

namespace Serialize {

template <class Archive>
SerializerFake<Archive>::SerializerFake(Resolver& seen, Predeclarator& table) : m_seen(seen), m_table(table)
{
}

template <class Archive>
Archive& SerializerFake<Archive>::operator&(ISerializable const& object)
{
    // No current entry means that no body is being walked, so a part would have no holder to be
    // linked to.
    if (!m_current)
        throw std::logic_error("Root object must be stored by pointer");
    Predeclare const& holder = *m_current;
    operator&(&object);
    // The part may have been listed earlier through a pointer; its holder is then filled in now. A
    // part seen before this table was started has no entry here, yet its id still goes into refs.
    if (Predeclare* const part = m_table.find(object.GetObjectId()))
        part->poid = holder.oid;
    m_current->refs.push_back(object.GetObjectId());
    return *this;
}

template <class Archive>
Archive& SerializerFake<Archive>::operator&(ISerializable const* object)
{
    if (!object || m_seen.find(object->GetObjectId()))
        return *this;
    // Marked before the body is walked, so a cycle of pointers ends at the second visit.
    m_seen.add(object->GetObjectId(), object);
    // Entries of a deque keep their address while others are appended.
    m_table.predeclarations.emplace_back(object->GetNameInArchive(), object->GetObjectId());
    // The previous entry is put back after the body, so that later fields of the holder are again
    // recorded under the holder.
    Predeclare* const previous = m_current;
    Zanvel::Util::ScopedFunctionCall const current([this] { m_current = &m_table.predeclarations.back(); },
                                                   [this, previous] { m_current = previous; }, true);
    Details::writeBodyOf(*this, *object);
    return *this;
}

template <class Archive>
IFormatter* SerializerFake<Archive>::formatter() const
{
    return &m_formatter;
}

// The member definitions are visible only here, and the header declares both instances extern, so
// a further archive type needs its own line.
template class SerializerFake<ISerializer>;
template class SerializerFake<ILogger>;

} // namespace Serialize
