#pragma once

#include "Zanvel/App/ISettingsManager.h"
#include "Zanvel/Proc/IPolicyEx.h"

#include <boost/intrusive_ptr.hpp>

#include <string>

namespace Zanvel {
namespace App {

// Keeps the user's changes to a codec policy in a settings store. A policy is stored as one
// text under its prefix, one "codec/implementation=off" or "=on" entry per switched
// implementation, entries joined with ";".
class CodecPolicyController
{
public:
    static inline std::string const PREFIX_DECODER = "codecPolicyDecoder";
    static inline std::string const PREFIX_ENCODER = "codecPolicyEncoder";

    // Applies the entries stored under `prefix` to `policy`, in stored order. Nothing stored
    // leaves the policy as it is; entries that do not read as one are skipped with a warning.
    static void LoadFromSettings(boost::intrusive_ptr<Proc::IPolicyEx> const& policy, std::string const& prefix,
        ISettingsManager& settings);

    // Stores every entry of `policy` under `prefix`, replacing what was stored there.
    static void SaveToSettings(boost::intrusive_ptr<Proc::IPolicyEx> const& policy, std::string const& prefix,
        ISettingsManager& settings);
};

} // namespace App
} // namespace Zanvel
