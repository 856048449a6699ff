#pragma once

#include "Zanvel/Conf/IPreset.h"
#include "Zanvel/IRefCountable.h"
#include "Zanvel/RefCountImpl.h"
#include "Zanvel/ioPath.h"

#include <boost/intrusive_ptr.hpp>

#include <string>
#include <vector>

namespace Zanvel {
namespace ClientAPI {

// The order in which tags and presets are shown, read from an order file: a property tree with
// the string lists "tags" and "presets". Listed names come first, in the file's order; the rest
// follow in their own order. A missing or unreadable file orders nothing (an ERROR line).
class PresetOrderer final : public RefCounted<IRefCountable>
{
public:
    static boost::intrusive_ptr<PresetOrderer> Create(ioPath const& orderFile);

    void OrderTags(std::vector<std::string>& tags) const;
    void OrderPresets(std::vector<boost::intrusive_ptr<Conf::IPreset const>>& presets) const;

private:
    PresetOrderer() = default;

    std::vector<std::string> tags_;
    std::vector<std::string> presets_;
};

} // namespace ClientAPI
} // namespace Zanvel
