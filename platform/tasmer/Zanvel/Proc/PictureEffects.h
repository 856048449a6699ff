#pragma once

#include "Zanvel/Conf/IFormatCodecVideo.h"
#include "Zanvel/Proc/DataVideoFF.h"
#include "Zanvel/Proc/IEffect.h"
#include "Zanvel/Proc/Settings.h"

#include <boost/intrusive_ptr.hpp>

#include <memory>
#include <string>
#include <vector>

namespace Zanvel {
namespace Proc {

// Draws the frames of one picture effect with one set of settings: a kernel of its own, a
// libavfilter graph or libswscale. It keeps what depends on the frame size only (a filter
// graph, a scaler) from one frame to the next.
class PictureRenderer
{
public:
    virtual ~PictureRenderer() = default;

    // A new BGRA frame drawn from the BGRA frame `input`, `seconds` after the start of the
    // effect's interval. Time and duration are set by the caller.
    virtual boost::intrusive_ptr<DataVideoFF> Render(DataVideoFF const& input, double seconds) = 0;

    // The progress of the effect's interval, 0 .. 1, at the frame drawn next (kinds that move
    // along the clip, as the zoom, draw by it).
    virtual void SetProgress(double) {}

    // The output's width and height for an input of `width` x `height`.
    virtual void OutputSize(unsigned& width, unsigned& height) const {}

    // Whether the effect changes what the frames are, and so acts on the whole stream.
    virtual bool ChangesFrames() const { return false; }

    // Frees what is kept from frame to frame.
    virtual void Release() {}
};

// One picture effect kind as the engine draws it: the class of its settings and the maker of
// its renderer, which takes what it needs of the settings (throws FilterException for values it
// cannot use).
struct PictureEffectKind
{
    std::string const* classId;
    std::unique_ptr<PictureRenderer> (*createRenderer)(Settings const& settings);
};

// Every picture effect kind, one per settings class.
std::vector<PictureEffectKind> const& PictureEffectKindTable();

// The effect that draws frames with a kind's renderer.
boost::intrusive_ptr<IEffect> CreatePictureEffect(PictureEffectKind const& kind);

} // namespace Proc
} // namespace Zanvel
