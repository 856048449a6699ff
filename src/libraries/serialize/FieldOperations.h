#pragma once

// How a record takes part in archives. One static member template lists the fields once;
// writing, reading and logging all run it, so the three always agree on names and order.
//
//   class Sample : public virtual Serialize::ISerializable
//   {
//   public:
//       SERIALIZE_CREATABLE_RECORD(Sample);   // serialize/Record.h: Creator, s_registrator and
//                                             // the four archive operations
//       template <class Archive, class Self>
//       static void InteractionWithArchive(Archive& archive, Self& self)
//       {
//           archive & Serialize::Name("total") & self.total
//                   & Serialize::Name("ratio") & self.ratio
//                   & Serialize::Name("title") & self.title;
//       }
//
//       int total = 0;
//       double ratio = 0.0;
//       Types::String const* title = nullptr;
//   };
//
//   // Sample.cpp
//   SERIALIZE_DEFINE_CREATABLE_RECORD(Sample, "Sample")
//
// Self is `Sample const` when writing or logging and `Sample` when reading. Field kinds:
// bool, int, unsigned int, long long, unsigned long long, double, std::string,
// Types::String const*, Types::Image const*, enumerations (as int), Serialize::ObjectId,
// pointers to records (read back with dynamic_cast; another type throws std::bad_cast),
// records held by value (nested bodies), std::deque, std::set and std::map of any of these,
// nested too (records by value only in deques and as map values, where they are read in
// place). Only the logger takes other raw pointers. A base part is one more step:
//       archive & Serialize::ISerializable::BaseSerializer<Base>(self)
// which writes the name "BaseOfObject" and the base's body, running Base's own
// InteractionWithArchive; the base must give its own GetNameInArchive. A list that differs
// for the log branches on `if constexpr (std::is_same_v<Archive, Serialize::ILogger>)`.

#include "serialize/Errors.h"
#include "serialize/IDeserializer.h"
#include "serialize/IFormatter.h"
#include "serialize/ILogger.h"
#include "serialize/IParser.h"
#include "serialize/ISerializable.h"
#include "serialize/ISerializer.h"
#include "serialize/Marks.h"

#include <cstdint>
#include <deque>
#include <limits>
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <type_traits>

namespace Types {
class String;
class Image;
} // namespace Types

namespace Serialize {

namespace Details {

template <class T>
struct AlwaysFalse : std::false_type {};

// The kinds that go to the formatter or parser in one call.
template <class T>
constexpr bool isScalar = std::is_same_v<T, bool> || std::is_same_v<T, int>
    || std::is_same_v<T, unsigned int> || std::is_same_v<T, long long>
    || std::is_same_v<T, unsigned long long> || std::is_same_v<T, double>
    || std::is_same_v<T, std::string> || std::is_same_v<T, Types::String const*>
    || std::is_same_v<T, Types::Image const*>;

template <class T>
constexpr bool isRecord = std::is_base_of_v<ISerializable, T>;

template <class T>
constexpr bool isRecordPointer
    = std::is_pointer_v<T> && isRecord<std::remove_cv_t<std::remove_pointer_t<T>>>;

template <class A>
constexpr bool isLogger = std::is_base_of_v<ILogger, A>;

template <class A>
constexpr bool isOutputArchive = std::is_base_of_v<ISerializer, A> || isLogger<A>;

// The return type of the writing and logging operations.
template <class A>
using OutputArchive = std::enable_if_t<isOutputArchive<A>, A&>;

inline std::int32_t itemCount(std::size_t size)
{
    if (size > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max()))
        throw std::length_error("A container is too large for an archive");
    return static_cast<std::int32_t>(size);
}

template <class A, class Container>
void writeSequence(A& archive, Container const& items);
template <class A, class Map>
void writeMap(A& archive, Map const& items);
template <class ReadItem>
void readItems(IDeserializer& archive, ReadItem readItem);
template <class T>
void readReference(IDeserializer& archive, T*& pointer);

} // namespace Details

// A base part of an object: the name "BaseOfObject", then a body named by the base's
// archive name with the object's own id, holding the base's field list.
template <class Base>
class ISerializable::BaseSerializer
{
public:
    explicit BaseSerializer(Base const& part) : m_part(part), m_readablePart(nullptr) {}
    explicit BaseSerializer(Base& part) : m_part(part), m_readablePart(&part) {}

