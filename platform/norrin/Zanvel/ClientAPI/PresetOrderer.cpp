/*
 * Sorts tags and presets by two name lists held in memory. Create fills both lists once through
 * ReadPropertyFile, and the const Order methods then sort the caller's vector in place, tags by
 * their text and presets by their identifier. Both compare through orderRankOf.
 */
#include "Zanvel/ClientAPI/PresetOrderer.h"

#include "Zanvel/ClientAPI/PresetStorage.h"
#include "Zanvel/Conf/Properties.h"

#include <algorithm>

namespace Zanvel {
namespace ClientAPI {

namespace {

// Entries that are not strings are dropped, so the names after them move up a rank. A missing key
// gives an empty list.
std::vector<std::string> orderedNamesOf(Core::Property const& tree, std::string const& key)
{
    std::vector<std::string> strings;
    if (!Conf::ChildExists(tree, key))
        return strings;
    Core::Property const& list = Conf::GetChild(tree, key);
    for (std::size_t index = 0; index < list.Count(); ++index)
    {
        if (list[index].IsString())
            strings.push_back(list[index].GetString());
    }
    return strings;
}

// The place of a name in the order: its index in the list, or past every listed one.
std::size_t orderRankOf(std::vector<std::string> const& order, std::string const& name)
{
    // With the order "b", "a", the name "b" ranks 0, "a" ranks 1 and an unlisted name 2. A name
    // listed twice takes its first place.
    return static_cast<std::size_t>(std::find(order.begin(), order.end(), name) - order.begin());
}

} // namespace

boost::intrusive_ptr<PresetOrderer> PresetOrderer::Create(ioPath const& orderFile)
{
    boost::intrusive_ptr<PresetOrderer> orderer(new PresetOrderer);
    Core::Property tree;
    if (ReadPropertyFile(orderFile, tree))
    {
        orderer->tags_ = orderedNamesOf(tree, "tags");
        orderer->presets_ = orderedNamesOf(tree, "presets");
    }
    return orderer;
}

void PresetOrderer::OrderTags(std::vector<std::string>& tags) const
{
    // The sort has to be stable: unlisted tags share one rank, compare as equal and so keep their
    // incoming order.
    std::stable_sort(tags.begin(), tags.end(), [this](std::string const& left, std::string const& right) {
        return orderRankOf(tags_, left) < orderRankOf(tags_, right);
    });
}

void PresetOrderer::OrderPresets(std::vector<boost::intrusive_ptr<Conf::IPreset const>>& presets) const
{
    std::stable_sort(presets.begin(), presets.end(),
                     [this](boost::intrusive_ptr<Conf::IPreset const> const& left,
                            boost::intrusive_ptr<Conf::IPreset const> const& right) {
                         return orderRankOf(presets_, left->GetId()) < orderRankOf(presets_, right->GetId());
                     });
}

} // namespace ClientAPI
} // namespace Zanvel
