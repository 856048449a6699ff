#pragma once

// The four archive operations of a record are the same for every record type: each wraps the
// type's field list between a body start and a body end. These macros write them once.
//
//   class Rect : public Serialize::ISerializable
//   {
//   public:
//       SERIALIZE_CREATABLE_RECORD(Rect);     // Creator, s_registrator and the four operations
//       template <class Archive, class Self>
//       static void InteractionWithArchive(Archive& archive, Self& self) { ... }
//   };
//
//   // Rect.cpp
//   SERIALIZE_DEFINE_CREATABLE_RECORD(Rect, "Types::Rect")
//
// A record that is never created by name (it only appears in the message log) uses
// SERIALIZE_RECORD and SERIALIZE_DEFINE_RECORD, which leave out the creator and its registration.

#include "serialize/FieldOperations.h"
#include "serialize/Registrator.h"

#include <string>

#define SERIALIZE_RECORD(Class) \
    std::string GetNameInArchive() const override; \
    void Serialize(::Serialize::ISerializer& serializer) const override; \
    void Deserialize(::Serialize::IDeserializer& deserializer) override; \
    void Logging(::Serialize::ILogger& logger) const override

#define SERIALIZE_CREATABLE_RECORD(Class) \
    struct Creator : ::Serialize::BaseCreator \
    { \
        ::Serialize::ISerializable* CreateObject() const override; \
    }; \
    static ::Serialize::Registrator s_registrator; \
    SERIALIZE_RECORD(Class)

#define SERIALIZE_DEFINE_RECORD(Class, archiveName) \
    std::string Class::GetNameInArchive() const { return archiveName; } \
    void Class::Serialize(::Serialize::ISerializer& serializer) const \
    { \
        ::Serialize::writeBody(serializer, *this, archiveName); \
    } \
    void Class::Deserialize(::Serialize::IDeserializer& deserializer) \
    { \
        ::Serialize::readBody(deserializer, *this, archiveName); \
    } \
    void Class::Logging(::Serialize::ILogger& logger) const \
    { \
        ::Serialize::logBody(logger, *this, archiveName); \
    }

#define SERIALIZE_DEFINE_CREATABLE_RECORD(Class, archiveName) \
    SERIALIZE_DEFINE_RECORD(Class, archiveName) \
    ::Serialize::ISerializable* Class::Creator::CreateObject() const { return new Class; } \
    ::Serialize::Registrator Class::s_registrator(archiveName, new Class::Creator);
