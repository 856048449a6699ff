#pragma once

#include "Zanvel/Proc/Settings.h"

#include <boost/rational.hpp>

namespace Zanvel {
namespace Proc {

// Makes a video stream deliver frames at a constant rate, repeating or skipping its input's
// frames. The rate, in frames per second, must be set to a positive value.
class SettingsFilterFrameRate : public Settings
{
public:
    static inline std::string const CLASS_ID = "FilterFrameRate";

    // A preset rate that keeps the project's frame rate (any ratio n/n in a preset).
    static inline boost::rational<long long> const MARK_USE_ORIGINAL_FRAMERATE{1, 1};

    std::string const& GetClassId() const override { return CLASS_ID; }

    void SetFrameRate(boost::rational<long long> const& frameRate) { frameRate_ = frameRate; }
    boost::rational<long long> const& GetFrameRate() const { return frameRate_; }

private:
    boost::rational<long long> frameRate_{0};
};

} // namespace Proc
} // namespace Zanvel
