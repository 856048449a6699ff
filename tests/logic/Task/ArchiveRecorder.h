/*
 * Takes the place of an archive while a record writes or reads itself, and keeps a list of the
 * calls it received instead of any data. A serializer or deserializer passes the recorder out
 * through formatter() or parser(), the record's body calls write or read on it, and the test then
 * compares calls with the expected sequence. Writing and reading give a value of the same type the
 * same label, so the two sequences can also be compared with each other.
 */
#pragma once

#include "serialize/IDeserializer.h"
#include "serialize/IFormatter.h"
#include "serialize/IParser.h"
#include "serialize/ISerializer.h"

#include <stdexcept>
#include <string>
#include <vector>

namespace TaskTest {

// The archive sides that a record's own Serialize and Deserialize talk to, noting every call
// by kind, so a test sees exactly what the record writes and reads.
class ArchiveRecorder : public Serialize::IFormatter, public Serialize::IParser
{
public:
    // A pointer type without a better overload ends up here and not in the bool overload, because
    // C++ ranks the conversion to void const* ahead of the one to bool.
    void write(void const*) override { note("pointer"); }
    void write(bool const&) override { note("bool"); }
    void write(int const&) override { note("int"); }
    void write(unsigned int const&) override { note("unsigned"); }
    void write(long long const&) override { note("long long"); }
    void write(unsigned long long const&) override { note("unsigned long long"); }
    void write(double const&) override { note("double"); }
    void write(std::string const&) override { note("string"); }
    void write(Types::String const*) override { note("String"); }
    void write(Types::Image const*) override { note("Image"); }
    void write(Serialize::Name const& name) override { note(std::string("name ") + name.text); }
    void write(Serialize::BodyStart const& start) override { note(std::string("body ") + start.typeName); }
    // The end mark reaches its type name through start, so the start mark must still exist when
    // the body closes. For a typeName of T the entries are "body T" and "end T".
    void write(Serialize::BodyEnd const& end) override { note(std::string("end ") + end.start->typeName); }
    void write(Serialize::ObjectRef const&) override { note("ref"); }
    void write(Serialize::ArrayStart const&) override { note("array"); }
    void write(Serialize::ArrayEnd const&) override { note("array end"); }
    void write(Serialize::ItemStart const&) override { note("item"); }
    void write(Serialize::ItemEnd const&) override { note("item end"); }

    // The read overloads leave their argument untouched, so a record read from the recorder keeps
    // the values it had before.
    void read(bool&) override { note("bool"); }
    void read(int&) override { note("int"); }
    void read(unsigned int&) override { note("unsigned"); }
    void read(long long&) override { note("long long"); }
    void read(unsigned long long&) override { note("unsigned long long"); }
    void read(double&) override { note("double"); }
    void read(std::string&) override { note("string"); }
    void read(Types::String const*&) override { note("String"); }
    void read(Types::Image const*&) override { note("Image"); }
    void read(Serialize::Name const& name) override { note(std::string("name ") + name.text); }
    void read(Serialize::BodyStart const& start) override { note(std::string("body ") + start.typeName); }
    void read(Serialize::BodyEnd const& end) override { note(std::string("end ") + end.start->typeName); }
    void read(Serialize::ObjectRef&) override { note("ref"); }
    void read(Serialize::ArrayStart&) override { note("array"); }
    void read(Serialize::ArrayEnd const&) override { note("array end"); }
    void read(Serialize::ItemStart const&) override { note("item"); }
    void read(Serialize::ItemEnd const&) override { note("item end"); }

    // Entries stay in order of arrival and are never cleared here, so a test that reuses a
    // recorder has to empty the list to see the second pass alone.
    std::vector<std::string> calls;

private:
    void note(std::string call) { calls.push_back(std::move(call)); }
};

// Hands the recorder to a record's body operations; nested objects are not expected.
class RecordingSerializer : public Serialize::ISerializer
{
public:
    explicit RecordingSerializer(ArchiveRecorder& recorder) : m_recorder(recorder) {}

    // Throwing makes a record with nested objects or references fail the test instead of leaving a
    // gap in the recorded sequence.
    Serialize::ISerializer& operator&(Serialize::ISerializable const&) override { throw std::logic_error("nested object"); }
    Serialize::ISerializer& operator&(Serialize::ISerializable const*) override { throw std::logic_error("reference"); }
    Serialize::IFormatter* formatter() const override { return &m_recorder; }

private:
    // A reference, not a copy, so the recorder must outlive the serializer.
    ArchiveRecorder& m_recorder;
};

class RecordingDeserializer : public Serialize::IDeserializer
{
public:
    explicit RecordingDeserializer(ArchiveRecorder& recorder) : m_recorder(recorder) {}

    Serialize::IDeserializer& operator&(Serialize::ISerializable&) override { throw std::logic_error("nested object"); }
    Serialize::IDeserializer& operator&(Serialize::ISerializable*&) override { throw std::logic_error("reference"); }
    Serialize::IDeserializer& operator&(Serialize::ISerializable const*&) override { throw std::logic_error("reference"); }
    Serialize::IParser* parser() const override { return &m_recorder; }

private:
    ArchiveRecorder& m_recorder;
};

} // namespace TaskTest
