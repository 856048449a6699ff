/*
 * Declares the token variant and the two ends of an in-memory archive that share it. A test writes
 * an object through Formatter, hands tokens() to a Parser and reads in the same order as it wrote.
 * Each value keeps its exact C++ type as the variant alternative, and structure is kept as marker
 * tokens. The parser can therefore detect a wrong type, a wrong order or a missing token.
 * Afterwards atEnd() tells whether anything was left unread.
 */
#pragma once

#include "serialize/IFormatter.h"
#include "serialize/IParser.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

// A minimal archive for round trips in tests: the formatter records every write as a token,
// the parser replays the tokens in order and fails loudly on anything it did not expect.
// Shared strings, images and raw pointers are not recorded.
namespace RecordingArchive {

// A type of its own keeps a field name distinct from a plain std::string value, although both hold
// text.
struct NameToken { std::string text; };
struct BodyStartToken { std::string typeName; };
// Carries no data: the variant alternative alone says that a body ended. The other end markers
// work the same way.
struct BodyEndToken {};
struct RefToken { std::uint64_t oid; };
struct ArrayStartToken { std::int32_t count; };
struct ArrayEndToken {};
struct ItemStartToken { std::uint32_t index; };
struct ItemEndToken {};

using Token = std::variant<bool, int, unsigned int, long long, unsigned long long, double, std::string,
                           NameToken, BodyStartToken, BodyEndToken, RefToken, ArrayStartToken,
                           ArrayEndToken, ItemStartToken, ItemEndToken>;

class Formatter final : public Serialize::IFormatter
{
public:
    // The reference is valid as long as the formatter lives, and later writes show through it.
    // Copy the vector to keep a snapshot.
    std::vector<Token> const& tokens() const { return m_tokens; }

    void write(void const* pointer) override;
    void write(bool const& value) override { m_tokens.emplace_back(value); }
    // The overload picks the variant alternative, so a value written as int must be read back as
    // int. Reading it as long long throws, even though the number would fit.
    void write(int const& value) override { m_tokens.emplace_back(value); }
    void write(unsigned int const& value) override { m_tokens.emplace_back(value); }
    void write(long long const& value) override { m_tokens.emplace_back(value); }
    void write(unsigned long long const& value) override { m_tokens.emplace_back(value); }
    void write(double const& value) override { m_tokens.emplace_back(value); }
    void write(std::string const& value) override { m_tokens.emplace_back(value); }
    void write(Types::String const* value) override;
    void write(Types::Image const* value) override;
    void write(Serialize::Name const& name) override { m_tokens.emplace_back(NameToken{name.text}); }
    void write(Serialize::BodyStart const& start) override;
    void write(Serialize::BodyEnd const&) override { m_tokens.emplace_back(BodyEndToken{}); }
    // Records the numeric id alone, nothing of the object it refers to.
    void write(Serialize::ObjectRef const& ref) override { m_tokens.emplace_back(RefToken{ref.oid.value()}); }
    void write(Serialize::ArrayStart const& start) override;
    void write(Serialize::ArrayEnd const&) override { m_tokens.emplace_back(ArrayEndToken{}); }
    void write(Serialize::ItemStart const& start) override;
    void write(Serialize::ItemEnd const&) override { m_tokens.emplace_back(ItemEndToken{}); }

private:
    std::vector<Token> m_tokens;
};

class Parser final : public Serialize::IParser
{
public:
    explicit Parser(std::vector<Token> tokens) : m_tokens(std::move(tokens)) {}

    // Guards take against reading past the end, and lets a test check that the whole stream was
    // consumed.
    bool atEnd() const { return m_next == m_tokens.size(); }

    void read(bool& value) override { value = take<bool>("a bool"); }
    void read(int& value) override { value = take<int>("an int"); }
    void read(unsigned int& value) override { value = take<unsigned int>("an unsigned int"); }
    void read(long long& value) override { value = take<long long>("a long long"); }
    void read(unsigned long long& value) override { value = take<unsigned long long>("an unsigned long long"); }
    void read(double& value) override { value = take<double>("a double"); }
    void read(std::string& value) override { value = take<std::string>("a text"); }
    void read(Types::String const*& value) override;
    void read(Types::Image const*& value) override;
    void read(Serialize::Name const& name) override;
    void read(Serialize::BodyStart const& start) override;
    // The result is dropped on purpose: the type check inside take and the step forward are all
    // that an end marker needs.
    void read(Serialize::BodyEnd const&) override { take<BodyEndToken>("a body end"); }
    void read(Serialize::ObjectRef& ref) override;
    // Unlike an item index, the count is handed back to the caller, who does not know it
    // beforehand.
    void read(Serialize::ArrayStart& start) override { start.count = take<ArrayStartToken>("an array start").count; }
    void read(Serialize::ArrayEnd const&) override { take<ArrayEndToken>("an array end"); }
    void read(Serialize::ItemStart const& start) override;
    void read(Serialize::ItemEnd const&) override { take<ItemEndToken>("an item end"); }

private:
    template <class T>
    T take(char const* expected);

    std::vector<Token> m_tokens;
    // Index of the next unread token. It never exceeds m_tokens.size(), because take tests atEnd()
    // before it increments.
    std::size_t m_next = 0;
};

} // namespace RecordingArchive
