#pragma once

#include <QString>

namespace Types {
class Image;
} // namespace Types

namespace Serialize {

// Where images go when an archive is written: stores the image (null included) and
// returns the name under which the archive refers to it.
class IContentReceiver
{
public:
    virtual QString const& PutImage(Types::Image const* image) = 0;
    virtual ~IContentReceiver() = default;
};

} // namespace Serialize
