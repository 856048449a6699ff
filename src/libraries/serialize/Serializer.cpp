/*
 * Creates archive writers and manages what the shared logger remembers. Forget lists an object's
 * parts by a dry run and drops their ids, so that the next dump prints them in full.
 */
#include "serialize/Serializer.h"

#include "serialize/FormatterLog.h"
#include "serialize/Predeclarator.h"
#include "serialize/SerializerFake.h"

namespace Serialize {

ISerializer* ISerializer::MakeSerializer(IFormatter& formatter)
{
    return new Serializer<ISerializer>(formatter);
}

void Serializer<ILogger>::Forget(ISerializable const* object)
{
    if (!object)
        return;
    // A fresh resolver makes the walk enter objects the logger has already printed; with m_seen it
    // would skip them and list no parts.
    Resolver seen;
    Predeclarator table;
    SerializerFake<ILogger> dryRun(seen, table);
    dryRun.operator&(object);
    forgetWithParts(table, object->GetObjectId());
}

// Parts of parts too: otherwise a part nested two levels down would print as a tag.
void Serializer<ILogger>::forgetWithParts(Predeclarator const& table, ObjectId id)
{
    m_written.forget(id);
    m_seen.forget(id);
    if (Predeclare const* const entry = table.find(id)) {
        // Only parts held by value are followed; objects reached through pointers stay remembered.
        for (ObjectId const part : entry->refs)
            forgetWithParts(table, part);
    }
}

Serializer<ILogger>& GetLogger(std::ostream& stream)
{
    // Declared before the logger that uses it, so it is also destroyed after it.
    static FormatterLog formatter;
    static Serializer<ILogger> logger(formatter);
    // Redirects the one shared logger, including for callers that kept an earlier reference.
    formatter.setStream(&stream);
    return logger;
}

} // namespace Serialize
