/*
 * Keeps an archive's predeclaration table and answers look-ups by object id through an index of
 * positions. The index is private and not archived: each look-up first brings it up to date with
 * the public deque, which callers fill directly.
 */
#include "serialize/Predeclarator.h"

namespace Serialize {

namespace {
char const* const g_predeclaratorName = "Predeclarator";
}

Registrator Predeclarator::s_registrator(g_predeclaratorName, new Predeclarator::Creator);

ISerializable* Predeclarator::Creator::CreateObject() const
{
    return new Predeclarator;
}

std::string Predeclarator::GetNameInArchive() const
{
    return g_predeclaratorName;
}

void Predeclarator::Serialize(ISerializer& serializer) const
{
    writeBody(serializer, *this, g_predeclaratorName);
}

void Predeclarator::Deserialize(IDeserializer& deserializer)
{
    readBody(deserializer, *this, g_predeclaratorName);
}

void Predeclarator::Logging(ILogger& logger) const
{
    logBody(logger, *this, g_predeclaratorName);
}

Predeclare* Predeclarator::find(ObjectId oid)
{
    // A table shorter than the indexed part was emptied, so the old positions no longer hold.
    updateIndex(m_indexed > predeclarations.size());
    if (Predeclare* const entry = indexedEntry(oid))
        return entry;
    // A table refilled to the old length or beyond passes the size test with stale positions, so a
    // miss is trusted only after a full rebuild.
    updateIndex(true);
    return indexedEntry(oid);
}

void Predeclarator::updateIndex(bool startOver)
{
    if (startOver) {
        m_index.clear();
        m_indexed = 0;
    }
    // emplace keeps an existing key, so for a duplicate id the first position stays.
    for (; m_indexed < predeclarations.size(); ++m_indexed)
        m_index.emplace(predeclarations[m_indexed].oid, m_indexed);
}

Predeclare* Predeclarator::indexedEntry(ObjectId oid)
{
    auto const found = m_index.find(oid);
    // The position is in range because updateIndex ran first; the id comparison catches positions
    // left from an earlier filling.
    if (found == m_index.end() || predeclarations[found->second].oid != oid)
        return nullptr;
    return &predeclarations[found->second];
}

Predeclare const* Predeclarator::find(ObjectId oid) const
{
    // Even a look-up in a const table may update the index members.
    return const_cast<Predeclarator*>(this)->find(oid);
}

} // namespace Serialize
