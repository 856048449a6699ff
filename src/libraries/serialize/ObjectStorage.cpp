/*
 * Collects pointers to strings and images and deletes them all when the storage is destroyed.
 * Duplicates are not detected, so a pointer must be handed over only once.
 */
#include "serialize/ObjectStorage.h"

#include "Types/Image.h"
#include "Types/String.h"

#include <vector>

namespace Serialize {

class ObjectStorage::Impl
{
public:
    ~Impl()
    {
        for (Types::String const* string : strings)
            delete string;
        for (Types::Image const* image : images)
            delete image;
    }

    std::vector<Types::String const*> strings;
    std::vector<Types::Image const*> images;
};

ObjectStorage::ObjectStorage() : m_impl(std::make_unique<Impl>())
{
}

// Defaulted here, where Impl is complete, because unique_ptr needs the full type to delete it.
ObjectStorage::~ObjectStorage() = default;

void ObjectStorage::Obtain(Types::String const* string)
{
    if (string)
        m_impl->strings.push_back(string);
}

void ObjectStorage::Obtain(Types::Image const* image)
{
    if (image)
        m_impl->images.push_back(image);
}

bool ObjectStorage::empty() const
{
    return m_impl->strings.empty() && m_impl->images.empty();
}

} // namespace Serialize
