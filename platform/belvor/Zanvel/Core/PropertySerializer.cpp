/*
 * Turns a property tree into compact JSON text and parses such text back. Writing builds the whole
 * text in memory and hands it to the output in one call; reading gathers the whole input first,
 * then runs a Reader whose single position moves through it. Problems deep in the recursion are
 * thrown as Failure. The two public operations catch it and leave the choice between returning
 * false and throwing Exception to failed().
 */
#include "Zanvel/Core/PropertySerializer.h"

#include "Zanvel/Exception.h"

#include <charconv>
#include <cstdint>
#include <string>
#include <utility>

namespace Zanvel {
namespace Core {

namespace {

// Derives from nothing, so the public operations catch just their own failures and other
// exceptions pass through them.
struct Failure
{
    std::string reason;
};

void appendEscaped(std::string& text, std::string const& value)
{
    static char const hexDigits[] = "0123456789abcdef";
    text += '"';
    for (char const c : value) {
        // Where char is signed, a UTF-8 byte such as 0xc3 would be negative and wrongly count as
        // below 0x20 without this cast.
        unsigned char const byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            text += '\\';
            text += c;
        } else if (byte < 0x20) {
            text += "\\u00";
            text += hexDigits[byte >> 4];
            text += hexDigits[byte & 0x0f];
        } else {
            text += c;
        }
    }
    text += '"';
}

void appendProperty(std::string& text, Property const& property, int depth)
{
    // The root has depth 0, so 65 levels are allowed. readProperty applies the same bound, so
    // depth never makes written text unreadable.
    if (depth > PropertySerializer::MAX_DEPTH)
        throw Failure { "the tree is nested too deeply" };
    text += "{\"name\":";
    appendEscaped(text, property.GetName());
    // Unset members are left out; the reader starts from a fresh Property, so they come back as
    // its defaults.
    if (property.IsArrayType())
        text += ",\"array\":true";
    if (property.IsString()) {
        text += ",\"value\":";
        appendEscaped(text, property.GetString());
    } else if (property.IsInt()) {
        text += ",\"value\":" + std::to_string(property.GetInt());
    } else if (property.IsBool()) {
        text += property.GetBool() ? ",\"value\":true" : ",\"value\":false";
    }
    if (property.Count() > 0) {
        text += ",\"children\":[";
        for (std::size_t i = 0; i < property.Count(); ++i) {
            if (i > 0)
                text += ',';
            appendProperty(text, property[i], depth + 1);
        }
        text += ']';
    }
    text += '}';
}

// A recursive-descent reader of the text that appendProperty writes, with any whitespace
// between tokens.
class Reader
{
public:
    explicit Reader(std::string const& text)
        : text_(text)
    {
    }

    Property readDocument()
    {
        Property property = readProperty(0);
        skipWhitespace();
        // Without this check, a second object after the tree would be silently dropped.
        if (position_ != text_.size())
            fail("unexpected text after the tree");
        return property;
    }

private:
    [[noreturn]] void fail(std::string const& reason) const
    {
        throw Failure { reason + " at offset " + std::to_string(position_) };
    }

    void skipWhitespace()
    {
        while (position_ < text_.size()
            && (text_[position_] == ' ' || text_[position_] == '\t' || text_[position_] == '\n'
                || text_[position_] == '\r'))
            ++position_;
    }

    // On a mismatch only whitespace has been passed, so the caller can go on to try another token.
    bool consume(char expected)
    {
        skipWhitespace();
        if (position_ < text_.size() && text_[position_] == expected) {
            ++position_;
            return true;
        }
        return false;
    }

    void expect(char expected)
    {
        if (!consume(expected))
            fail(std::string("expected '") + expected + "'");
    }

    // Compares a prefix only: trueish is taken as true here, and the leftover letters then fail at
    // the next expected token.
    bool consumeWord(std::string const& word)
    {
        skipWhitespace();
        if (text_.compare(position_, word.size(), word) != 0)
            return false;
        position_ += word.size();
        return true;
    }

    // Members may come in any order, and an empty object gives an unnamed property. A comma must
    // be followed by another member, as the loop goes straight back to readString.
    Property readProperty(int depth)
    {
        if (depth > PropertySerializer::MAX_DEPTH)
            fail("the tree is nested too deeply");
        Property property;
        expect('{');
        if (consume('}'))
            return property;
        do {
            std::string const key = readString();
            expect(':');
            readMember(property, key, depth);
        } while (consume(','));
        expect('}');
        return property;
    }

    // A repeated name, array or value replaces the earlier one, while a repeated children adds to
    // the list.
    void readMember(Property& property, std::string const& key, int depth)
    {
        if (key == "name")
            property.SetName(readString());
        else if (key == "array")
            property.SetArrayType(readBool());
        else if (key == "value")
            readValue(property);
        else if (key == "children")
            readChildren(property, depth);
        else
            fail("unknown member \"" + key + "\"");
    }

    void readValue(Property& property)
    {
        skipWhitespace();
        if (position_ >= text_.size())
            fail("expected a value");
        // The first character picks the kind. Whatever is not a string or boolean is tried as an
        // integer, so null fails there.
        char const first = text_[position_];
        if (first == '"')
            property.SetString(readString());
        else if (first == 't' || first == 'f')
            property.SetBool(readBool());
        else
            property.SetInt(readInteger());
    }

    void readChildren(Property& property, int depth)
    {
        expect('[');
        if (consume(']'))
            return;
        do
            property.AddChild(readProperty(depth + 1));
        while (consume(','));
        expect(']');
    }

    bool readBool()
    {
        if (consumeWord("true"))
            return true;
        if (consumeWord("false"))
            return false;
        fail("expected true or false");
    }

