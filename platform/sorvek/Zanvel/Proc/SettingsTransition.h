#pragma once

#include "Zanvel/Proc/Settings.h"

namespace Zanvel {
namespace Proc {

// The settings of a video transition: an effect placed on a video smart map over the overlap
// of two pieces that turns the earlier piece into the later one as its progress rises from 0
// to 1. Each kind of transition has a settings class of its own.
class SettingsTransition : public Settings
{
};

} // namespace Proc
} // namespace Zanvel
