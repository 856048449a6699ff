/*
 * Declares the output interface that archive code writes to, where the argument's static type
 * picks the overload. Calls form a flat sequence, with nesting expressed only by paired start and
 * end marks.
 */
#pragma once

#include "serialize/Marks.h"

#include <string>

namespace Types {
class String;
class Image;
} // namespace Types

namespace Serialize {

// Output of an archive: one call per value, name or structural mark.
class IFormatter
{
public:
    // Formatters may finish their output on deletion, which happens through this base.
    virtual ~IFormatter() = default;

    // Catches pointers without an overload of their own; even a char const* comes here, not to
    // std::string.
    virtual void write(void const* pointer) = 0;
    virtual void write(bool const& value) = 0;
    virtual void write(int const& value) = 0;
    virtual void write(unsigned int const& value) = 0;
    virtual void write(long long const& value) = 0;
    virtual void write(unsigned long long const& value) = 0;
    virtual void write(double const& value) = 0;
    virtual void write(std::string const& value) = 0;
    virtual void write(Types::String const* value) = 0;
    virtual void write(Types::Image const* value) = 0;
    virtual void write(Name const& name) = 0;
    virtual void write(BodyStart const& start) = 0;
    virtual void write(BodyEnd const& end) = 0;
    virtual void write(ObjectRef const& ref) = 0;
    virtual void write(ArrayStart const& start) = 0;
    virtual void write(ArrayEnd const& end) = 0;
    virtual void write(ItemStart const& start) = 0;
    virtual void write(ItemEnd const& end) = 0;
};

} // namespace Serialize
