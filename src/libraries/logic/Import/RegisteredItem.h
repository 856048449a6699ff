#pragma once

namespace EditorCollection {
template <class T>
class Container;
} // namespace EditorCollection

namespace Import {

class Object;

// The registered entry that a record from outside (a drop, a paste) stands for: the first
// entry of the collection with the same tag and type, or null. Callers use that entry's
// location, never the one the outside record brings.
Object const* registeredItem(Object const& outside, EditorCollection::Container<Object> const& collection);

} // namespace Import
