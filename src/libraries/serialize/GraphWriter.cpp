/*
 * Turns an object graph into formatter writes, for the archive writer and the logger alike. A call
 * at depth 0 first has writePredeclaredBodies write the bodies of new objects, then goes on to
 * write the reference to the root. m_depth and m_insideBody decide whether an object becomes a
 * body or a reference, and m_written keeps a body from being repeated.
 */
#include "serialize/GraphWriter.h"

#include "serialize/IFormatter.h"
#include "serialize/Predeclarator.h"
#include "serialize/SerializerFake.h"

#include "Zanvel/Util/ScopedFunctionCall.h"

#include <type_traits>

namespace Serialize {
namespace Details {

using Zanvel::Util::ScopedFunctionCall;

template <class Archive>
GraphWriter<Archive>::GraphWriter(IFormatter& formatter) : m_formatter(&formatter)
{
}

template <class Archive>
Archive& GraphWriter<Archive>::operator&(ISerializable const& object)
{
    // Clearing the flag makes an object given by value at the root behave like one given
    // by pointer, and inside a body it writes the object as a nested body.
    bool const insideBody = m_insideBody;
    ScopedFunctionCall const restore([this] { m_insideBody = false; },
                                     [this, insideBody] { m_insideBody = insideBody; }, true);
    return operator&(&object);
}

template <class Archive>
Archive& GraphWriter<Archive>::operator&(ISerializable const* object)
{
    // The bodies written from here run at depth 1 or more, so they do not start another dry run.
    if (m_depth == 0)
        writePredeclaredBodies(object);
    if (object && !m_written.find(object->GetObjectId()) && !m_insideBody) {
        // Recorded before the body is written, so that reaching the object again from within its
        // own body yields a reference instead of endless recursion.
        m_written.add(object->GetObjectId(), object);
        bool const insideBody = m_insideBody;
        ScopedFunctionCall const body([this] { ++m_depth; m_insideBody = true; },
                                      [this, insideBody] { --m_depth; m_insideBody = insideBody; }, true);
        writeBodyOf(*this, *object);
        return *this;
    }
    m_formatter->write(ObjectRef(object ? object->GetObjectId() : ObjectId()));
    return *this;
}

template <class Archive>
IFormatter* GraphWriter<Archive>::formatter() const
{
    return m_formatter;
}

template <class Archive>
void GraphWriter<Archive>::writePredeclaredBodies(ISerializable const* root)
{
    Predeclarator table;
    SerializerFake<Archive> dryRun(m_seen, table);
    dryRun.operator&(root);

    ScopedFunctionCall const topLevel([this] { m_depth = 1; }, [this] { m_depth = 0; }, true);
    if constexpr (std::is_same_v<Archive, ISerializer>) {
        operator&(static_cast<ISerializable const&>(table));
        // The table is a local object; its entry in m_written would outlive it.
        m_written.forget(table.GetObjectId());
    }
    for (Predeclare const& entry : table.predeclarations) {
        // This is the id of the table's own record, not entry.oid, the object it declares. The
        // record goes away with the table as well.
        m_written.forget(entry.GetObjectId());
        // An entry with a parent id is held by value, and its body is written inside the parent's.
        if (entry.poid.isNull()) {
            ScopedFunctionCall const nested([this] { ++m_depth; }, [this] { --m_depth; }, true);
            operator&(m_seen.find(entry.oid));
        }
    }
}

// The member templates are defined only in this unit, so another archive type needs its own
// instantiation here.
template class GraphWriter<ISerializer>;
template class GraphWriter<ILogger>;

} // namespace Details
} // namespace Serialize
