#pragma once

#include "serialize/FieldOperations.h"
#include "serialize/Predeclare.h"

#include <deque>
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

    // The first entry that declares the object, or null.
    Predeclare* find(ObjectId oid);
    Predeclare const* find(ObjectId oid) const;

    std::deque<Predeclare> predeclarations;

private:
    static Registrator s_registrator;
};

} // namespace Serialize
