/*
 * Scans the collection in order and compares tag and type alone, so differing locations or
 * descriptions do not prevent a match.
 */
#include "Import/RegisteredItem.h"

#include "EditorCollection/Container.h"
#include "Import/Object.h"

namespace Import {

Object const* registeredItem(Object const& outside, EditorCollection::Container<Object> const& collection)
{
    for (Object const* item : collection.items)
    {
        if (item->tag == outside.tag && item->type == outside.type)
            return item;
    }
    return nullptr;
}

} // namespace Import
