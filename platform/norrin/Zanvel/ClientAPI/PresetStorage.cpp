/*
 * Loads presets from property tree files into one list and answers queries by tag or identifier
 * from it. LoadPresets passes each path to loadFile, which parses it with ReadPropertyFile and
 * appends what is new. The disabled filter and the orderer are applied at query time, so they can
 * be set before or after loading. Lookups are linear scans in load order.
 */
#include "Zanvel/ClientAPI/PresetStorage.h"

#include "Zanvel/Conf/Properties.h"
#include "Zanvel/Core/DataInputString.h"
#include "Zanvel/Core/PropertySerializer.h"

#include <glog/logging.h>

#include <algorithm>
#include <fstream>
#include <iterator>

namespace Zanvel {
namespace ClientAPI {

bool ReadPropertyFile(ioPath const& path, Core::Property& tree)
{
    std::ifstream file(path.native(), std::ios::binary);
    if (!file)
    {
        LOG(ERROR) << "Can not open the file \"" << path.utf8string() << "\"";
        return false;
    }
    std::string text;
    char buffer[1 << 14];
    // A final short block sets the stream's fail state although bytes arrived, so gcount decides
    // too. A file of 20000 bytes gives 16384, then 3616 with a failed read, then 0, which ends the
    // loop.
    while (file.read(buffer, sizeof buffer) || file.gcount() > 0)
    {
        text.append(buffer, static_cast<std::size_t>(file.gcount()));
        // Checking after each block stops an oversized file early, with at most one block held
        // beyond the limit.
        if (text.size() > Core::PropertySerializer::MAX_INPUT_BYTES)
        {
            LOG(ERROR) << "The file \"" << path.utf8string() << "\" is too large";
            return false;
        }
    }
    Core::DataInputString input(text);
    if (!Core::PropertySerializer::Deserialize(tree, input, false))
    {
        LOG(ERROR) << "The file \"" << path.utf8string() << "\" holds no property tree";
        return false;
    }
    return true;
}

boost::intrusive_ptr<PresetStorage> PresetStorage::Create()
{
    return new PresetStorage;
}

void PresetStorage::SetFilterDisabledPresets(bool filter)
{
    filterDisabled_ = filter;
}

bool PresetStorage::LoadPresets(ioPath const& presets, ioPath const& second)
{
    bool loaded = true;
    for (ioPath const* path : {&presets, &second})
    {
        // loadFile stands before the && so that the second file is still read when the first one
        // failed.
        if (!path->empty())
            loaded = loadFile(*path) && loaded;
    }
    return loaded;
}

bool PresetStorage::loadFile(ioPath const& path)
{
    Core::Property tree;
    if (!ReadPropertyFile(path, tree))
        return false;
    // The limit counts presets kept over every file loaded so far; skipped entries do not use it
    // up.
    for (std::size_t index = 0; index < tree.Count() && presets_.size() < kMaxPresets; ++index)
    {
        boost::intrusive_ptr<Conf::IPreset const> preset = Conf::IPreset::FromProperty(tree[index]);
        if (preset && !GetPreset(preset->GetId()))
            presets_.push_back(preset);
    }
    return true;
}

void PresetStorage::SetPresetOrderer(boost::intrusive_ptr<PresetOrderer> const& orderer)
{
    orderer_ = orderer;
}

bool PresetStorage::listed(Conf::IPreset const& preset) const
{
    return !filterDisabled_ || !preset.IsDisabled();
}

std::vector<std::string> PresetStorage::GetTags() const
{
    std::vector<std::string> tags;
    for (boost::intrusive_ptr<Conf::IPreset const> const& preset : presets_)
    {
        if (!listed(*preset))
            continue;
        for (std::string const& tag : preset->GetTags())
        {
            if (std::find(tags.begin(), tags.end(), tag) == tags.end())
                tags.push_back(tag);
        }
    }
    return tags;
}

void PresetStorage::GetPresetsByTag(std::string const& tag,
                                    std::vector<boost::intrusive_ptr<Conf::IPreset const>>& presets) const
{
    // The vector is output only: its old contents go even when no preset carries the tag.
    presets.clear();
    for (boost::intrusive_ptr<Conf::IPreset const> const& preset : presets_)
    {
        std::vector<std::string> const& tags = preset->GetTags();
        if (listed(*preset) && std::find(tags.begin(), tags.end(), tag) != tags.end())
            presets.push_back(preset);
    }
    // Without an orderer the presets stay in load order.
    if (orderer_)
        orderer_->OrderPresets(presets);
}

// The disabled filter is not applied here, so a disabled preset can still be found by its
// identifier. loadFile relies on that: a disabled preset also blocks later ones with the same
// identifier.
boost::intrusive_ptr<Conf::IPreset const> PresetStorage::GetPreset(std::string const& id) const
{
    for (boost::intrusive_ptr<Conf::IPreset const> const& preset : presets_)
    {
        if (preset->GetId() == id)
            return preset;
    }
    return nullptr;
}

} // namespace ClientAPI
} // namespace Zanvel
