/*
 * Appends one token per supported write and replays the tokens strictly in order through a single
 * cursor. Reads go through take, which checks the position and the token type before it advances.
 * Names, body starts and item starts are then also compared with what the caller expects. A
 * mismatch throws std::runtime_error, while an unsupported kind throws std::logic_error.
 */
#include "RecordingArchive.h"

#include <stdexcept>

namespace RecordingArchive {

namespace {

// Uses logic_error so that an unsupported kind stands apart from a stream mismatch, which is a
// runtime_error.
[[noreturn]] void notRecorded(char const* kind)
{
    throw std::logic_error(std::string("The recording archive does not hold ") + kind);
}

} // namespace

void Formatter::write(void const*)
{
    notRecorded("raw pointers");
}

void Formatter::write(Types::String const*)
{
    notRecorded("shared strings");
}

void Formatter::write(Types::Image const*)
{
    notRecorded("images");
}

void Formatter::write(Serialize::BodyStart const& start)
{
    // The token keeps its own std::string, so it does not depend on the lifetime of the caller's
    // type name.
    m_tokens.emplace_back(BodyStartToken{start.typeName});
}

void Formatter::write(Serialize::ArrayStart const& start)
{
    m_tokens.emplace_back(ArrayStartToken{start.count});
}

void Formatter::write(Serialize::ItemStart const& start)
{
    m_tokens.emplace_back(ItemStartToken{start.index});
}

// Moves the cursor on success only. If token 3 is an int and a bool is wanted, it throws "Expected
// a bool at token 3" and m_next stays 3. Token numbers count from zero.
template <class T>
T Parser::take(char const* expected)
{
    if (atEnd())
        throw std::runtime_error(std::string("Expected ") + expected + " after the last token");
    T const* token = std::get_if<T>(&m_tokens[m_next]);
    if (!token)
        throw std::runtime_error(std::string("Expected ") + expected + " at token " + std::to_string(m_next));
    ++m_next;
    return *token;
}

void Parser::read(Types::String const*&)
{
    notRecorded("shared strings");
}

void Parser::read(Types::Image const*&)
{
    notRecorded("images");
}

void Parser::read(Serialize::Name const& name)
{
    // The token is consumed before the comparison, so after a wrong name the cursor already stands
    // behind it.
    std::string const text = take<NameToken>("a name").text;
    if (text != name.text)
        throw std::runtime_error("Expected the name \"" + std::string(name.text) + "\", found \"" + text + "\"");
}

void Parser::read(Serialize::BodyStart const& start)
{
    std::string const typeName = take<BodyStartToken>("a body start").typeName;
    if (typeName != start.typeName)
        throw std::runtime_error("Expected a body of \"" + std::string(start.typeName) + "\", found \"" + typeName + "\"");
}

void Parser::read(Serialize::ObjectRef& ref)
{
    ref.oid = Serialize::ObjectId(take<RefToken>("an object reference").oid);
}

// The index is an expectation supplied by the caller, not an output, so items must be replayed
// with the indices they were written with.
void Parser::read(Serialize::ItemStart const& start)
{
    std::uint32_t const index = take<ItemStartToken>("an item start").index;
    if (index != start.index)
        throw std::runtime_error("Expected item " + std::to_string(start.index) + ", found " + std::to_string(index));
}

} // namespace RecordingArchive
