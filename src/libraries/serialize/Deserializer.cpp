#include "serialize/Deserializer.h"

#include "serialize/Errors.h"
#include "serialize/IParser.h"
#include "serialize/SerializerFake.h"

#include "Zanvel/Util/ScopedFunctionCall.h"

#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>

namespace Serialize {

using Zanvel::Util::ScopedFunctionCall;

namespace {

std::string idText(ObjectId id)
{
    return std::to_string(id.value());
}

// The shape every archive of the writer has: each object declared once under an id of its
// own, and each part listed by exactly one holder. Anything else could bind one id to two
// objects and lose one of them.
void checkDeclarations(Predeclarator const& archived)
{
    std::set<ObjectId> declared;
    for (Predeclare const& entry : archived.predeclarations) {
        if (entry.oid.isNull())
            throw MalformedArchive("The archive predeclares a \"" + entry.typeName + "\" without an id");
        if (!declared.insert(entry.oid).second)
            throw MalformedArchive("The archive predeclares object " + idText(entry.oid) + " twice");
    }
    std::set<ObjectId> listedParts;
    for (Predeclare const& entry : archived.predeclarations) {
        for (ObjectId const part : entry.refs) {
            Predeclare const* const declaration = archived.find(part);
            if (!declaration)
                throw MalformedArchive("The archive lists object " + idText(part)
                                       + " as a part but does not predeclare it");
            if (declaration->poid.isNull())
                throw MalformedArchive("The archive lists object " + idText(part)
                                       + " as a part and as an object of its own");
            if (!listedParts.insert(part).second)
                throw MalformedArchive("The archive lists object " + idText(part) + " as a part twice");
        }
    }
}

} // namespace

IDeserializer* IDeserializer::MakeDeserializer(IParser& parser)
{
    return new Deserializer(parser);
}

Deserializer::Deserializer(IParser& parser) : m_parser(&parser)
{
}

IDeserializer& Deserializer::operator&(ISerializable& object)
{
    readBody(object, nextPart(object, true));
    return *this;
}

IDeserializer& Deserializer::readMovable(ISerializable& object)
{
    readBody(object, nextPart(object, false));
    return *this;
}

IDeserializer& Deserializer::operator&(ISerializable*& object)
{
    if (m_depth == 0)
        readGraph();
    ObjectRef ref;
    m_parser->read(ref);
    // Every object in the table was created by this reader as a non-const object.
    object = ref.oid.isNull() ? nullptr : const_cast<ISerializable*>(m_archive.find(ref.oid));
    return *this;
}

IDeserializer& Deserializer::operator&(ISerializable const*& object)
{
    ISerializable* read = nullptr;
    operator&(read);
    object = read;
    return *this;
}

IParser* Deserializer::parser() const
{
    return m_parser;
}

void Deserializer::readGraph()
{
    // A failed read must not leave ids bound to the objects it deletes.
    Resolver const archiveBefore = m_archive;
    try {
        readPredeclaredObjects();
    } catch (...) {
        m_archive = archiveBefore;
        throw;
    }
}

void Deserializer::readPredeclaredObjects()
{
    ScopedFunctionCall const topLevel([this] { m_depth = 1; }, [this] { m_depth = 0; }, true);
    Predeclarator archived;
    readBody(archived, nullptr);
    checkDeclarations(archived);
    ScopedFunctionCall const table([this, &archived] { m_archived = &archived; },
                                   [this] { m_archived = nullptr; m_bodies.clear(); }, true);

    // Owned here until every body has been read, so that a failure deletes them.
    std::vector<std::pair<Predeclare const*, std::unique_ptr<ISerializable>>> created;
    LocalResolver resolver(archived, m_archive);
    ObjectFactory const factory;
    for (Predeclare const& entry : archived.predeclarations) {
        if (!entry.poid.isNull())
            continue;
        std::unique_ptr<ISerializable> object(factory.CreateObject(entry.typeName.c_str()));
        created.emplace_back(&entry, std::move(object));
        resolver.Bind(entry.oid, *created.back().second);
    }
    for (auto const& [entry, object] : created)
        readBody(*object, entry);
    for (auto& entryAndObject : created)
        entryAndObject.second.release();
}

void Deserializer::readBody(ISerializable& object, Predeclare const* archived)
{
    ScopedFunctionCall const nested([this, archived] { ++m_depth; m_bodies.push_back({archived, 0}); },
                                    [this] { --m_depth; m_bodies.pop_back(); }, true);
    object.Deserialize(*this);
}

// The parts of a body are read in the order the writer listed them, so the n-th part read
// is the n-th part the archive lists for that body. This also binds the elements of
// containers, which did not exist when the objects were created.
Predeclare const* Deserializer::nextPart(ISerializable& part, bool bind)
{
    if (m_bodies.empty() || !m_bodies.back().archived)
        return nullptr;
    Body& holder = m_bodies.back();
    if (holder.nextPart >= holder.archived->refs.size())
        return nullptr;
    Predeclare const* const archived = m_archived->find(holder.archived->refs[holder.nextPart++]);
    if (archived->typeName != part.GetNameInArchive())
        return nullptr;
    if (bind)
        m_archive.add(archived->oid, &part);
    return archived;
}

Deserializer::LocalResolver::LocalResolver(Predeclarator const& archived, Resolver& archiveTable)
    : m_archived(archived), m_archiveTable(archiveTable)
{
}

void Deserializer::LocalResolver::Bind(ObjectId archivedId, ISerializable const& created)
{
    m_local.predeclarations.clear();
    SerializerFake<ISerializer> dryRun(m_seen, m_local);
    dryRun.operator&(&created);
    Resolve(archivedId, created.GetObjectId());
}

void Deserializer::LocalResolver::Resolve(ObjectId archivedId, ObjectId liveId)
{
    // Archived ids were checked against the table, and the dry run declared every live one.
    Predeclare const* const archived = m_archived.find(archivedId);
    Predeclare const& live = localEntry(liveId);
    if (archived->typeName != live.typeName)
        throw MalformedArchive("The archive declares object " + idText(archivedId) + " as a \""
                               + archived->typeName + "\" where the reader holds a \"" + live.typeName
                               + "\"");
    m_archiveTable.add(archivedId, m_seen.find(liveId));

    std::map<std::string, std::vector<ObjectId>> archivedParts;
    for (ObjectId const part : archived->refs)
        archivedParts[m_archived.find(part)->typeName].push_back(part);
    std::map<std::string, std::vector<ObjectId>> liveParts;
    for (ObjectId const part : live.refs)
        liveParts[localEntry(part).typeName].push_back(part);

    for (auto const& [typeName, liveIds] : liveParts) {
        std::vector<ObjectId> const& archivedIds = archivedParts[typeName];
        if (archivedIds.size() < liveIds.size())
            throw MalformedArchive("The archive lists fewer parts of type \"" + typeName + "\" for object "
                                   + idText(archivedId) + " than a fresh \"" + live.typeName + "\" holds");
        // More of them means that container elements share the type; which archived part is
        // which member shows only while the body is read.
        if (archivedIds.size() > liveIds.size())
            continue;
        for (std::size_t i = 0; i < liveIds.size(); ++i)
            Resolve(archivedIds[i], liveIds[i]);
    }
}

Predeclare const& Deserializer::LocalResolver::localEntry(ObjectId liveId) const
{
    Predeclare const* const entry = m_local.find(liveId);
    if (!entry)
        throw std::logic_error("A part of a fresh object is missing from its dry run");
    return *entry;
}

} // namespace Serialize
