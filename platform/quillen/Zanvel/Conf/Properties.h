#pragma once

#include "Zanvel/Core/Property.h"

#include <string>

namespace Zanvel {
namespace Conf {

// Keyed access to the property trees of format and codec descriptions: a key names a direct
// child of the tree.

bool ChildExists(Core::Property const& tree, std::string const& key);

// The child named `key`; throws Zanvel::Exception when there is none.
Core::Property const& GetChild(Core::Property const& tree, std::string const& key);

// The child named `key`, added when there is none yet. The reference lasts until the next
// child is added to `tree`.
Core::Property& SetChild(Core::Property& tree, std::string const& key);

// A ratio kept as a property with the two integer children "num" and "den". Readers divide
// only after checking the denominator, which a stored ratio may leave 0.
struct Ratio
{
    long long num = 0;
    long long den = 1;
};

// Throws Zanvel::Exception when `property` holds no ratio.
Ratio GetRatio(Core::Property const& property);
void SetRatio(Core::Property& property, Ratio ratio);

} // namespace Conf
} // namespace Zanvel
