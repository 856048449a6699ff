#pragma once

#include "Zanvel/Proc/Kernels/FrameView.h"
#include "Zanvel/Proc/Kernels/ThresholdMap.h"

#include "Zanvel/Proc/SettingsTransitionBlur.h"
#include "Zanvel/Proc/SettingsTransitionKenBurns.h"
#include "Zanvel/Proc/SettingsTransitionLens.h"
#include "Zanvel/Proc/SettingsTransitionPinwheel.h"
#include "Zanvel/Proc/SettingsTransitionRipple.h"
#include "Zanvel/Proc/SettingsTransitionRippleSmooth.h"
#include "Zanvel/Proc/SettingsTransitionScale.h"
#include "Zanvel/Proc/SettingsTransitionSmear.h"
#include "Zanvel/Proc/SettingsTransitionSpiral.h"
#include "Zanvel/Proc/SettingsTransitionTwist.h"
#include "Zanvel/Proc/SettingsTransitionWaterbrush.h"
#include "Zanvel/Proc/SettingsTransitionZoom.h"

// The warps: each output pixel is looked up at a moved place of either picture (bilinear),
// waves, lenses, swirls, zooms and smears; and the blur, which softens the pictures while
// they cross. The warps are at rest at both ends of the transition.
namespace Zanvel {
namespace Proc {
namespace Kernels {

void drawRipple(SettingsTransitionRipple const& settings, TransitionFrames const& frames, RowRange rows);
void drawRippleSmooth(SettingsTransitionRippleSmooth const& settings, TransitionFrames const& frames, RowRange rows);
void drawLens(SettingsTransitionLens const& settings, TransitionFrames const& frames, RowRange rows);
void drawSpiral(SettingsTransitionSpiral const& settings, TransitionFrames const& frames, RowRange rows);
void drawTwist(SettingsTransitionTwist const& settings, TransitionFrames const& frames, RowRange rows);
// The pinwheel's blades depend on the frame size only: the map holds where each pixel turns.
void buildPinwheel(SettingsTransitionPinwheel const& settings, ThresholdMap& map);
void drawPinwheel(SettingsTransitionPinwheel const& settings, TransitionFrames const& frames, ThresholdMap const& map,
                  RowRange rows);
void drawSmear(SettingsTransitionSmear const& settings, TransitionFrames const& frames, RowRange rows);
void drawWaterbrush(SettingsTransitionWaterbrush const& settings, TransitionFrames const& frames, RowRange rows);
void drawZoom(SettingsTransitionZoom const& settings, TransitionFrames const& frames, RowRange rows);
void drawScale(SettingsTransitionScale const& settings, TransitionFrames const& frames, RowRange rows);
void drawKenBurns(SettingsTransitionKenBurns const& settings, TransitionFrames const& frames, RowRange rows);
void drawBlur(SettingsTransitionBlur const& settings, TransitionFrames const& frames, RowRange rows);

} // namespace Kernels
} // namespace Proc
} // namespace Zanvel
