/*
 * Encodes each write call as bytes appended to the caller's array. Values of fixed size go through
 * put, which adds a kind byte and the value's raw bytes, while texts add a length and then their
 * units. The constructor puts down a header with length 0 and the destructor fills in the real
 * length, so the array must outlive the formatter.
 */
#include "serialize/FormatterBinary.h"

#include "serialize/IContentReceiver.h"
#include "serialize/Marks.h"

#include "Types/String.h"

#include <cstdint>
#include <cstring>
#include <limits>
#include <stdexcept>

namespace Serialize {

namespace {

// Lengths count the units of a text; its bytes must fit an int too.
std::int32_t lengthOf(std::size_t size, std::size_t unitBytes = 1)
{
    // Dividing the limit instead of multiplying the size keeps the check itself from overflowing.
    // With two-byte units the largest accepted size is 2147483647 / 2 = 1073741823, which makes
    // 2147483646 bytes.
    if (size > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max()) / unitBytes)
        throw std::length_error("A text is too long for an archive");
    return static_cast<std::int32_t>(size);
}

} // namespace

IFormatter* MakeBinaryFormatter(QByteArray& out, IContentReceiver& receiver)
{
    return new FormatterBinary(out, receiver);
}

// The array may already hold bytes, so m_start takes its size before the header is appended. With
// 10 bytes present, the header's kind byte is at index 10 and its length at 11 to 14.
FormatterBinary::FormatterBinary(QByteArray& out, IContentReceiver& receiver)
    : m_out(out)
    , m_receiver(receiver)
    , m_start(out.size())
{
    put(Header, std::int32_t(0));
}

FormatterBinary::~FormatterBinary()
{
    std::int32_t const length = m_out.size() - m_start;
    // Skips the header's kind byte and overwrites the 0 behind it; memcpy is used since that
    // position need not be aligned for an int. If the array held 10 bytes and only a bool was
    // written, the length is 17 - 10 = 7.
    std::memcpy(m_out.data() + m_start + 1, &length, sizeof(length));
}

void FormatterBinary::write(void const*)
{
    throw std::logic_error("this method can not be called");
}

void FormatterBinary::write(bool const& value)
{
    put(BoolValue, static_cast<char>(value ? 1 : 0));
}

void FormatterBinary::write(int const& value)
{
    put(IntValue, value);
}

void FormatterBinary::write(unsigned int const& value)
{
    put(UnsignedValue, value);
}

void FormatterBinary::write(long long const& value)
{
    put(LongValue, value);
}

void FormatterBinary::write(unsigned long long const& value)
{
    put(UnsignedLongValue, value);
}

void FormatterBinary::write(double const& value)
{
    put(DoubleValue, value);
}

void FormatterBinary::write(std::string const& value)
{
    // The length counts bytes and no terminator follows, so zero bytes inside the text are kept.
    // lengthOf throws before anything is appended, and once it has passed, the cast below cannot
    // overflow.
    put(Utf8Value, lengthOf(value.size()));
    m_out.append(value.data(), static_cast<int>(value.size()));
}

// A null text has the length -1.
void FormatterBinary::write(Types::String const* value)
{
    // lengthOf never returns a negative number, so -1 keeps a null text apart from an empty one,
    // which has length 0.
    if (value == nullptr)
        put(TextValue, std::int32_t(-1));
    else
        putText(TextValue, *value);
}

void FormatterBinary::write(Types::Image const* value)
{
    putText(ImageValue, m_receiver.PutImage(value));
}

void FormatterBinary::write(Name const&)
{
}

void FormatterBinary::write(BodyStart const& start)
{
    // The type name must end with a zero byte. The object's id, also part of the mark, is not
    // written here.
    std::size_t const length = std::strlen(start.typeName);
    put(BodyOpening, lengthOf(length));
    m_out.append(start.typeName, static_cast<int>(length));
}

void FormatterBinary::write(BodyEnd const&)
{
    m_out.append(BodyClosing);
}

void FormatterBinary::write(ObjectRef const& ref)
{
    put(Reference, ref.oid.value());
}

void FormatterBinary::write(ArrayStart const& start)
{
    put(ArrayOpening, start.count);
}

void FormatterBinary::write(ArrayEnd const&)
{
    m_out.append(ArrayClosing);
}

void FormatterBinary::write(ItemStart const&)
{
    m_out.append(ItemOpening);
}

void FormatterBinary::write(ItemEnd const&)
{
    m_out.append(ItemClosing);
}

// Copies the object representation, so T must be trivially copyable, and its size alone decides
// how many bytes follow the kind: a four-byte int takes 5 in total.
template <class T>
void FormatterBinary::put(Kind kind, T const& value)
{
    char bytes[1 + sizeof(T)];
    bytes[0] = kind;
    std::memcpy(bytes + 1, &value, sizeof(T));
    m_out.append(bytes, static_cast<int>(sizeof(bytes)));
}

void FormatterBinary::putText(Kind kind, QString const& text)
{
    // The length counts UTF-16 units, not bytes: "abc" is stored as 3 and followed by 6 bytes. The
    // limit checked here also keeps the multiplication below within an int.
    std::int32_t const length = lengthOf(static_cast<std::size_t>(text.size()), sizeof(QChar));
    put(kind, length);
    m_out.append(reinterpret_cast<char const*>(text.constData()), length * static_cast<int>(sizeof(QChar)));
}

} // namespace Serialize
