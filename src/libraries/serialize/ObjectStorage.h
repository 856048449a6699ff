#pragma once

#include <memory>

namespace Types {
class String;
class Image;
} // namespace Types

namespace Serialize {

// Owner of the strings and images created while reading an archive. Records read point
// into it, so it must outlive them.
class ObjectStorage
{
public:
    ObjectStorage();
    ~ObjectStorage();
    ObjectStorage(ObjectStorage const&) = delete;
    ObjectStorage& operator=(ObjectStorage const&) = delete;

    // Takes ownership; a null pointer is ignored.
    void Obtain(Types::String const* string);
    void Obtain(Types::Image const* image);

    // Whether it holds no string and no image.
    bool empty() const;

private:
    class Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace Serialize
