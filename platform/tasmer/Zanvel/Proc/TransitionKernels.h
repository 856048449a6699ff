#pragma once

#include "Zanvel/Proc/IEffect.h"
#include "Zanvel/Proc/Kernels/FrameView.h"
#include "Zanvel/Proc/Kernels/ThresholdMap.h"
#include "Zanvel/Proc/SettingsTransition.h"

#include <boost/intrusive_ptr.hpp>

#include <memory>
#include <string>
#include <vector>

namespace Zanvel {
namespace Proc {

// One transition kind as the engine draws it: the class of its settings, and the map of turning
// times that a threshold kernel mixes by, or a kernel that draws the frame itself, or both.
struct TransitionKernel
{
    std::string const* classId;
    // A copy of the settings, or the class's defaults for null.
    std::unique_ptr<SettingsTransition> (*copySettings)(SettingsTransition const* settings);
    void (*buildThresholds)(SettingsTransition const& settings, Kernels::ThresholdMap& map);
    void (*draw)(SettingsTransition const& settings, Kernels::TransitionFrames const& frames, Kernels::RowRange rows);
    // A kernel that draws the frame itself from a map of the frame size (made by
    // `buildThresholds`), so that what the size alone decides is reckoned once.
    void (*drawWithMap)(SettingsTransition const& settings, Kernels::TransitionFrames const& frames,
                        Kernels::ThresholdMap const& map, Kernels::RowRange rows);
    // The two-input effect that draws with this kernel.
    boost::intrusive_ptr<IEffect> (*createEffect)(TransitionKernel const& kernel);
};

// Every transition kernel, one per settings class.
std::vector<TransitionKernel> const& TransitionKernelTable();

// The kernel of a settings class, or null.
TransitionKernel const* FindTransitionKernel(std::string const& classId);

// Draws transition frames with one kernel and one set of settings; keeps what depends on the
// frame size only (the threshold map) from one frame to the next.
class TransitionRenderer
{
public:
    // Starts with the kernel's default settings.
    explicit TransitionRenderer(TransitionKernel const& kernel);

    // Takes a copy; `settings` must be of the kernel's class.
    void setSettings(SettingsTransition const& settings);

    // Makes what the frame size needs; call before drawing parts of a frame of a new size.
    void prepare(int width, int height);

    // Draws the whole frame, preparing first.
    void render(Kernels::TransitionFrames const& frames);
    // Draws the rows of a frame whose size has been prepared; rows of one frame may be drawn
    // on several threads at once.
    void render(Kernels::TransitionFrames const& frames, Kernels::RowRange rows) const;

private:
    TransitionKernel const& m_kernel;
    std::unique_ptr<SettingsTransition> m_settings;
    Kernels::ThresholdMap m_map;
};

} // namespace Proc
} // namespace Zanvel