    template <class Archive>
    void write(Archive& archive) const
    {
        IFormatter& formatter = *archive.formatter();
        formatter.write(Name("BaseOfObject"));
        std::string const typeName = m_part.Base::GetNameInArchive();
        BodyStart const start(typeName.c_str(), &m_part.GetObjectId());
        formatter.write(start);
        Base::InteractionWithArchive(archive, m_part);
        formatter.write(BodyEnd(&start));
    }

    void read(IDeserializer& archive) const
    {
        if (!m_readablePart)
            throw std::logic_error("A base part of a const object cannot be read");
        IParser& parser = *archive.parser();
        parser.read(Name("BaseOfObject"));
        std::string const typeName = m_part.Base::GetNameInArchive();
        BodyStart const start(typeName.c_str(), &m_part.GetObjectId());
        parser.read(start);
        Base::InteractionWithArchive(archive, *m_readablePart);
        parser.read(BodyEnd(&start));
    }

private:
    Base const& m_part;
    Base* m_readablePart;
};

// Writing and logging.

template <class A>
Details::OutputArchive<A> operator&(A& archive, Name const& name)
{
    archive.formatter()->write(name);
    return archive;
}

template <class A, class T>
Details::OutputArchive<A> operator&(A& archive, T const& value)
{
    IFormatter& formatter = *archive.formatter();
    if constexpr (Details::isScalar<T>) {
        formatter.write(value);
    } else if constexpr (std::is_same_v<T, Types::String*> || std::is_same_v<T, Types::Image*>) {
        formatter.write(static_cast<std::remove_pointer_t<T> const*>(value));
    } else if constexpr (std::is_same_v<T, ObjectId>) {
        formatter.write(ObjectRef(value));
    } else if constexpr (std::is_enum_v<T>) {
        int const number = static_cast<int>(value);
        formatter.write(number);
    } else if constexpr (Details::isRecord<T>) {
        archive.operator&(static_cast<ISerializable const&>(value));
    } else if constexpr (Details::isRecordPointer<T>) {
        archive.operator&(static_cast<ISerializable const*>(value));
    } else if constexpr (Details::isLogger<A> && std::is_pointer_v<T>) {
        formatter.write(static_cast<void const*>(value));
    } else {
        static_assert(Details::AlwaysFalse<T>::value, "This field type cannot be archived");
    }
    return archive;
}

template <class A, class T, class Allocator>
Details::OutputArchive<A> operator&(A& archive, std::deque<T, Allocator> const& items)
{
    Details::writeSequence(archive, items);
    return archive;
}

template <class A, class T, class Compare, class Allocator>
Details::OutputArchive<A> operator&(A& archive, std::set<T, Compare, Allocator> const& items)
{
    Details::writeSequence(archive, items);
    return archive;
}

template <class A, class K, class V, class Compare, class Allocator>
Details::OutputArchive<A> operator&(A& archive, std::map<K, V, Compare, Allocator> const& items)
{
    Details::writeMap(archive, items);
    return archive;
}

template <class A, class Base>
Details::OutputArchive<A> operator&(A& archive, ISerializable::BaseSerializer<Base> const& part)
{
    part.write(archive);
    return archive;
}

// Writes an object held by value as a nested body, as `archive & object` does.
template <class A>
Details::OutputArchive<A> ProcessObjectBody(A& archive, ISerializable const& object)
{
    archive.operator&(object);
    return archive;
}

// Reading.

inline IDeserializer& operator&(IDeserializer& archive, Name const& name)
{
    archive.parser()->read(name);
    return archive;
}

template <class T>
IDeserializer& operator&(IDeserializer& archive, T& value)
{
    static_assert(!std::is_const_v<T>, "Fields are read into a non-const record");
    IParser& parser = *archive.parser();
    if constexpr (Details::isScalar<T>) {
        parser.read(value);
    } else if constexpr (std::is_same_v<T, ObjectId>) {
        ObjectRef ref(value);
        parser.read(ref);
        value = ref.oid;
    } else if constexpr (std::is_enum_v<T>) {
        int number = static_cast<int>(value);
        parser.read(number);
        value = static_cast<T>(number);
    } else if constexpr (Details::isRecord<T>) {
        archive.operator&(static_cast<ISerializable&>(value));
    } else if constexpr (Details::isRecordPointer<T>) {
        Details::readReference(archive, value);
    } else {
        static_assert(Details::AlwaysFalse<T>::value, "This field type cannot be archived");
    }
    return archive;
}

template <class T, class Allocator>
IDeserializer& operator&(IDeserializer& archive, std::deque<T, Allocator>& items)
{
    Details::readItems(archive, [&items](IDeserializer& itemArchive) {
        items.emplace_back();
        itemArchive & Name("Data") & items.back();
    });
    return archive;
}

