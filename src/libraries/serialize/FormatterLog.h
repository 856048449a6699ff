#pragma once

#include "serialize/IFormatter.h"

#include <cstdint>
#include <iosfwd>
#include <string>

namespace Serialize {

// The text output of log dumps: every write appends a few characters to one line.
class FormatterLog final : public IFormatter
{
public:
    // Where the following writes go; must be set before the first write.
    void setStream(std::ostream* stream);

    // A four-letter tag of a value (letters A to P), "NULL" for 0.
    static std::string hash(std::uint64_t value);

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
    void write(Name const& name) override;
    void write(BodyStart const& start) override;
    void write(BodyEnd const& end) override;
    void write(ObjectRef const& ref) override;
    void write(ArrayStart const& start) override;
    void write(ArrayEnd const& end) override;
    void write(ItemStart const& start) override;
    void write(ItemEnd const& end) override;

private:
    std::ostream* m_stream = nullptr;
};

} // namespace Serialize
