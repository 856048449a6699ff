#pragma once

#include "serialize/IDeserializer.h"
#include "serialize/IFormatter.h"
#include "serialize/ILogger.h"
#include "serialize/IParser.h"
#include "serialize/ISerializer.h"
#include "serialize/ObjectStorage.h"

#include <cstddef>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

// Records what records write to an archive formatter and replays it to their reads, for
// tests of the serialization core and of every archived record.
namespace SerializeTest {

// One call of the formatter, as recorded.
struct Token
{
    enum class Kind { RawPointer, Bool, Int, UInt, Int64, UInt64, Double, Text, StringPtr, Image,
                      Name, BodyStart, BodyEnd, Ref, ArrayStart, ArrayEnd, ItemStart, ItemEnd };

    Kind kind;
    // Names, archive names of bodies, texts.
    std::string text;
    // Null string and image pointers.
    bool isNull = false;
    // Booleans, signed integers, array counts, item numbers.
    long long integer = 0;
    // Unsigned integers, object ids (references and bodies), addresses.
    unsigned long long natural = 0;
    double real = 0.0;
};

using Recording = std::vector<Token>;

// A formatter that records every call, standing in for an archive format.
class RecordingFormatter final : public Serialize::IFormatter
{
public:
    // PlainValues refuses raw pointers, shared strings and images (std::logic_error), for
    // round trips of records that must hold none of them.
    enum class Accepts { Everything, PlainValues };

    explicit RecordingFormatter(Accepts accepts = Accepts::Everything);

    Recording tokens;

    void write(void const* pointer) override;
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

private:
    void refuseUnlessEverything(char const* what) const;

    Accepts m_accepts;
};

// A reader asked for something other than the next recorded call.
class ReplayMismatch : public std::logic_error
{
public:
    using std::logic_error::logic_error;
};

// A parser that replays a recording call by call and throws ReplayMismatch when the reader
// asks for anything else. Strings and images it creates go to the storage.
class ReplayParser final : public Serialize::IParser
{
public:
    ReplayParser(Recording const& tokens, Serialize::ObjectStorage& storage);

    // Whether the reads took every recorded call.
    bool atEnd() const;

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

private:
    Token const& next(Token::Kind kind);
    void expect(Token::Kind kind, std::string const& text);

    Recording const& m_tokens;
    std::size_t m_position = 0;
    Serialize::ObjectStorage& m_storage;
};

// The archive sides that one record's own Serialize, Logging and Deserialize are handed, to
// test a body on its own: writes and logs add to the recording, reads replay it from its start.
// Nested records and references are refused (std::logic_error).
class BodyArchive final : public Serialize::ISerializer, public Serialize::IDeserializer, public Serialize::ILogger
{
public:
    BodyArchive();
    // Replays the given recording.
    explicit BodyArchive(Recording recording);

    Recording const& recording() const;
    bool replayedAll() const;

    Serialize::IFormatter* formatter() const override;
    Serialize::IParser* parser() const override;

    BodyArchive& operator&(Serialize::ISerializable const& object) override;
    BodyArchive& operator&(Serialize::ISerializable const* object) override;
    BodyArchive& operator&(Serialize::ISerializable& object) override;
    BodyArchive& readMovable(Serialize::ISerializable& object) override;
    BodyArchive& operator&(Serialize::ISerializable*& object) override;
    BodyArchive& operator&(Serialize::ISerializable const*& object) override;

private:
    mutable RecordingFormatter m_formatter;
    Serialize::ObjectStorage m_storage;
    mutable ReplayParser m_parser;
};

// Writes one root through a new writer, as callers do.
Recording writeArchive(Serialize::ISerializable const* root,
                       RecordingFormatter::Accepts accepts = RecordingFormatter::Accepts::Everything);
Recording writeArchiveByValue(Serialize::ISerializable const& root);

// Reads one root through a new reader; the caller owns what it returns.
Serialize::ISerializable* readArchive(Recording const& tokens, Serialize::ObjectStorage& storage);

// The value that follows the n-th (from 0) name token with the given text.
Token& valueOf(Recording& tokens, std::string const& name, int occurrence = 0);

// Short texts of recorded calls, for comparing shapes: "{Type" and "}" for bodies (ids left
// out), "name:" for names, "[3" "(1" ")" "]" for arrays and items, "#5" for references,
// values as text ('text' for std::string, "text" or null for string pointers).
std::vector<std::string> describe(Recording const& tokens);
// The first top-level body of the archive name, from its start to its end.
std::vector<std::string> describeBody(Recording const& tokens, std::string const& typeName);
// The value of the first field of the name: one call, or a whole array or body.
std::vector<std::string> describeField(Recording const& tokens, std::string const& name);
// The archive names of the top-level bodies, and "#id" for top-level references.
std::vector<std::string> topLevel(Recording const& tokens);

// Names the addresses of raw pointers in a call list.
using PointerNames = std::function<std::string(void const*)>;

// The recorded calls as "kind value" texts: "body Video", "name width", "int 1024",
// "bool false", "string text", "String text" or "String null", "ref 7", "array 2", "item 1",
// "item end", "array end", "end Video"; "pointer" followed by the pointer's name when
// pointerNames is given. Body ids are left out.
std::vector<std::string> callList(Recording const& tokens, PointerNames const& pointerNames = {});

} // namespace SerializeTest
