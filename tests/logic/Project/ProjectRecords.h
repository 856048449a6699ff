#pragma once

#include "serialize/FieldOperations.h"

#include "Types/Image.h"
#include "Types/String.h"

#include <deque>
#include <stdexcept>
#include <string>

namespace ProjectTest {

// The four archive operations of a test record, from its field list and archive name.
template <class Record>
class TestRecord : public Serialize::ISerializable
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

class Clip : public TestRecord<Clip>
{
public:
    static constexpr char const* archiveName = "ProjectTest::Clip";

    template <class Archive, class Self>
    static void InteractionWithArchive(Archive& archive, Self& self)
    {
        archive & Serialize::Name("number") & self.number
                & Serialize::Name("label") & self.label
                & Serialize::Name("title") & self.title
                & Serialize::Name("picture") & self.picture
                & Serialize::Name("thumbnail") & self.thumbnail
                & Serialize::Name("next") & self.next;
    }

    int number = 0;
    std::string label;
    Types::String const* title = nullptr;
    Types::Image const* picture = nullptr;
    Types::Image const* thumbnail = nullptr;
    Clip const* next = nullptr;
};

class Timeline : public TestRecord<Timeline>
{
public:
    static constexpr char const* archiveName = "ProjectTest::Timeline";

    template <class Archive, class Self>
    static void InteractionWithArchive(Archive& archive, Self& self)
    {
        archive & Serialize::Name("generation") & self.generation
                & Serialize::Name("cover") & self.cover
                & Serialize::Name("clips") & self.clips;
    }

    ~Timeline() override
    {
        for (Clip const* clip : clips)
            delete clip;
    }

    int generation = 0;
    Types::Image const* cover = nullptr;
    // Owned: a timeline read back deletes its clips.
    std::deque<Clip const*> clips;
};

// A record whose writing fails halfway, as a record with an unwritable field would.
class Faulty : public TestRecord<Faulty>
{
public:
    static constexpr char const* archiveName = "ProjectTest::Faulty";

    template <class Archive, class Self>
    static void InteractionWithArchive(Archive& archive, Self& self)
    {
        archive & Serialize::Name("before") & self.before;
        if constexpr (std::is_base_of_v<Serialize::ISerializer, Archive>)
            throw std::runtime_error("this record can not be written");
    }

    int before = 1;
};

} // namespace ProjectTest
