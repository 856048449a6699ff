/*
 * Converts a codec policy to and from one settings text. Saving joins the text of each entry;
 * loading splits the text at the separators, parses each piece and passes it to the policy's
 * SetDisabled. The two text helpers are inverses and must change together, or stored policies stop
 * loading.
 */
#include "Zanvel/App/CodecPolicyController.h"

#include <glog/logging.h>

#include <optional>
#include <sstream>

namespace Zanvel {
namespace App {

namespace {

char const entrySeparator = ';';
char const idSeparator = '/';
char const stateSeparator = '=';
std::string const stateOff = "off";
std::string const stateOn = "on";

std::string textOf(Proc::PolicyEntry const& entry)
{
    return entry.codecId + idSeparator + entry.implementationId + stateSeparator
           + (entry.disabled ? stateOff : stateOn);
}

std::optional<Proc::PolicyEntry> entryOf(std::string const& text)
{
    // The first "/" and the last "=" are taken, so an implementation id may itself contain either
    // character, while a codec id ends at its first "/".
    std::size_t const ids = text.find(idSeparator);
    std::size_t const state = text.rfind(stateSeparator);
    // Both ids must be non-empty. "ab/c=off" gives ids 2 and state 4 and passes; "ab/=off" gives
    // state 3, which is not above ids + 1, and is refused.
    if (ids == std::string::npos || state == std::string::npos || ids == 0 || state <= ids + 1)
        return std::nullopt;
    std::string const stateText = text.substr(state + 1);
    if (stateText != stateOff && stateText != stateOn)
        return std::nullopt;
    return Proc::PolicyEntry{text.substr(0, ids), text.substr(ids + 1, state - ids - 1), stateText == stateOff};
}

} // namespace

void CodecPolicyController::LoadFromSettings(boost::intrusive_ptr<Proc::IPolicyEx> const& policy,
    std::string const& prefix, ISettingsManager& settings)
{
    std::istringstream stored(settings.GetString(prefix, std::string()));
    std::string text;
    // An empty text gives no turn of the loop, so a policy saved without entries loads without a
    // warning.
    while (std::getline(stored, text, entrySeparator)) {
        std::optional<Proc::PolicyEntry> const entry = entryOf(text);
        if (entry)
            policy->SetDisabled(entry->codecId, entry->implementationId, entry->disabled);
        else
            LOG(WARNING) << "Skipping the unreadable codec policy entry \"" << text << "\" under " << prefix;
    }
}

void CodecPolicyController::SaveToSettings(boost::intrusive_ptr<Proc::IPolicyEx> const& policy,
    std::string const& prefix, ISettingsManager& settings)
{
    std::string stored;
    for (Proc::PolicyEntry const& entry : policy->GetEntries()) {
        if (!stored.empty())
            stored += entrySeparator;
        stored += textOf(entry);
    }
    settings.SetString(prefix, stored);
}

} // namespace App
} // namespace Zanvel
