/*
 * Gives named access to property trees by searching their direct children in order. The lookups
 * share findChild; they differ in whether a missing child is reported, thrown on or added. Ratios
 * are built on top as two named children.
 */
#include "Zanvel/Conf/Properties.h"

#include "Zanvel/Exception.h"

namespace Zanvel {
namespace Conf {

namespace {

std::string const ratioNumerator = "num";
std::string const ratioDenominator = "den";

// Of several children with one name the first is found, so later duplicates stay hidden.
Core::Property const* findChild(Core::Property const& tree, std::string const& key)
{
    for (std::size_t i = 0; i < tree.Count(); ++i) {
        if (tree[i].GetName() == key)
            return &tree[i];
    }
    return nullptr;
}

} // namespace

bool ChildExists(Core::Property const& tree, std::string const& key)
{
    return findChild(tree, key) != nullptr;
}

Core::Property const& GetChild(Core::Property const& tree, std::string const& key)
{
    Core::Property const* child = findChild(tree, key);
    if (!child)
        ZANVEL_THROW(Exception, "property \"" + tree.GetName() + "\" has no child \"" + key + "\"");
    return *child;
}

Core::Property& SetChild(Core::Property& tree, std::string const& key)
{
    if (Core::Property const* child = findChild(tree, key))
        return const_cast<Core::Property&>(*child);
    return tree.AddChild(Core::Property(key));
}

Ratio GetRatio(Core::Property const& property)
{
    return Ratio{GetChild(property, ratioNumerator).GetInt(), GetChild(property, ratioDenominator).GetInt()};
}

void SetRatio(Core::Property& property, Ratio ratio)
{
    // Going through SetChild makes a repeated call overwrite the same two children instead of
    // adding more.
    SetChild(property, ratioNumerator).SetInt(ratio.num);
    SetChild(property, ratioDenominator).SetInt(ratio.den);
}

} // namespace Conf
} // namespace Zanvel
