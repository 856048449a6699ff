#pragma once

#include "Timeline/ClipMap.h"
#include "Timeline/SharedClipMap.h"

#include "serialize/FieldOperations.h"

#include <type_traits>
#include <utility>

namespace Serialize {

// A map of clips is archived as a std::map is, entry after entry in the order of the clips.
template <class A, class Value>
Details::OutputArchive<A> operator&(A& archive, Timeline::ClipMap<Value> const& items)
{
    Details::writeMap(archive, items);
    return archive;
}

template <class A, class Value>
Details::OutputArchive<A> operator&(A& archive, Timeline::SharedClipMap<Value> const& items)
{
    Details::writeMap(archive, items);
    return archive;
}

namespace Details {

// The entries move as the map grows, so records held as values are read as movable: nothing
// in the archive may refer to them.
template <class Value, template <class> class Map>
IDeserializer& readClipMap(IDeserializer& archive, Map<Value>& items)
{
    Details::readItems(archive, [&items](IDeserializer& itemArchive) {
        Timeline::Clip const* clip = nullptr;
        itemArchive & Name("Key") & clip & Name("Value");
        Value value{};
        if constexpr (Details::isRecord<Value>)
            itemArchive.readMovable(value);
        else
            itemArchive & value;
        // A clip listed twice keeps the value read last.
        items.insert_or_assign(clip, std::move(value));
    });
    return archive;
}

} // namespace Details

template <class Value>
IDeserializer& operator&(IDeserializer& archive, Timeline::ClipMap<Value>& items)
{
    return Details::readClipMap(archive, items);
}

template <class Value>
IDeserializer& operator&(IDeserializer& archive, Timeline::SharedClipMap<Value>& items)
{
    return Details::readClipMap(archive, items);
}

} // namespace Serialize