    long long readInteger()
    {
        skipWhitespace();
        long long value = 0;
        char const* const begin = text_.data() + position_;
        char const* const end = text_.data() + text_.size();
        // Takes a leading minus but no plus, and reports a number beyond long long as an error. It
        // stops at the first non-digit: 1.5 yields 1, and the point left over fails in
        // readProperty.
        auto const [next, error] = std::from_chars(begin, end, value);
        if (error != std::errc())
            fail("expected an integer within range");
        position_ += static_cast<std::size_t>(next - begin);
        return value;
    }

    std::string readString()
    {
        expect('"');
        std::string value;
        while (position_ < text_.size()) {
            char const c = text_[position_++];
            if (c == '"')
                return value;
            if (static_cast<unsigned char>(c) < 0x20)
                fail("control character in a string");
            if (c == '\\')
                readEscape(value);
            else
                value += c;
        }
        fail("unterminated string");
    }

    void readEscape(std::string& value)
    {
        if (position_ >= text_.size())
            fail("unterminated escape");
        char const c = text_[position_++];
        switch (c) {
        case '"': value += '"'; break;
        case '\\': value += '\\'; break;
        case '/': value += '/'; break;
        case 'b': value += '\b'; break;
        case 'f': value += '\f'; break;
        case 'n': value += '\n'; break;
        case 'r': value += '\r'; break;
        case 't': value += '\t'; break;
        case 'u': appendUtf8(value, readCodePoint()); break;
        default: fail("unknown escape");
        }
    }

    std::uint32_t readHex4()
    {
        if (text_.size() - position_ < 4)
            fail("short \\u escape");
        std::uint32_t unit = 0;
        char const* const begin = text_.data() + position_;
        auto const [next, error] = std::from_chars(begin, begin + 4, unit, 16);
        // from_chars also succeeds on fewer digits, reading 12zz as 0x12, so the end pointer has
        // to be checked too.
        if (error != std::errc() || next != begin + 4)
            fail("bad \\u escape");
        position_ += 4;
        return unit;
    }

    // Code points above 0xffff arrive as two escapes, a high surrogate and then a low one; either
    // without the other is refused, so appendUtf8 never gets a surrogate.
    std::uint32_t readCodePoint()
    {
        std::uint32_t const unit = readHex4();
        if (unit >= 0xdc00 && unit <= 0xdfff)
            fail("lone low surrogate");
        if (unit < 0xd800 || unit > 0xdbff)
            return unit;
        if (text_.compare(position_, 2, "\\u") != 0)
            fail("lone high surrogate");
        position_ += 2;
        std::uint32_t const low = readHex4();
        if (low < 0xdc00 || low > 0xdfff)
            fail("bad low surrogate");
        // The pair d83d, de00 gives 0x10000 + (0x3d << 10) + 0x200 = 0x1f600.
        return 0x10000 + ((unit - 0xd800) << 10) + (low - 0xdc00);
    }

    // Each following byte carries six bits. For 0xe9 the two bytes are 0xc0 | 3 = 0xc3 and 0x80 |
    // 0x29 = 0xa9.
    static void appendUtf8(std::string& value, std::uint32_t codePoint)
    {
        if (codePoint < 0x80) {
            value += static_cast<char>(codePoint);
        } else if (codePoint < 0x800) {
            value += static_cast<char>(0xc0 | (codePoint >> 6));
            value += static_cast<char>(0x80 | (codePoint & 0x3f));
        } else if (codePoint < 0x10000) {
            value += static_cast<char>(0xe0 | (codePoint >> 12));
            value += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3f));
            value += static_cast<char>(0x80 | (codePoint & 0x3f));
        } else {
            value += static_cast<char>(0xf0 | (codePoint >> 18));
            value += static_cast<char>(0x80 | ((codePoint >> 12) & 0x3f));
            value += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3f));
            value += static_cast<char>(0x80 | (codePoint & 0x3f));
        }
    }

    // A reference, so the text must outlive the reader.
    std::string const& text_;
    std::size_t position_ = 0;
};

std::string readAll(IDataInput& input)
{
    std::string text;
    char buffer[4096];
    while (std::size_t const count = input.Read(buffer, sizeof buffer)) {
        // A count above the buffer size would make append read past the buffer. The limit is
        // tested before appending, and an input of exactly MAX_INPUT_BYTES is still accepted.
        if (count > sizeof buffer || text.size() + count > PropertySerializer::MAX_INPUT_BYTES)
            throw Failure { "the input is too long" };
        text.append(buffer, count);
    }
    return text;
}

bool failed(Failure const& failure, char const* operation, bool throwOnError)
{
    if (throwOnError)
        ZANVEL_THROW(Exception, std::string(operation) + " failed: " + failure.reason);
    return false;
}

} // namespace

bool PropertySerializer::Serialize(Property const& property, IDataOutput& output, bool throwOnError)
{
    try {
        std::string text;
        appendProperty(text, property, 0);
        if (!output.Write(text.data(), text.size()))
            throw Failure { "the output refused the text" };
        return true;
    } catch (Failure const& failure) {
        return failed(failure, "Writing a property tree", throwOnError);
    }
}

bool PropertySerializer::Deserialize(Property& property, IDataInput& input, bool throwOnError)
{
    try {
        std::string const text = readAll(input);
        // The tree is built apart and assigned only once the whole text has parsed, which keeps
        // the caller's property unchanged on failure.
        property = Reader(text).readDocument();
        return true;
    } catch (Failure const& failure) {
        return failed(failure, "Reading a property tree", throwOnError);
    }
}

} // namespace Core
} // namespace Zanvel
