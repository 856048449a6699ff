#pragma once

#include "Zanvel/Proc/Kernels/FrameView.h"
#include "Zanvel/Proc/Kernels/ThresholdMap.h"

#include "Zanvel/Proc/SettingsTransitionBarnDoor.h"
#include "Zanvel/Proc/SettingsTransitionBlinds.h"
#include "Zanvel/Proc/SettingsTransitionCircle.h"
#include "Zanvel/Proc/SettingsTransitionCross.h"
#include "Zanvel/Proc/SettingsTransitionCrossfade.h"
#include "Zanvel/Proc/SettingsTransitionFadeInFadeOut.h"
#include "Zanvel/Proc/SettingsTransitionFlash.h"
#include "Zanvel/Proc/SettingsTransitionRadial.h"
#include "Zanvel/Proc/SettingsTransitionWipe.h"

// The wipes: the whole picture at once (crossfade, fade through black, flash through white),
// and edges that cross it along a line, a circle, a door, a sweeping hand, slats or a cross.
namespace Zanvel {
namespace Proc {
namespace Kernels {

void drawCrossfade(SettingsTransitionCrossfade const& settings, TransitionFrames const& frames, RowRange rows);
void drawFadeInFadeOut(SettingsTransitionFadeInFadeOut const& settings, TransitionFrames const& frames, RowRange rows);
void drawFlash(SettingsTransitionFlash const& settings, TransitionFrames const& frames, RowRange rows);

void buildWipe(SettingsTransitionWipe const& settings, ThresholdMap& map);
void buildBarnDoor(SettingsTransitionBarnDoor const& settings, ThresholdMap& map);
void buildCircle(SettingsTransitionCircle const& settings, ThresholdMap& map);
void buildRadial(SettingsTransitionRadial const& settings, ThresholdMap& map);
void buildBlinds(SettingsTransitionBlinds const& settings, ThresholdMap& map);
void buildCross(SettingsTransitionCross const& settings, ThresholdMap& map);

} // namespace Kernels
} // namespace Proc
} // namespace Zanvel
