#pragma once

#include <QString>

namespace Types {
class Image;
} // namespace Types

namespace Serialize {

// Where images come from when an archive is read: a new image the caller owns, or null.
class IContentExtractor
{
public:
    virtual Types::Image const* GetImage(QString const& name) = 0;
    virtual ~IContentExtractor() = default;
};

} // namespace Serialize
