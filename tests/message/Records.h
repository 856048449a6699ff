#pragma once

#include "serialize/FieldOperations.h"

#include "Message/Forwarder.h"

#include <string>

// Small archived records for the message framework tests.
namespace Sample {

// A plain record that counts how often its log dump is built.
class Item : public virtual Serialize::ISerializable
{
public:
    std::string GetNameInArchive() const override { return "Sample::Item"; }
    void Serialize(Serialize::ISerializer& s) const override { Serialize::writeBody(s, *this, "Sample::Item"); }
    void Deserialize(Serialize::IDeserializer& d) override { Serialize::readBody(d, *this, "Sample::Item"); }
    void Logging(Serialize::ILogger& l) const override
    {
        ++loggingCalls;
        Serialize::logBody(l, *this, "Sample::Item");
    }

    template <class Archive, class Self>
    static void InteractionWithArchive(Archive& archive, Self& self)
    {
        archive & Serialize::Name("value") & self.value;
    }

    int value = 0;
    static inline int loggingCalls = 0;
};

// Its changes never count as significant.
class Quiet : public Item
{
public:
    static bool isSignificantChange(Quiet const*, Quiet const*) { return false; }
};

// Its changes are significant when the value grows by more than one.
class Jumpy : public Item
{
public:
    static bool isSignificantChange(Jumpy const* old, Jumpy const* now) { return now->value - old->value > 1; }
};

// Its messages are always written as plain information lines.
class Loud : public Item
{
public:
    static constexpr int messageLevel = 10;
};

class Parent : public Item
{
};

// The base that holds a child's parent record.
class Family : public Message::Forwarder<Family, Parent>
{
public:
    Parent const* parent = nullptr;
};

class Child
    : public Family
    , public Item
{
};

} // namespace Sample
