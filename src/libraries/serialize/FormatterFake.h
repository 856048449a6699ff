/*
 * Implements each IFormatter write with an empty body, so archive code can run against it without
 * producing output. It keeps no state and reads no argument, so calls may come in any order. A
 * write added to IFormatter needs an empty override here too, or the class becomes abstract.
 */
#pragma once

#include "serialize/IFormatter.h"

namespace Serialize {

// The output of a dry run: every write does nothing.
class FormatterFake final : public IFormatter
{
public:
    // Accepted here, although the binary and XML formatters throw on a raw pointer.
    void write(void const*) override {}
    void write(bool const&) override {}
    void write(int const&) override {}
    void write(unsigned int const&) override {}
    void write(long long const&) override {}
    void write(unsigned long long const&) override {}
    void write(double const&) override {}
    void write(std::string const&) override {}
    void write(Types::String const*) override {}
    void write(Types::Image const*) override {}
    void write(Name const&) override {}
    void write(BodyStart const&) override {}
    void write(BodyEnd const&) override {}
    void write(ObjectRef const&) override {}
    void write(ArrayStart const&) override {}
    void write(ArrayEnd const&) override {}
    void write(ItemStart const&) override {}
    void write(ItemEnd const&) override {}
};

} // namespace Serialize
