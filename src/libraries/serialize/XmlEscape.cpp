/*
 * Turns UTF-16 text or UTF-8 bytes into a string an XML attribute can hold, and back. Both writers
 * first scan the whole input with canCarry, and only when that fails do they double backslashes
 * and write escapes. The flag they return must therefore be kept with the text, since a doubled
 * backslash in unescaped text is simply two backslashes. Both readers go through walkEscaped and
 * differ in the escape letter they accept and in what an escape appends, a UTF-16 unit or a byte.
 * A malformed escape makes the whole result empty, not just the part after it.
 */
#include "serialize/XmlEscape.h"

#include <algorithm>
#include <cstddef>
#include <iterator>

namespace Serialize {

namespace XmlEscape {

namespace {

QChar const g_escape = QLatin1Char('\\');

// Takes a whole code point or a lone UTF-16 unit. The gap from 0xD800 to 0xDFFF makes a single
// surrogate fail, so code that walks a QString must step over valid pairs before it asks.
bool isXmlChar(char32_t c)
{
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD)
        || (c >= 0x10000 && c <= 0x10FFFF);
}

// One UTF-8 sequence; an invalid one is its first byte alone.
struct Sequence
{
    std::size_t length;
    char32_t codePoint;
    bool valid;
};

// The lead bytes of the sequences of two, three and four bytes.
struct Lead
{
    unsigned char mask;
    unsigned char pattern;
    std::size_t length;
    // Anything smaller has a shorter form.
    char32_t smallest;
};

// Ordered by length: decodeAt searches the rows by mask, but appendUtf8 picks them by index, so
// the order must stay.
Lead const g_leads[] = {{0xE0, 0xC0, 2, 0x80}, {0xF0, 0xE0, 3, 0x800}, {0xF8, 0xF0, 4, 0x10000}};

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
Sequence decodeAt(std::string const& bytes, std::size_t position)
{
    auto const byteAt = [&bytes](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
    unsigned char const first = byteAt(position);
    if (first < 0x80)
        return {1, first, true};
    // The length of 1 makes callers advance and try again at the next byte. The code point 0 keeps
    // an invalid byte from being taken for a backslash in escapeBytes.
    Sequence const invalid{1, 0, false};
    Lead const* const lead = std::find_if(std::begin(g_leads), std::end(g_leads),
                                          [first](Lead const& l) { return (first & l.mask) == l.pattern; });
    // A stray continuation byte matches no row. The position lies inside the string, so the
    // subtraction cannot wrap, and a sequence cut off by the end is refused before its missing
    // bytes are read.
    if (lead == std::end(g_leads) || bytes.size() - position < lead->length)
        return invalid;
    // The inverted mask leaves the lead byte's payload. For E2 82 AC that is 2; the next byte
    // gives 2 * 64 + 2 = 0x82, and the last 0x82 * 64 + 0x2C = 0x20AC.
    char32_t codePoint = first & static_cast<unsigned char>(~lead->mask);
    for (std::size_t i = 1; i < lead->length; ++i) {
        unsigned char const next = byteAt(position + i);
        if ((next & 0xC0) != 0x80)
            return invalid;
        codePoint = (codePoint << 6) | (next & 0x3F);
    }
    // Well-formed bits are not enough: C0 80 decodes to 0, below the smallest value of 0x80 for
    // two bytes, and is refused.
    if (codePoint < lead->smallest || codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF))
        return invalid;
    return {lead->length, codePoint, true};
}

// Built by hand: QString::fromUtf8 drops a leading byte order mark.
void appendCodePoint(QString& text, char32_t codePoint)
{
    if (QChar::requiresSurrogates(codePoint)) {
        text += QChar(QChar::highSurrogate(codePoint));
        text += QChar(QChar::lowSurrogate(codePoint));
    } else {
        text += QChar(static_cast<char16_t>(codePoint));
    }
}

void appendHex(QString& text, char prefix, unsigned value, int digits)
{
    text += g_escape;
    text += QLatin1Char(prefix);
    // Pads with zeros, so 1 in four digits becomes 0001. Only the digits are made upper case; the
    // prefix must stay lower case, as the readers compare it exactly.
    text += QStringLiteral("%1").arg(value, digits, 16, QLatin1Char('0')).toUpper();
}

bool isPairAt(QString const& text, int i)
{
    return text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate();
}

bool canCarry(QString const& text)
{
    for (int i = 0; i < text.size(); ++i) {
        if (isPairAt(text, i))
            ++i;
        else if (!isXmlChar(text[i].unicode()))
            return false;
    }
    return true;
}

bool canCarry(std::string const& bytes)
{
    for (std::size_t i = 0; i < bytes.size();) {
        Sequence const sequence = decodeAt(bytes, i);
        if (!sequence.valid || !isXmlChar(sequence.codePoint))
            return false;
        i += sequence.length;
    }
    return true;
}

// The hexadecimal number of exactly `digits` digits at `position`, if there is one.
std::optional<unsigned> hexAt(QString const& text, int position, int digits)
{
    // Keeps the loop below inside the text. With at most four digits asked for, the value stays
    // within 0xFFFF.
    if (text.size() - position < digits)
        return std::nullopt;
    unsigned value = 0;
    for (int i = position; i < position + digits; ++i) {
        char16_t const c = text[i].unicode();
        unsigned digit = 0;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        else
            return std::nullopt;
        value = value * 16 + digit;
    }
    return value;
}

void appendUtf8(std::string& bytes, char32_t c)
{
    if (c < 0x80) {
        bytes += static_cast<char>(c);
        return;
    }
    Lead const& lead = c < 0x800 ? g_leads[0] : c < 0x10000 ? g_leads[1] : g_leads[2];
    // Six bits a continuation byte, the highest bits in the lead byte.
    std::size_t const continuations = lead.length - 1;
    // For U+20AC there are two continuations: the lead is 0xE0 | 2 = 0xE2, then the loop adds 0x82
    // and 0xAC.
    bytes += static_cast<char>(lead.pattern | (c >> (6 * continuations)));
    for (std::size_t i = continuations; i-- > 0;)
        bytes += static_cast<char>(0x80 | ((c >> (6 * i)) & 0x3F));
}

// Walks an escaped attribute: each plain character (a surrogate pair as one) goes to
// `plain`, each escape to `escape`, which gets the position after the backslash and returns
// the length of the escape there, 0 when it is malformed.
template <class Plain, class Escape>
bool walkEscaped(QString const& text, Plain plain, Escape escape)
{
    for (int i = 0; i < text.size();) {
        if (text[i] != g_escape) {
            bool const pair = isPairAt(text, i);
            plain(pair ? QChar::surrogateToUcs4(text[i], text[i + 1]) : text[i].unicode());
            i += pair ? 2 : 1;
        } else if (i + 1 < text.size() && text[i + 1] == g_escape) {
            plain(g_escape.unicode());
            i += 2;
        } else {
            // A backslash at the very end has nothing after it and counts as malformed, so the
            // callback gets only positions inside the text.
            int const length = i + 1 < text.size() ? escape(i + 1) : 0;
            if (length == 0)
                return false;
            i += 1 + length;
        }
    }
    return true;
}

} // namespace

QString escapeText(QString const& text, bool& escaped)
{
    escaped = !canCarry(text);
    if (!escaped)
        return text;
    QString result;
    for (int i = 0; i < text.size(); ++i) {
        if (isPairAt(text, i)) {
            result += text[i];
            result += text[++i];
        } else if (text[i] == g_escape) {
            result += QStringLiteral("\\\\");
        } else if (isXmlChar(text[i].unicode())) {
            result += text[i];
        } else {
            appendHex(result, 'u', text[i].unicode(), 4);
        }
    }
    return result;
}

std::optional<QString> unescapeText(QString const& escaped)
{
    QString result;
    bool const ok = walkEscaped(
        escaped, [&result](char32_t c) { appendCodePoint(result, c); },
        [&escaped, &result](int position) {
            if (escaped[position] != QLatin1Char('u'))
                return 0;
            std::optional<unsigned> const unit = hexAt(escaped, position + 1, 4);
            if (!unit)
                return 0;
            result += QChar(static_cast<char16_t>(*unit));
            // The letter and four digits; walkEscaped adds the backslash itself.
            return 5;
        });
    return ok ? std::optional<QString>(result) : std::nullopt;
}

QString escapeBytes(std::string const& bytes, bool& escaped)
{
    // There is no early return as in escapeText, because even plain bytes still have to be decoded
    // into UTF-16.
    escaped = !canCarry(bytes);
    QString result;
    for (std::size_t i = 0; i < bytes.size();) {
        Sequence const sequence = decodeAt(bytes, i);
        if (escaped && sequence.codePoint == '\\') {
            result += QStringLiteral("\\\\");
        } else if (sequence.valid && isXmlChar(sequence.codePoint)) {
            appendCodePoint(result, sequence.codePoint);
        } else {
            // Writes a valid but forbidden character byte by byte, so U+FFFE becomes \xEF\xBF\xBE,
            // while an invalid byte such as FF gives just \xFF.
            for (std::size_t k = 0; k < sequence.length; ++k)
                appendHex(result, 'x', static_cast<unsigned char>(bytes[i + k]), 2);
        }
        i += sequence.length;
    }
    return result;
}

std::optional<std::string> unescapeBytes(QString const& escaped)
{
    std::string result;
    bool const ok = walkEscaped(
        escaped, [&result](char32_t c) { appendUtf8(result, c); },
        [&escaped, &result](int position) {
            if (escaped[position] != QLatin1Char('x'))
                return 0;
            std::optional<unsigned> const byte = hexAt(escaped, position + 1, 2);
            if (!byte)
                return 0;
            // Appended raw, not encoded as a character, so \xFF gives back the single byte FF. The
            // 3 below counts the letter and two digits.
            result += static_cast<char>(*byte);
            return 3;
        });
    return ok ? std::optional<std::string>(result) : std::nullopt;
}

} // namespace XmlEscape

} // namespace Serialize
