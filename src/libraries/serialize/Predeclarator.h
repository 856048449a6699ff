#pragma once

#include "serialize/FieldOperations.h"
#include "serialize/Predeclare.h"

#include <cstddef>
#include <deque>
#include <map>
#include <string>

namespace Serialize {

// The predeclaration table: every object of an archive, in the order of the graph walk.
class Predeclarator : public ISerializable
{
public:
    struct Creator : BaseCreator
    {
        ISerializable* CreateObject() const override;
    };

    std::string GetNameInArchive() const override;
    void Serialize(ISerializer& serializer) const override;
    void Deserialize(IDeserializer& deserializer) override;
    void Logging(ILogger& logger) const override;

    template <class Archive, class Self>
    static void InteractionWithArchive(Archive& archive, Self& self)
    {
        archive & Name("predeclarations") & self.predeclarations;
    }

    // The first entry that declares the object, or null. Entries are only ever appended to a
    // complete table, or the table is emptied and filled anew; the look-up index follows.
    Predeclare* find(ObjectId oid);
    Predeclare const* find(ObjectId oid) const;

    std::deque<Predeclare> predeclarations;

private:
    // Indexes the entries appended since the last look-up; starts over when the table no
    // longer holds what the index saw.
    void updateIndex(bool startOver);
    Predeclare* indexedEntry(ObjectId oid);

    static Registrator s_registrator;

    std::map<ObjectId, std::size_t> m_index;
    std::size_t m_indexed = 0;
};

} // namespace Serialize
