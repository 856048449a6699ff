/*
 * Decodes a byte sequence of kind bytes and payloads into typed values. Construction walks the
 * sequence once from kind to kind and only then puts the cursor behind the header. Each later read
 * that takes bytes moves that one cursor forward, so reads must come in the order of the writes.
 * Strings and images made on the way go to the ObjectStorage, while the parser keeps a map of
 * images by name.
 */
#include "serialize/ParserBinary.h"

#include "serialize/Errors.h"
#include "serialize/IContentExtractor.h"
#include "serialize/Marks.h"
#include "serialize/ObjectStorage.h"

#include "Types/String.h"

#include <cstdint>
#include <cstring>
#include <limits>

namespace Serialize {

namespace {

[[noreturn]] void refuse(char const* problem)
{
    throw MalformedArchive(std::string("The in-memory archive is damaged: ") + problem);
}

std::int32_t lengthAt(char const* bytes)
{
    std::int32_t length;
    // Copied with memcpy because the length may stand at an address that is not aligned for an
    // int32.
    std::memcpy(&length, bytes, sizeof(length));
    return length;
}

// The bytes that follow a kind byte, given what follows it in the sequence, or -1 for a kind
// the writer never writes. Texts of UTF-16 units take two bytes a unit; a null text has the
// length -1.
long long payloadOf(char kind, char const* next, long long available)
{
    using F = FormatterBinary;
    switch (kind)
    {
    case F::BoolValue:
        return 1;
    case F::IntValue:
    case F::UnsignedValue:
    case F::ArrayOpening:
        return 4;
    case F::LongValue:
    case F::UnsignedLongValue:
    case F::DoubleValue:
    case F::Reference:
        return 8;
    case F::BodyClosing:
    case F::ArrayClosing:
    case F::ItemOpening:
    case F::ItemClosing:
        return 0;
    case F::Utf8Value:
    case F::BodyOpening:
    case F::TextValue:
    case F::ImageValue: {
        // The four length bytes must themselves lie inside the sequence before lengthAt reads
        // them.
        if (available < 4)
            refuse("it ends early");
        // Held as long long so that doubling a length near the int32 limit cannot overflow.
        long long const length = lengthAt(next);
        bool const units = kind == F::TextValue || kind == F::ImageValue;
        if (length < 0 && !(kind == F::TextValue && length == -1))
            refuse("a text has a negative length");
        // A TextValue of length 3 takes 4 + 3 * 2 = 10 bytes, a Utf8Value of length 3 takes 4 + 3
        // = 7, and a null text takes just the 4 length bytes.
        return 4 + (length < 0 ? 0 : length * (units ? 2 : 1));
    }
    default:
        return -1;
    }
}

} // namespace

IParser* MakeBinaryParser(QByteArray const& in, IContentExtractor& extractor, ObjectStorage& storage)
{
    return new ParserBinary(in, extractor, storage);
}

ParserBinary::ParserBinary(QByteArray const& in, IContentExtractor& extractor, ObjectStorage& storage)
    : m_in(in)
    , m_extractor(extractor)
    , m_storage(storage)
{
    checkWhole();
    // The first value follows the header byte and the four bytes of the total length.
    m_position = 5;
}

// Checks kinds and lengths only. Whether bodies, arrays and items are properly nested shows later,
// when a read expects a kind and meets another.
void ParserBinary::checkWhole() const
{
    // The stored length counts the whole sequence, these five bytes included. The size test stands
    // first so that the other two do not read past a short sequence.
    if (m_in.size() < 5 || m_in[0] != FormatterBinary::Header || lengthAt(m_in.constData() + 1) != m_in.size())
        refuse("its length is not the one it was written with");
    long long position = 5;
    long long const end = m_in.size();
    while (position < end)
    {
        char const kind = m_in[static_cast<int>(position)];
        ++position;
        long long const payload = payloadOf(kind, m_in.constData() + position, end - position);
        if (payload < 0)
            refuse("it holds a value of no kind the writer writes");
        // Refusing a payload longer than the rest keeps position from passing end, so the loop
        // stops exactly at the end of the last value.
        if (payload > end - position)
            refuse("it ends early");
        position += payload;
    }
}

void ParserBinary::read(bool& value)
{
    // Taken as a char, since copying a byte other than 0 or 1 straight into a bool would be
    // undefined; any nonzero byte reads as true.
    value = take<char>(FormatterBinary::BoolValue) != 0;
}

void ParserBinary::read(int& value)
{
    value = take<int>(FormatterBinary::IntValue);
}

void ParserBinary::read(unsigned int& value)
{
    value = take<unsigned int>(FormatterBinary::UnsignedValue);
}

void ParserBinary::read(long long& value)
{
    value = take<long long>(FormatterBinary::LongValue);
}

void ParserBinary::read(unsigned long long& value)
{
    value = take<unsigned long long>(FormatterBinary::UnsignedLongValue);
}

void ParserBinary::read(double& value)
{
    value = take<double>(FormatterBinary::DoubleValue);
}

void ParserBinary::read(std::string& value)
{
    auto const length = take<std::int32_t>(FormatterBinary::Utf8Value);
    if (length < 0)
        refuse("a text has a negative length");
    value.assign(takeBytes(length), static_cast<std::size_t>(length));
}

void ParserBinary::read(Types::String const*& value)
{
    bool isNull = false;
    QString const text = takeText(FormatterBinary::TextValue, &isNull);
    if (isNull)
    {
        value = nullptr;
        return;
    }
    // Unlike images, strings are not shared: every read of a text makes a new one.
    auto* const string = new Types::String(text);
    m_storage.Obtain(string);
    value = string;
}

void ParserBinary::read(Types::Image const*& value)
{
    QString const name = takeText(FormatterBinary::ImageValue);
    auto known = m_images.find(name);
    if (known == m_images.end())
    {
        // The extractor's answer is kept even when it is null. Obtain runs only on this first
        // meeting of a name, so a shared image is owned, and later deleted, once.
        known = m_images.emplace(name, m_extractor.GetImage(name)).first;
        m_storage.Obtain(known->second);
    }
    value = known->second;
}

// Takes no bytes: values are matched by their order, not by field name.
void ParserBinary::read(Name const&)
{
}

void ParserBinary::read(BodyStart const& start)
{
    auto const length = take<std::int32_t>(FormatterBinary::BodyOpening);
    if (length < 0)
        refuse("a type name has a negative length");
    char const* const typeName = takeBytes(length);
    // The stored name is a run of bytes with no terminator to rely on, so the lengths are compared
    // first and memcmp then stays within both texts.
    if (std::strlen(start.typeName) != static_cast<std::size_t>(length)
        || std::memcmp(typeName, start.typeName, static_cast<std::size_t>(length)) != 0)
        refuse("a body is of another type than the one read");
}

void ParserBinary::read(BodyEnd const&)
{
    expect(FormatterBinary::BodyClosing);
}

void ParserBinary::read(ObjectRef& ref)
{
    ref.oid = ObjectId(take<std::uint64_t>(FormatterBinary::Reference));
}

void ParserBinary::read(ArrayStart& start)
{
    start.count = take<std::int32_t>(FormatterBinary::ArrayOpening);
}

void ParserBinary::read(ArrayEnd const&)
{
    expect(FormatterBinary::ArrayClosing);
}

void ParserBinary::read(ItemStart const&)
{
    expect(FormatterBinary::ItemOpening);
}

void ParserBinary::read(ItemEnd const&)
{
    expect(FormatterBinary::ItemClosing);
}

void ParserBinary::expect(Kind kind)
{
    // The kind byte is consumed before it is compared, so after a mismatch the cursor no longer
    // stands on a kind byte and reading cannot resume.
    if (*takeBytes(1) != kind)
        refuse("a value is of another kind than the one read");
}

// T must be a type that can be copied bytewise, and its size must equal the payload that payloadOf
// gives for the kind.
template <class T>
T ParserBinary::take(Kind kind)
{
    expect(kind);
    T value;
    std::memcpy(&value, takeBytes(static_cast<int>(sizeof(T))), sizeof(T));
    return value;
}

char const* ParserBinary::takeBytes(int count)
{
    // Compared with the bytes left, because m_position + count could overflow an int.
    if (count < 0 || count > m_in.size() - m_position)
        refuse("it ends early");
    char const* const bytes = m_in.constData() + m_position;
    m_position += count;
    return bytes;
}

QString ParserBinary::takeText(Kind kind, bool* isNull)
{
    auto const length = take<std::int32_t>(kind);
    if (isNull != nullptr)
        *isNull = length == -1;
    // Passing isNull is how a caller accepts a null text. Image names are read without it, so for
    // them -1 falls through to the refusal below.
    if (length == -1 && isNull != nullptr)
        return QString();
    // At most 2147483647 / 2 = 1073741823 units, so that the byte count passed to takeBytes fits
    // an int.
    if (length < 0 || length > std::numeric_limits<std::int32_t>::max() / static_cast<int>(sizeof(QChar)))
        refuse("a text has an impossible length");
    char const* const bytes = takeBytes(length * static_cast<int>(sizeof(QChar)));
    QString text(length, Qt::Uninitialized);
    std::memcpy(text.data(), bytes, static_cast<std::size_t>(length) * sizeof(QChar));
    return text;
}

} // namespace Serialize
