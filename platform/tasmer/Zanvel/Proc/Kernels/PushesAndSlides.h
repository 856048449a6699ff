#pragma once

#include "Zanvel/Proc/Kernels/FrameView.h"

#include "Zanvel/Proc/SettingsTransitionPush.h"
#include "Zanvel/Proc/SettingsTransitionSlide.h"
#include "Zanvel/Proc/SettingsTransitionSlidingDoor.h"

// The pushes and slides: whole pictures, or halves of one, move by whole pixels.
namespace Zanvel {
namespace Proc {
namespace Kernels {

void drawPush(SettingsTransitionPush const& settings, TransitionFrames const& frames, RowRange rows);
void drawSlide(SettingsTransitionSlide const& settings, TransitionFrames const& frames, RowRange rows);
void drawSlidingDoor(SettingsTransitionSlidingDoor const& settings, TransitionFrames const& frames, RowRange rows);

} // namespace Kernels
} // namespace Proc
} // namespace Zanvel
