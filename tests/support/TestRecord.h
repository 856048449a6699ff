#pragma once

#include "serialize/FieldOperations.h"

#include <string>

// The four archive operations of a test record, from the record's field list
// (InteractionWithArchive) and its archive name (a static `archiveName`).
template <class Record>
class TestRecord : public virtual Serialize::ISerializable
{
public:
    struct Creator : Serialize::BaseCreator
    {
        Serialize::ISerializable* CreateObject() const override { return new Record; }
    };
    std::string GetNameInArchive() const override { return Record::archiveName; }
    void Serialize(Serialize::ISerializer& s) const override { Serialize::writeBody(s, record(), Record::archiveName); }
    void Deserialize(Serialize::IDeserializer& d) override
    {
        Serialize::readBody(d, static_cast<Record&>(*this), Record::archiveName);
    }
    void Logging(Serialize::ILogger& l) const override { Serialize::logBody(l, record(), Record::archiveName); }

private:
    Record const& record() const { return static_cast<Record const&>(*this); }
};
