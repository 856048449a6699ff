/*
 * Prints each write as readable text on the stream. Most pieces bring their own leading space, so
 * values can follow one another without separator logic, and structural marks become brackets. Raw
 * pointers, images and object references are shortened to tags by hash.
 */
#include "serialize/FormatterLog.h"

#include "Types/String.h"
#include "Zanvel/Util/StringConversion.h"

#include <ostream>
#include <vector>

namespace Serialize {

namespace {

std::string addressTag(void const* address)
{
    return FormatterLog::hash(reinterpret_cast<std::uintptr_t>(address));
}

} // namespace

void FormatterLog::setStream(std::ostream* stream)
{
    m_stream = stream;
}

std::string FormatterLog::hash(std::uint64_t value)
{
    // Zero has no digits to mix in, so it gets a fixed word; null addresses end up here too.
    if (value == 0)
        return "NULL";
    std::vector<std::uint32_t> digits;
    // Collects the hex digits from the lowest up, without leading zeros: 0x1A3 gives 3, A, 1.
    for (std::uint64_t rest = value; rest != 0; rest >>= 4)
        digits.push_back(static_cast<std::uint32_t>(rest & 0xF));

    // A left rotation by one digit that mixes the digit wrapping round with the next one.
    std::uint32_t h = 0xDEADBABE;
    // From 0xDEADBABE with digit 3, top is D, D ^ 3 is E, and the low digit E ^ E becomes 0;
    // shifting and putting D at the end gives 0xEADBAB0D.
    auto const step = [&h](std::uint32_t digit) {
        std::uint32_t const top = h >> 28;
        h = ((h ^ ((top ^ digit) & 0xF)) << 4) | (top & 0xF);
    };
    for (int pass = 0; pass < 3; ++pass) {
        for (std::uint32_t const digit : digits)
            step(digit);
    }
    // One more round that leaves out the highest digit; a value of one digit gets no step here.
    for (std::size_t i = 0; i + 1 < digits.size(); ++i)
        step(digits[i]);

    // Uses four of the eight hex digits of h, so there are 65536 tags and different values can
    // share one. The value 1 ends with h = 0xDBAB225A and gives "KCFN".
    auto const letter = [h](int shift) { return static_cast<char>('A' + ((h >> shift) & 0xF)); };
    return {letter(20), letter(12), letter(4), letter(28)};
}

void FormatterLog::write(void const* pointer)
{
    *m_stream << " ?" << addressTag(pointer);
}

void FormatterLog::write(bool const& value)
{
    *m_stream << (value ? " Y" : " N");
}

void FormatterLog::write(int const& value)
{
    *m_stream << ' ' << value;
}

void FormatterLog::write(unsigned int const& value)
{
    *m_stream << ' ' << value;
}

void FormatterLog::write(long long const& value)
{
    *m_stream << ' ' << value;
}

void FormatterLog::write(unsigned long long const& value)
{
    *m_stream << ' ' << value;
}

void FormatterLog::write(double const& value)
{
    *m_stream << ' ' << value;
}

void FormatterLog::write(std::string const& value)
{
    *m_stream << ' ' << value;
}

void FormatterLog::write(Types::String const* value)
{
    *m_stream << ' ' << (value ? Zanvel::Util::toUtf8(*value) : std::string("<NULL>"));
}

// Tags the address, not the picture, so the same image may print differently in another run.
void FormatterLog::write(Types::Image const* value)
{
    *m_stream << " &" << addressTag(value);
}

void FormatterLog::write(Name const& name)
{
    *m_stream << ' ' << name.text << ':';
}

void FormatterLog::write(BodyStart const& start)
{
    *m_stream << " { <" << start.typeName << " oid=" << start.oid->value() << '>';
}

void FormatterLog::write(BodyEnd const& end)
{
    *m_stream << " /<" << end.start->typeName << "> }";
}

void FormatterLog::write(ObjectRef const& ref)
{
    *m_stream << " #" << hash(ref.oid.value());
}

void FormatterLog::write(ArrayStart const& start)
{
    *m_stream << " [(" << start.count << ')';
}

void FormatterLog::write(ArrayEnd const&)
{
    *m_stream << " ]";
}

void FormatterLog::write(ItemStart const&)
{
}

// The ints 7 and 8 as items of an array print as " [(2) 7,  8,  ]": the last item gets its comma
// too.
void FormatterLog::write(ItemEnd const&)
{
    *m_stream << ", ";
}

} // namespace Serialize
