#pragma once

namespace Types {
class String;
} // namespace Types

namespace Media {

class FileParser;

// Makes the file parsers of the media controller; the caller owns each parser.
class ICreatorFileParser
{
public:
    virtual ~ICreatorFileParser() = default;
    virtual FileParser* CreateFileParser(Types::String const& path) = 0;
};

} // namespace Media
