#pragma once

#include "serialize/ObjectId.h"

#include <cstdint>

namespace Serialize {

// The structural marks that the writer hands to an IFormatter and the reader to an IParser.

// The name of the field whose value follows (UTF-8).
struct Name
{
    explicit Name(char const* text) : text(text) {}
    char const* text;
};

// Opens the body of an object of the given archive name.
struct BodyStart
{
    BodyStart(char const* typeName, ObjectId const* oid) : typeName(typeName), oid(oid) {}
    char const* typeName;
    ObjectId const* oid;
};

struct BodyEnd
{
    explicit BodyEnd(BodyStart const* start) : start(start) {}
    BodyStart const* start;
};

// A reference to an object by id; a null id is a null reference.
struct ObjectRef
{
    explicit ObjectRef(ObjectId oid = ObjectId()) : oid(oid) {}
    ObjectId oid;
};

struct ArrayStart
{
    explicit ArrayStart(std::int32_t count = 0) : count(count) {}
    std::int32_t count;
};

struct ArrayEnd
{
    explicit ArrayEnd(ArrayStart const* start) : start(start) {}
    ArrayStart const* start;
};

// One array item; items are numbered from 1.
struct ItemStart
{
    explicit ItemStart(std::uint32_t index) : index(index) {}
    std::uint32_t index;
};

struct ItemEnd
{
    explicit ItemEnd(ItemStart const* start) : start(start) {}
    ItemStart const* start;
};

} // namespace Serialize
