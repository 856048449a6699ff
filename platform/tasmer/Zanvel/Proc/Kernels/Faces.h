#pragma once

#include "Zanvel/Proc/Kernels/FrameView.h"

#include "Zanvel/Proc/SettingsTransitionCube.h"
#include "Zanvel/Proc/SettingsTransitionOrigamiFlips.h"
#include "Zanvel/Proc/SettingsTransitionOrigamiPleats.h"
#include "Zanvel/Proc/SettingsTransitionOrigamiValley.h"
#include "Zanvel/Proc/SettingsTransitionPageturn.h"
#include "Zanvel/Proc/SettingsTransitionRoll.h"
#include "Zanvel/Proc/SettingsTransitionShatter.h"
#include "Zanvel/Proc/SettingsTransitionSpin.h"

// The kinds that look three-dimensional: the pictures, or parts of them, are flat faces that
// turn, fold, roll or fly in space. Each face is projected in perspective onto the screen and
// drawn through the homography that maps the screen back onto its picture.
namespace Zanvel {
namespace Proc {
namespace Kernels {

void drawCube(SettingsTransitionCube const& settings, TransitionFrames const& frames, RowRange rows);
void drawSpin(SettingsTransitionSpin const& settings, TransitionFrames const& frames, RowRange rows);
void drawOrigamiValley(SettingsTransitionOrigamiValley const& settings, TransitionFrames const& frames, RowRange rows);
void drawOrigamiPleats(SettingsTransitionOrigamiPleats const& settings, TransitionFrames const& frames, RowRange rows);
void drawOrigamiFlips(SettingsTransitionOrigamiFlips const& settings, TransitionFrames const& frames, RowRange rows);
void drawPageturn(SettingsTransitionPageturn const& settings, TransitionFrames const& frames, RowRange rows);
void drawRoll(SettingsTransitionRoll const& settings, TransitionFrames const& frames, RowRange rows);
void drawShatter(SettingsTransitionShatter const& settings, TransitionFrames const& frames, RowRange rows);

} // namespace Kernels
} // namespace Proc
} // namespace Zanvel
