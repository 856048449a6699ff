#pragma once

#include "Zanvel/ClientAPI/PresetOrderer.h"
#include "Zanvel/Conf/IPreset.h"
#include "Zanvel/IRefCountable.h"
#include "Zanvel/RefCountImpl.h"
#include "Zanvel/ioPath.h"

#include <boost/intrusive_ptr.hpp>

#include <string>
#include <vector>

namespace Zanvel {
namespace ClientAPI {

// The export presets, read from preset files: a property tree (belvor's bounded JSON) whose
// children are presets (Conf::IPreset). Entries that are no preset, and later presets with an
// identifier already taken, are skipped.
class PresetStorage final : public RefCounted<IRefCountable>
{
public:
    static inline std::size_t constexpr kMaxPresets = 10000;

    static boost::intrusive_ptr<PresetStorage> Create();

    // Whether disabled presets are left out of the tags and lists (the default) or kept.
    void SetFilterDisabledPresets(bool filter);
    // Adds the presets of both files; an empty path is skipped. A missing or unreadable file
    // adds nothing and writes an ERROR line; false when a named file could not be read.
    bool LoadPresets(ioPath const& presets, ioPath const& second);
    void SetPresetOrderer(boost::intrusive_ptr<PresetOrderer> const& orderer);

    // The tags of the presets, each once, in the order they first appear.
    std::vector<std::string> GetTags() const;
    // The presets listed under the tag, in the orderer's order.
    void GetPresetsByTag(std::string const& tag, std::vector<boost::intrusive_ptr<Conf::IPreset const>>& presets) const;
    // Null when there is no such preset.
    boost::intrusive_ptr<Conf::IPreset const> GetPreset(std::string const& id) const;

private:
    PresetStorage() = default;
    bool loadFile(ioPath const& path);
    bool listed(Conf::IPreset const& preset) const;

    bool filterDisabled_ = true;
    std::vector<boost::intrusive_ptr<Conf::IPreset const>> presets_;
    boost::intrusive_ptr<PresetOrderer> orderer_;
};

// The property tree in a file of belvor's bounded JSON; false (and an ERROR line) when the file
// is missing, too large or no such tree.
bool ReadPropertyFile(ioPath const& path, Core::Property& tree);

} // namespace ClientAPI
} // namespace Zanvel
