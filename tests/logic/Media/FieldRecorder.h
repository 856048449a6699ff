#pragma once

#include "serialize/IDeserializer.h"
#include "serialize/IFormatter.h"
#include "serialize/ILogger.h"
#include "serialize/IParser.h"
#include "serialize/ISerializer.h"

#include <string>
#include <vector>

// One write of a record's body operation, in a form a test can compare: the kind of the
// write and its text ("body Video", "name width", "int 1024", "bool false", "end Video").
struct FieldEvent
{
    std::string kind;
    std::string text;

    bool operator==(FieldEvent const& other) const
    {
        return kind == other.kind && text == other.text;
    }
};

// Records what a record's Serialize or Logging writes.
class FieldRecorder : public Serialize::IFormatter
{
public:
    void write(void const*) override;
    void write(bool const& value) override;
    void write(int const& value) override;
    void write(unsigned int const& value) override;
    void write(long long const& value) override;
    void write(unsigned long long const& value) override;
    void write(double const& value) override;
    void write(std::string const& value) override;
    void write(Types::String const* value) override;
    void write(Types::Image const* value) override;
    void write(Serialize::Name const& name) override;
    void write(Serialize::BodyStart const& start) override;
    void write(Serialize::BodyEnd const& end) override;
    void write(Serialize::ObjectRef const& ref) override;
    void write(Serialize::ArrayStart const& start) override;
    void write(Serialize::ArrayEnd const& end) override;
    void write(Serialize::ItemStart const& start) override;
    void write(Serialize::ItemEnd const& end) override;

    std::vector<FieldEvent> events;

private:
    void add(std::string kind, std::string text);
};

// Plays recorded events back to a record's Deserialize; a read that does not match the next
// event fails the test.
class FieldPlayer : public Serialize::IParser
{
public:
    explicit FieldPlayer(std::vector<FieldEvent> events);

    void read(bool& value) override;
    void read(int& value) override;
    void read(unsigned int& value) override;
    void read(long long& value) override;
    void read(unsigned long long& value) override;
    void read(double& value) override;
    void read(std::string& value) override;
    void read(Types::String const*& value) override;
    void read(Types::Image const*& value) override;
    void read(Serialize::Name const& name) override;
    void read(Serialize::BodyStart const& start) override;
    void read(Serialize::BodyEnd const& end) override;
    void read(Serialize::ObjectRef& ref) override;
    void read(Serialize::ArrayStart& start) override;
    void read(Serialize::ArrayEnd const& end) override;
    void read(Serialize::ItemStart const& start) override;
    void read(Serialize::ItemEnd const& end) override;

    bool finished() const;

private:
    FieldEvent const* next(std::string const& kind);
    void unexpected(std::string const& kind);

    std::vector<FieldEvent> m_events;
    std::size_t m_position = 0;
};

// The archive sides that a body operation is handed, over a recorder or a player. Only the
// body's own fields are used: nested records are not expected.
class RecordingSerializer : public Serialize::ISerializer
{
public:
    ISerializer& operator&(Serialize::ISerializable const& object) override;
    ISerializer& operator&(Serialize::ISerializable const* object) override;
    Serialize::IFormatter* formatter() const override;

    mutable FieldRecorder recorder;
};

class RecordingLogger : public Serialize::ILogger
{
public:
    ILogger& operator&(Serialize::ISerializable const& object) override;
    ILogger& operator&(Serialize::ISerializable const* object) override;
    Serialize::IFormatter* formatter() const override;

    mutable FieldRecorder recorder;
};

class PlayingDeserializer : public Serialize::IDeserializer
{
public:
    explicit PlayingDeserializer(std::vector<FieldEvent> events);

    IDeserializer& operator&(Serialize::ISerializable& object) override;
    IDeserializer& operator&(Serialize::ISerializable*& object) override;
    IDeserializer& operator&(Serialize::ISerializable const*& object) override;
    Serialize::IParser* parser() const override;

    mutable FieldPlayer player;
};
