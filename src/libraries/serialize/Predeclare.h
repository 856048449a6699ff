#pragma once

#include "serialize/FieldOperations.h"

#include <deque>
#include <string>

namespace Serialize {

// One entry of an archive's predeclaration table: an object the archive holds.
class Predeclare : public ISerializable
{
public:
    struct Creator : BaseCreator
    {
        ISerializable* CreateObject() const override;
    };

    Predeclare() = default;
    Predeclare(std::string typeName, ObjectId oid);

    std::string GetNameInArchive() const override;
    void Serialize(ISerializer& serializer) const override;
    void Deserialize(IDeserializer& deserializer) override;
    void Logging(ILogger& logger) const override;

    template <class Archive, class Self>
    static void InteractionWithArchive(Archive& archive, Self& self)
    {
        archive & Name("typeName") & self.typeName
                & Name("oid") & self.oid
                & Name("poid") & self.poid
                & Name("refs") & self.refs;
    }

    // The declared object's archive name and id.
    std::string typeName;
    ObjectId oid;
    // The object that holds the declared one by value; null when only pointers reach it.
    ObjectId poid;
    // The objects the declared one holds by value, in the order its field list visits them.
    std::deque<ObjectId> refs;

private:
    static Registrator s_registrator;
};

} // namespace Serialize