template <class T, class Compare, class Allocator>
IDeserializer& operator&(IDeserializer& archive, std::set<T, Compare, Allocator>& items)
{
    static_assert(!Details::isRecord<T>, "Records held by value are read in place: keep them in a deque");
    Details::readItems(archive, [&items](IDeserializer& itemArchive) {
        T item{};
        itemArchive & Name("Data") & item;
        items.insert(std::move(item));
    });
    return archive;
}

template <class K, class V, class Compare, class Allocator>
IDeserializer& operator&(IDeserializer& archive, std::map<K, V, Compare, Allocator>& items)
{
    static_assert(!Details::isRecord<K>, "Records held by value are read in place: not as map keys");
    Details::readItems(archive, [&items](IDeserializer& itemArchive) {
        K key{};
        itemArchive & Name("Key") & key;
        // A key listed twice keeps the value read last.
        V& value = items[key];
        value = V{};
        itemArchive & Name("Value") & value;
    });
    return archive;
}

template <class Base>
IDeserializer& operator&(IDeserializer& archive, ISerializable::BaseSerializer<Base> const& part)
{
    part.read(archive);
    return archive;
}

// The body operations of a record: each frames the record's field list with a body start
// and end of its archive name and id.

template <class Record>
void writeBody(ISerializer& serializer, Record const& self, char const* archiveName)
{
    IFormatter& formatter = *serializer.formatter();
    BodyStart const start(archiveName, &self.GetObjectId());
    formatter.write(start);
    Record::InteractionWithArchive(serializer, self);
    formatter.write(BodyEnd(&start));
}

template <class Record>
void readBody(IDeserializer& deserializer, Record& self, char const* archiveName)
{
    IParser& parser = *deserializer.parser();
    BodyStart const start(archiveName, &self.GetObjectId());
    parser.read(start);
    Record::InteractionWithArchive(deserializer, self);
    parser.read(BodyEnd(&start));
}

template <class Record>
void logBody(ILogger& logger, Record const& self, char const* archiveName)
{
    IFormatter& formatter = *logger.formatter();
    BodyStart const start(archiveName, &self.GetObjectId());
    formatter.write(start);
    Record::InteractionWithArchive(logger, self);
    formatter.write(BodyEnd(&start));
}

namespace Details {

template <class A, class Container>
void writeSequence(A& archive, Container const& items)
{
    IFormatter& formatter = *archive.formatter();
    ArrayStart const start(itemCount(items.size()));
    formatter.write(start);
    std::uint32_t index = 0;
    for (auto const& item : items) {
        ItemStart const itemStart(++index);
        formatter.write(itemStart);
        archive & Name("Data") & item;
        formatter.write(ItemEnd(&itemStart));
    }
    formatter.write(ArrayEnd(&start));
}

template <class A, class Map>
void writeMap(A& archive, Map const& items)
{
    IFormatter& formatter = *archive.formatter();
    ArrayStart const start(itemCount(items.size()));
    formatter.write(start);
    std::uint32_t index = 0;
    for (auto const& [key, value] : items) {
        ItemStart const itemStart(++index);
        formatter.write(itemStart);
        archive & Name("Key") & key & Name("Value") & value;
        formatter.write(ItemEnd(&itemStart));
    }
    formatter.write(ArrayEnd(&start));
}

// Reads item after item as the archive lists them; the count is outside input, so
// nothing is allocated from it up front.
template <class ReadItem>
void readItems(IDeserializer& archive, ReadItem readItem)
{
    IParser& parser = *archive.parser();
    ArrayStart start;
    parser.read(start);
    if (start.count < 0)
        throw MalformedArchive("An array of the archive claims " + std::to_string(start.count) + " items");
    auto const count = static_cast<std::uint32_t>(start.count);
    for (std::uint32_t index = 1; index <= count; ++index) {
        ItemStart const itemStart(index);
        parser.read(itemStart);
        readItem(archive);
        parser.read(ItemEnd(&itemStart));
    }
    parser.read(ArrayEnd(&start));
}

template <class T>
void readReference(IDeserializer& archive, T*& pointer)
{
    ISerializable* object = nullptr;
    archive.operator&(object);
    if (!object) {
        pointer = nullptr;
        return;
    }
    T* const typed = dynamic_cast<T*>(object);
    if (!typed)
        throw BadReference("A reference of the archive names a \"" + object->GetNameInArchive()
                           + "\" where the field holds another type");
    pointer = typed;
}

} // namespace Details

} // namespace Serialize
