#pragma once

#include "serialize/Record.h"

#include <deque>
#include <map>
#include <string>

namespace Types {
class Image;
} // namespace Types

namespace EditorCollection {

// One collection of stock items of type T: the items in registration order, the category ids
// in display order, the items of each category, each item's preview picture and status, and
// the description of each category. Items and pictures are held by pointer and never owned:
// the items belong to the stock groups and the pictures to the collection controller. Only
// the object frame is archived (a container read back is empty); the log lists the items,
// the stock flag, the category items, the descriptions and the statuses.
template <class T>
class Container : public Serialize::ISerializable
{
public:
    SERIALIZE_CREATABLE_RECORD(Container);

    // The archive name of this kind of container.
    static char const* NameInArchive();

    template <class Archive, class Self>
    static void InteractionWithArchive(Archive& archive, Self& self)
    {
        if constexpr (Serialize::Details::isLogger<Archive>)
        {
            archive & Serialize::Name("items") & self.items
                    & Serialize::Name("stock") & self.stock
                    & Serialize::Name("category2items") & self.category2items
                    & Serialize::Name("category2desc") & self.category2desc
                    & Serialize::Name("item2status") & self.item2status;
        }
    }

    // Appends the item (also when it is listed already), points its picture entry at `image`
    // and appends it to the list of each category id.
    Container& addItem(T const* item, Types::Image const* image, std::deque<std::string> const& categoryIds)
    {
        items.push_back(item);
        item2image[item] = image;
        for (std::string const& category : categoryIds)
            category2items[category].push_back(item);
        return *this;
    }

    std::deque<T const*> items;
    bool stock = false;
    std::deque<std::string> categories;
    std::map<std::string, std::deque<T const*>> category2items;
    std::map<T const*, Types::Image const*> item2image;
    std::map<std::string, std::string> category2desc;
    std::map<T const*, int> item2status;
};

} // namespace EditorCollection

namespace Transition {
class Object;
} // namespace Transition
namespace Overlay {
class Preset;
} // namespace Overlay
namespace Effect {
class Object;
} // namespace Effect
namespace Import {
class Object;
} // namespace Import
namespace Media {
class File;
} // namespace Media

namespace EditorCollection {
template <>
char const* Container<Transition::Object>::NameInArchive();
template <>
char const* Container<Overlay::Preset>::NameInArchive();
template <>
char const* Container<Effect::Object>::NameInArchive();
template <>
char const* Container<Import::Object>::NameInArchive();
template <>
char const* Container<Media::File>::NameInArchive();
} // namespace EditorCollection

extern template class EditorCollection::Container<Transition::Object>;
extern template class EditorCollection::Container<Overlay::Preset>;
extern template class EditorCollection::Container<Effect::Object>;
extern template class EditorCollection::Container<Import::Object>;
extern template class EditorCollection::Container<Media::File>;
