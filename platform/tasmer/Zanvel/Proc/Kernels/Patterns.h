#pragma once

#include "Zanvel/Proc/Kernels/FrameView.h"
#include "Zanvel/Proc/Kernels/ThresholdMap.h"

#include "Zanvel/Proc/SettingsTransitionDisintegrate.h"
#include "Zanvel/Proc/SettingsTransitionMatrix.h"
#include "Zanvel/Proc/SettingsTransitionMosaic.h"
#include "Zanvel/Proc/SettingsTransitionPieces.h"
#include "Zanvel/Proc/SettingsTransitionPixels.h"
#include "Zanvel/Proc/SettingsTransitionPuzzle.h"
#include "Zanvel/Proc/SettingsTransitionSnake.h"

// The patterns: the incoming picture turns up in blocks, grains, tiles, puzzle pieces or along
// a winding band, each in a fixed order (the same settings and size give the same picture),
// and the pixelation that coarsens one picture and sharpens the other.
namespace Zanvel {
namespace Proc {
namespace Kernels {

void buildMatrix(SettingsTransitionMatrix const& settings, ThresholdMap& map);
void buildSnake(SettingsTransitionSnake const& settings, ThresholdMap& map);
void buildDisintegrate(SettingsTransitionDisintegrate const& settings, ThresholdMap& map);
void buildPieces(SettingsTransitionPieces const& settings, ThresholdMap& map);
void buildPuzzle(SettingsTransitionPuzzle const& settings, ThresholdMap& map);
void buildMosaic(SettingsTransitionMosaic const& settings, ThresholdMap& map);

void drawPixels(SettingsTransitionPixels const& settings, TransitionFrames const& frames, RowRange rows);

} // namespace Kernels
} // namespace Proc
} // namespace Zanvel
