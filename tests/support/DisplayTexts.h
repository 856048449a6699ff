#pragma once

// Checks that what a stock collection shows a person reads as text, not as the model's ids.

#include "EditorCollection/Container.h"

#include <set>
#include <string>
#include <vector>

namespace DisplayTexts {

// The ids of a collection that a person reads: its categories, their descriptions, and the
// names and descriptions of its items. For the four kinds of stock collections.
template <class T>
std::set<std::string> shownIds(EditorCollection::Container<T> const& collection);

// The ids, with the model names' domain added, whose display text is empty or the id itself.
std::vector<std::string> withoutText(std::set<std::string> const& ids);

} // namespace DisplayTexts
