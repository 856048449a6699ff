/*
 * Draws one BGRA frame between two others by wrapping their memory in plain views for the
 * transition renderer. The inputs are only read and the mix goes into a newly allocated frame.
 * Format and size are checked before that allocation.
 */
#include "Zanvel/Proc/EffectTransition.h"

#include "Zanvel/Proc/DataVideoFF.h"
#include "Zanvel/Proc/ProcException.h"

namespace Zanvel {
namespace Proc {
namespace {

Kernels::FrameView viewOf(IDataVideo const& frame)
{
    if (frame.GetPixFmt() != PIX_FMT_BGRA)
        ZANVEL_THROW(FilterException, "Transitions draw BGRA frames only");
    Conf::FrameInfo const info = frame.GetFrameInfo();
    VideoPlanes const planes = frame.GetPlanes();
    // One plane is enough, as BGRA keeps its channels interleaved. The view borrows the memory, so
    // the frame must outlive it.
    return Kernels::FrameView{planes.data[0], planes.lineSize[0], static_cast<int>(info.width),
                              static_cast<int>(info.height)};
}

} // namespace

boost::intrusive_ptr<IDataVideo> MixTransitionFrames(TransitionRenderer& renderer, IDataVideo const& from,
                                                     IDataVideo const& to, double progress)
{
    Kernels::FrameView const first = viewOf(from);
    Kernels::FrameView const second = viewOf(to);
    if (first.width != second.width || first.height != second.height)
        ZANVEL_THROW(FilterException, "Frames of a transition must be of one size");
    // The colour description comes from the outgoing frame alone, and the pixel aspect is 1:1
    // whatever the inputs carry.
    boost::intrusive_ptr<DataVideoFF> mixed =
        DataVideoFF::Allocate(AV_PIX_FMT_BGRA, first.width, first.height, AVRational{1, 1},
                              FrameColour::Of(DataVideoFF::From(&from).GetAVFrame()));
    VideoPlanes const planes = mixed->GetPlanes();
    Kernels::TransitionFrames const frames{first, second,
                                           Kernels::MutableFrameView{planes.data[0], planes.lineSize[0], first.width,
                                                                     first.height},
                                           progress};
    renderer.render(frames);
    return mixed;
}

} // namespace Proc
} // namespace Zanvel
