/*
 * Defines small records with which the project tests exercise writing and reading. Each lists its
 * fields once in a template over the archive and the record type, so one list serves const and
 * mutable records. The pointers between records are references without ownership, except that a
 * timeline deletes its clips.
 */
#pragma once

#include "serialize/FieldOperations.h"

#include "Types/Image.h"
#include "Types/String.h"

#include "TestRecord.h"

#include <deque>
#include <stdexcept>
#include <string>

namespace ProjectTest {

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
    // Null stands for an absent text or picture; the clip deletes neither, so several clips may
    // share one.
    Types::String const* title = nullptr;
    Types::Image const* picture = nullptr;
    Types::Image const* thumbnail = nullptr;
    // Not owned, and two clips may point to each other.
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

    // The cover stays alone, so a test can point it to a local object.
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
        // Decided at compile time: only a writing archive throws, after it has already taken the
        // first field.
        if constexpr (std::is_base_of_v<Serialize::ISerializer, Archive>)
            throw std::runtime_error("this record can not be written");
    }

    int before = 1;
};

} // namespace ProjectTest
