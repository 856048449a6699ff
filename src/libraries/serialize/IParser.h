#pragma once

#include "serialize/Marks.h"

#include <string>

namespace Types {
class String;
class Image;
} // namespace Types

namespace Serialize {

// Input of an archive, in the order of IFormatter's writes. A value that is not found
// leaves its target unchanged. Strings and images read are handed to the parser's
// ObjectStorage, which owns them.
class IParser
{
public:
    virtual ~IParser() = default;

    virtual void read(bool& value) = 0;
    virtual void read(int& value) = 0;
    virtual void read(unsigned int& value) = 0;
    virtual void read(long long& value) = 0;
    virtual void read(unsigned long long& value) = 0;
    virtual void read(double& value) = 0;
    virtual void read(std::string& value) = 0;
    virtual void read(Types::String const*& value) = 0;
    virtual void read(Types::Image const*& value) = 0;
    virtual void read(Name const& name) = 0;
    virtual void read(BodyStart const& start) = 0;
    virtual void read(BodyEnd const& end) = 0;
    virtual void read(ObjectRef& ref) = 0;
    virtual void read(ArrayStart& start) = 0;
    virtual void read(ArrayEnd const& end) = 0;
    virtual void read(ItemStart const& start) = 0;
    virtual void read(ItemEnd const& end) = 0;
};

} // namespace Serialize
