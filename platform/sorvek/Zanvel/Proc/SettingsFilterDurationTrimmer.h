#pragma once

#include "Zanvel/Proc/Settings.h"

namespace Zanvel {
namespace Proc {

// Ends a stream at a time: nothing at or after `duration` (microseconds) is delivered, and the
// last frame or block is cut to end there.
class SettingsFilterDurationTrimmer : public Settings
{
public:
    static inline std::string const CLASS_ID = "FilterDurationTrimmer";

    explicit SettingsFilterDurationTrimmer(long long duration) : duration_(duration) {}

    std::string const& GetClassId() const override { return CLASS_ID; }
    long long GetDuration() const { return duration_; }

private:
    long long duration_;
};

} // namespace Proc
} // namespace Zanvel
