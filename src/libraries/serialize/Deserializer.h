#pragma once

#include "serialize/IDeserializer.h"
#include "serialize/Predeclarator.h"
#include "serialize/Resolver.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Serialize {

// The archive reader. At the root it reads the predeclaration table, creates every
// predeclared object through the object factory, binds the archive's ids to the new
// objects and their parts, reads the bodies and finally the reference to the root.
// A root read that fails deletes the objects it created and throws.
class Deserializer final : public IDeserializer
{
public:
    class LocalResolver;

    explicit Deserializer(IParser& parser);

    IDeserializer& operator&(ISerializable& object) override;
    IDeserializer& readMovable(ISerializable& object) override;
    IDeserializer& operator&(ISerializable*& object) override;
    IDeserializer& operator&(ISerializable const*& object) override;
    IParser* parser() const override;

private:
    // A body being read, with the archive's entry for it when known.
    struct Body
    {
        Predeclare const* archived;
        std::size_t nextPart;
    };

    void readGraph();
    void readPredeclaredObjects();
    void readBody(ISerializable& object, Predeclare const* archived);
    // The archive's entry for the next part of the body being read, with its id bound to
    // `part` where `bind` says so.
    Predeclare const* nextPart(ISerializable& part, bool bind);

    std::int32_t m_depth = 0;
    IParser* m_parser;
    // Ids as they stand in the archive, mapped to the live objects that stand for them.
    Resolver m_archive;
    // The predeclaration table of the root being read, and the bodies open in it.
    Predeclarator const* m_archived = nullptr;
    std::vector<Body> m_bodies;
};

// Binds the archive's ids of one root read to live objects before any body is read: each
// created object, and each part it holds by value, recursively, matched in order among the
// parts of the same archive name. A fresh object holds only its member parts; the archive
// also lists the elements of its containers, which do not exist yet. Where those share a
// type with members, the parts of that type are left to the body read to bind.
class Deserializer::LocalResolver
{
public:
    LocalResolver(Predeclarator const& archived, Resolver& archiveTable);

    // Predeclares the fresh object in a dry run, then resolves the archived id against it.
    void Bind(ObjectId archivedId, ISerializable const& created);
    void Resolve(ObjectId archivedId, ObjectId liveId);

private:
    Predeclare const& localEntry(ObjectId liveId) const;

    Predeclarator const& m_archived;
    Resolver& m_archiveTable;
    Predeclarator m_local;
    Resolver m_seen;
};

} // namespace Serialize
