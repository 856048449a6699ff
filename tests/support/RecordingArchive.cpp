/*
 * Keeps serialized data as a list of typed tokens instead of bytes, so that tests can inspect,
 * alter and replay it. The formatter appends one token for each write call, and the parser walks
 * such a list with a position, throwing ReplayMismatch when the reader's calls differ from the
 * recorded ones. BodyArchive joins both over one list for a single body, while writeArchive and
 * readArchive run them under a full serializer and deserializer. The functions after those find
 * tokens and turn them into text for comparison.
 */
#include "RecordingArchive.h"

#include "Types/Image.h"
#include "Types/String.h"

#include <cstdint>
#include <memory>
#include <sstream>
#include <utility>

namespace SerializeTest {

using Kind = Token::Kind;

namespace {

Token token(Kind kind)
{
    Token result;
    result.kind = kind;
    return result;
}

Token textToken(Kind kind, std::string text)
{
    Token result = token(kind);
    result.text = std::move(text);
    return result;
}

Token integerToken(Kind kind, long long value)
{
    Token result = token(kind);
    result.integer = value;
    return result;
}

Token naturalToken(Kind kind, unsigned long long value)
{
    Token result = token(kind);
    result.natural = value;
    return result;
}

} // namespace

RecordingFormatter::RecordingFormatter(Accepts accepts)
    : m_accepts(accepts)
{
}

// Guards the kinds of value that only a formatter set to Accepts::Everything takes. Callers run it
// before they append, so a refused value leaves no token behind.
void RecordingFormatter::refuseUnlessEverything(char const* what) const
{
    if (m_accepts != Accepts::Everything)
        throw std::logic_error(std::string("The recording archive does not hold ") + what);
}

void RecordingFormatter::write(void const* pointer)
{
    refuseUnlessEverything("raw pointers");
    // Only the address is kept, as a number; describeCall turns it back into a pointer to look up
    // its name.
    tokens.push_back(naturalToken(Kind::RawPointer, reinterpret_cast<std::uintptr_t>(pointer)));
}

void RecordingFormatter::write(bool const& value)
{
    tokens.push_back(integerToken(Kind::Bool, value));
}

void RecordingFormatter::write(int const& value)
{
    tokens.push_back(integerToken(Kind::Int, value));
}

void RecordingFormatter::write(unsigned int const& value)
{
    tokens.push_back(naturalToken(Kind::UInt, value));
}

void RecordingFormatter::write(long long const& value)
{
    tokens.push_back(integerToken(Kind::Int64, value));
}

void RecordingFormatter::write(unsigned long long const& value)
{
    tokens.push_back(naturalToken(Kind::UInt64, value));
}

void RecordingFormatter::write(double const& value)
{
    Token result = token(Kind::Double);
    result.real = value;
    tokens.push_back(result);
}

void RecordingFormatter::write(std::string const& value)
{
    tokens.push_back(textToken(Kind::Text, value));
}

void RecordingFormatter::write(Types::String const* value)
{
    refuseUnlessEverything("shared strings");
    Token result = textToken(Kind::StringPtr, value ? value->toStdString() : std::string());
    // Null and an empty string both store empty text, so this flag alone tells them apart.
    result.isNull = !value;
    tokens.push_back(result);
}

void RecordingFormatter::write(Types::Image const* value)
{
    refuseUnlessEverything("images");
    // The picture's content is not recorded, just its address and whether it was null.
    Token result = naturalToken(Kind::Image, reinterpret_cast<std::uintptr_t>(value));
    result.isNull = !value;
    tokens.push_back(result);
}

void RecordingFormatter::write(Serialize::Name const& name)
{
    tokens.push_back(textToken(Kind::Name, name.text));
}

// The type name goes into text and the object id into natural. Replay compares the name but not
// the id.
void RecordingFormatter::write(Serialize::BodyStart const& start)
{
    Token result = textToken(Kind::BodyStart, start.typeName);
    result.natural = start.oid->value();
    tokens.push_back(result);
}

void RecordingFormatter::write(Serialize::BodyEnd const& end)
{
    // The end marker repeats the type name of its start, which lets the parser check that the
    // reader closes the body it opened.
    tokens.push_back(textToken(Kind::BodyEnd, end.start->typeName));
}

void RecordingFormatter::write(Serialize::ObjectRef const& ref)
{
    tokens.push_back(naturalToken(Kind::Ref, ref.oid.value()));
}

void RecordingFormatter::write(Serialize::ArrayStart const& start)
{
    tokens.push_back(integerToken(Kind::ArrayStart, start.count));
}

void RecordingFormatter::write(Serialize::ArrayEnd const& end)
{
    tokens.push_back(integerToken(Kind::ArrayEnd, end.start->count));
}

void RecordingFormatter::write(Serialize::ItemStart const& start)
{
    tokens.push_back(integerToken(Kind::ItemStart, start.index));
}

void RecordingFormatter::write(Serialize::ItemEnd const& end)
{
    tokens.push_back(integerToken(Kind::ItemEnd, end.start->index));
}

ReplayParser::ReplayParser(Recording const& tokens, Serialize::ObjectStorage& storage)
    : m_tokens(tokens), m_storage(storage)
{
}

bool ReplayParser::atEnd() const
{
    return m_position == m_tokens.size();
}

// Takes the token at the current position if it has the wanted kind. Every read goes through here,
// so a reader must make the same kinds of call in the same order as the writer. On a mismatch the
// position stays where it was, which is why the message can name it.
Token const& ReplayParser::next(Kind kind)
{
    if (m_position >= m_tokens.size())
        throw ReplayMismatch("The reader reads past the end of the recording");
    Token const& result = m_tokens[m_position];
    if (result.kind != kind)
        throw ReplayMismatch("The reader asks for another kind of call than recorded at position "
                             + std::to_string(m_position));
    ++m_position;
    return result;
}

// Also compares the text, for names and body markers, where the right kind alone would let a
// reader mix up two fields.
void ReplayParser::expect(Kind kind, std::string const& text)
{
    if (next(kind).text != text)
        throw ReplayMismatch("The reader asks for \"" + text + "\" where the recording has \""
                             + m_tokens[m_position - 1].text + "\"");
}

void ReplayParser::read(bool& value)
{
    value = next(Kind::Bool).integer != 0;
}

void ReplayParser::read(int& value)
{
    value = static_cast<int>(next(Kind::Int).integer);
}

void ReplayParser::read(unsigned int& value)
{
    value = static_cast<unsigned int>(next(Kind::UInt).natural);
}

void ReplayParser::read(long long& value)
{
    value = next(Kind::Int64).integer;
}

void ReplayParser::read(unsigned long long& value)
{
    value = next(Kind::UInt64).natural;
}

void ReplayParser::read(double& value)
{
    value = next(Kind::Double).real;
}

void ReplayParser::read(std::string& value)
{
    value = next(Kind::Text).text;
}

void ReplayParser::read(Types::String const*& value)
{
    Token const& recorded = next(Kind::StringPtr);
    // A null token gives a null pointer, an empty text a real but empty string. The result goes to
    // the storage's Obtain in both cases.
    value = recorded.isNull ? nullptr : new Types::String(QString::fromStdString(recorded.text));
    m_storage.Obtain(value);
}

void ReplayParser::read(Types::Image const*& value)
{
    // The recording has no pixels, so a replayed image is a new default one; only null or not null
    // survives the round trip.
    value = next(Kind::Image).isNull ? nullptr : new Types::Image;
    m_storage.Obtain(value);
}

void ReplayParser::read(Serialize::Name const& name)
{
    expect(Kind::Name, name.text);
}

void ReplayParser::read(Serialize::BodyStart const& start)
{
    expect(Kind::BodyStart, start.typeName);
}

void ReplayParser::read(Serialize::BodyEnd const& end)
{
    expect(Kind::BodyEnd, end.start->typeName);
}

void ReplayParser::read(Serialize::ObjectRef& ref)
{
    ref.oid = Serialize::ObjectId(next(Kind::Ref).natural);
}

void ReplayParser::read(Serialize::ArrayStart& start)
{
    // The count is handed out rather than checked, as the reader learns from it how many items
    // follow.
    start.count = static_cast<std::int32_t>(next(Kind::ArrayStart).integer);
}

void ReplayParser::read(Serialize::ArrayEnd const&)
{
    next(Kind::ArrayEnd);
}

void ReplayParser::read(Serialize::ItemStart const& start)
{
    // The index must match too: a reader that asks for item 2 where item 1 was recorded is stopped
    // here, before it takes the wrong item's value.
    if (next(Kind::ItemStart).integer != start.index)
        throw ReplayMismatch("The reader asks for item " + std::to_string(start.index) + " out of order");
}

void ReplayParser::read(Serialize::ItemEnd const&)
{
    next(Kind::ItemEnd);
}

namespace {

// Being noreturn, this lets the operators below end without a return statement although they
// return a reference.
[[noreturn]] void refuseNested()
{
    throw std::logic_error("A body archive takes no nested records or references");
}

} // namespace

// Formatter and parser share one token list, so what a body writes can be read back from the same
// archive.
BodyArchive::BodyArchive()
    : m_parser(m_formatter.tokens, m_storage)
{
}

BodyArchive::BodyArchive(Recording recording)
    : BodyArchive()
{
    // The parser was given this vector while it was still empty. The recording has to be moved
    // into that same object, since the parser must see it there; a separate vector would leave it
    // with nothing to read.
    m_formatter.tokens = std::move(recording);
}

Recording const& BodyArchive::recording() const
{
    return m_formatter.tokens;
}

bool BodyArchive::replayedAll() const
{
    return m_parser.atEnd();
}

Serialize::IFormatter* BodyArchive::formatter() const
{
    return &m_formatter;
}

Serialize::IParser* BodyArchive::parser() const
{
    return &m_parser;
}

BodyArchive& BodyArchive::operator&(Serialize::ISerializable const&)
{
    refuseNested();
}

BodyArchive& BodyArchive::operator&(Serialize::ISerializable const*)
{
    refuseNested();
}

BodyArchive& BodyArchive::operator&(Serialize::ISerializable&)
{
    refuseNested();
}

BodyArchive& BodyArchive::readMovable(Serialize::ISerializable&)
{
    refuseNested();
}

BodyArchive& BodyArchive::operator&(Serialize::ISerializable*&)
{
    refuseNested();
}

BodyArchive& BodyArchive::operator&(Serialize::ISerializable const*&)
{
    refuseNested();
}

Recording writeArchive(Serialize::ISerializable const* root, RecordingFormatter::Accepts accepts)
{
    RecordingFormatter formatter(accepts);
    std::unique_ptr<Serialize::ISerializer> serializer(Serialize::ISerializer::MakeSerializer(formatter));
    serializer->operator&(root);
    // Destroys the serializer before the tokens are copied out. Left to the end of the scope, its
    // destructor would run after the return value was made, and anything it wrote would be missing
    // from the result.
    serializer.reset();
    return formatter.tokens;
}

// Passes the root as a reference, which picks another overload of the serializer than the pointer
// in writeArchive, and records with the formatter's default setting.
Recording writeArchiveByValue(Serialize::ISerializable const& root)
{
    RecordingFormatter formatter;
    std::unique_ptr<Serialize::ISerializer> serializer(Serialize::ISerializer::MakeSerializer(formatter));
    serializer->operator&(root);
    serializer.reset();
    return formatter.tokens;
}

Serialize::ISerializable* readArchive(Recording const& tokens, Serialize::ObjectStorage& storage)
{
    ReplayParser parser(tokens, storage);
    std::unique_ptr<Serialize::IDeserializer> deserializer(Serialize::IDeserializer::MakeDeserializer(parser));
    // Stays null if the deserializer sets no object.
    Serialize::ISerializable* root = nullptr;
    deserializer->operator&(root);
    return root;
}

// Finds the token right after a field's name, at any depth. The reference points into the
// recording, so a test can change the value before replaying it; for a nested body or an array it
// is the opening token.
Token& valueOf(Recording& tokens, std::string const& name, int occurrence)
{
    for (std::size_t i = 0; i + 1 < tokens.size(); ++i) {
        // The countdown runs only when kind and name match. With occurrence 1, the first match
        // compares 1 and lowers it to 0, and the second match is returned.
        if (tokens[i].kind == Kind::Name && tokens[i].text == name && occurrence-- == 0)
            return tokens[i + 1];
    }
    throw std::out_of_range("The recording has no field " + name);
}

namespace {

// The short form: integers of all widths look alike, plain strings get single quotes and shared
// strings double quotes. Raw pointers become "?", as addresses change between runs.
std::string describeToken(Token const& token)
{
    switch (token.kind) {
    case Kind::RawPointer: return "?";
    case Kind::Bool:
    case Kind::Int:
    case Kind::Int64: return std::to_string(token.integer);
    case Kind::UInt:
    case Kind::UInt64: return std::to_string(token.natural);
    case Kind::Double: {
        // A stream prints 0.5 as "0.5", where std::to_string would give "0.500000". It keeps six
        // significant digits, so doubles that differ only beyond those look equal.
        std::ostringstream text;
        text << token.real;
        return text.str();
    }
    case Kind::Text: return "'" + token.text + "'";
    case Kind::StringPtr: return token.isNull ? "null" : "\"" + token.text + "\"";
    case Kind::Image: return token.isNull ? "image:null" : "image";
    case Kind::Name: return token.text + ":";
    case Kind::BodyStart: return "{" + token.text;
    case Kind::BodyEnd: return "}";
    case Kind::Ref: return "#" + std::to_string(token.natural);
    case Kind::ArrayStart: return "[" + std::to_string(token.integer);
    case Kind::ArrayEnd: return "]";
    case Kind::ItemStart: return "(" + std::to_string(token.integer);
    case Kind::ItemEnd: return ")";
    }
    return "";
}

// The index one past the value that starts at `begin`.
std::size_t endOfValue(Recording const& tokens, std::size_t begin)
{
    int depth = 0;
    for (std::size_t i = begin; i < tokens.size(); ++i) {
        // Only bodies and arrays change the depth. Item markers need no counting, as they lie
        // inside an array that is already open.
        Kind const kind = tokens[i].kind;
        if (kind == Kind::BodyStart || kind == Kind::ArrayStart)
            ++depth;
        else if (kind == Kind::BodyEnd || kind == Kind::ArrayEnd)
            --depth;
        // A plain value leaves the depth at 0 and ends at begin + 1. An array of one int, recorded
        // as [1 (0 5 ) ], holds depth 1 until its last token, so the result is begin + 5.
        if (depth == 0)
            return i + 1;
    }
    // A body or array that is never closed reaches to the end of the recording.
    return tokens.size();
}

std::vector<std::string> describeRange(Recording const& tokens, std::size_t begin, std::size_t end)
{
    std::vector<std::string> result;
    for (std::size_t i = begin; i < end; ++i)
        result.push_back(describeToken(tokens[i]));
    return result;
}

} // namespace

std::vector<std::string> describe(Recording const& tokens)
{
    return describeRange(tokens, 0, tokens.size());
}

std::vector<std::string> describeBody(Recording const& tokens, std::string const& typeName)
{
    // Steps over whole values, so a body nested in another one is not found. The first match is
    // described with its start and end markers, and no match gives an empty list.
    for (std::size_t i = 0; i < tokens.size(); i = endOfValue(tokens, i)) {
        if (tokens[i].kind == Kind::BodyStart && tokens[i].text == typeName)
            return describeRange(tokens, i, endOfValue(tokens, i));
    }
    return {};
}

std::vector<std::string> describeField(Recording const& tokens, std::string const& name)
{
    // Unlike describeBody, this visits every token and so finds fields inside nested bodies as
    // well. The first one with the name wins, and the name itself is left out of the result.
    for (std::size_t i = 0; i + 1 < tokens.size(); ++i) {
        if (tokens[i].kind == Kind::Name && tokens[i].text == name)
            return describeRange(tokens, i + 1, endOfValue(tokens, i + 1));
    }
    return {};
}

// One entry for each outermost value: a body shows just its type name, without the brace or its
// content, and anything else its short form.
std::vector<std::string> topLevel(Recording const& tokens)
{
    std::vector<std::string> result;
    for (std::size_t i = 0; i < tokens.size(); i = endOfValue(tokens, i))
        result.push_back(tokens[i].kind == Kind::BodyStart ? tokens[i].text : describeToken(tokens[i]));
    return result;
}

namespace {

// The long form puts the kind of call before the value, so an int 5 and a long long 5, both "5" in
// describeToken, become "int 5" and "int64 5". Strings appear without quotes.
std::string describeCall(Token const& token, PointerNames const& pointerNames)
{
    switch (token.kind) {
    case Kind::RawPointer: {
        void const* const pointer = reinterpret_cast<void const*>(static_cast<std::uintptr_t>(token.natural));
        // Without a naming function the address is dropped, which keeps the text the same from run
        // to run.
        return pointerNames ? "pointer " + pointerNames(pointer) : "pointer";
    }
    case Kind::Bool: return token.integer != 0 ? "bool true" : "bool false";
    case Kind::Int: return "int " + describeToken(token);
    case Kind::UInt: return "uint " + describeToken(token);
    case Kind::Int64: return "int64 " + describeToken(token);
    case Kind::UInt64: return "uint64 " + describeToken(token);
    case Kind::Double: return "double " + describeToken(token);
    case Kind::Text: return "string " + token.text;
    case Kind::StringPtr: return token.isNull ? "String null" : "String " + token.text;
    case Kind::Image: return token.isNull ? "Image null" : "Image";
    case Kind::Name: return "name " + token.text;
    case Kind::BodyStart: return "body " + token.text;
    case Kind::BodyEnd: return "end " + token.text;
    case Kind::Ref: return "ref " + std::to_string(token.natural);
    case Kind::ArrayStart: return "array " + std::to_string(token.integer);
    case Kind::ArrayEnd: return "array end";
    case Kind::ItemStart: return "item " + std::to_string(token.integer);
    case Kind::ItemEnd: return "item end";
    }
    return "";
}

} // namespace

// Gives exactly one entry per token in recorded order, nested content included.
std::vector<std::string> callList(Recording const& tokens, PointerNames const& pointerNames)
{
    std::vector<std::string> result;
    for (Token const& token : tokens)
        result.push_back(describeCall(token, pointerNames));
    return result;
}

} // namespace SerializeTest
