#pragma once

#include "Zanvel/IRefCountable.h"
#include "Zanvel/Proc/IDataVideo.h"

#include <boost/intrusive_ptr.hpp>

namespace Zanvel {
namespace Player {

// A sink of video frames. Called from player threads: implementations accept calls from any
// thread.
class IVideoRenderer : public virtual IRefCountable
{
public:
    enum AlignmentFlag
    {
        AlignLeft = 1,
        AlignRight = 2,
        AlignHCenter = 4,
        AlignTop = 8,
        AlignBottom = 16,
        AlignVCenter = 32,
    };

    // A null frame means no picture.
    virtual void DisplayImage(boost::intrusive_ptr<Proc::IDataVideo> frame) = 0;
    // The frame that DisplayImage is to show next, handed over ahead of its time so that it can
    // be made ready meanwhile; it shows once DisplayImage is called with it, never before. A
    // renderer that has nothing to make ready ignores it.
    virtual void DrawImageAhead(boost::intrusive_ptr<Proc::IDataVideo> /*frame*/) {}
    // A picture over the frame; null removes it.
    virtual void DisplayOverlayImage(boost::intrusive_ptr<Proc::IDataVideo> frame, AlignmentFlag alignment) = 0;
    // The frame size of the stream that follows.
    virtual void PrepareForRender(unsigned int width, unsigned int height) = 0;
};

} // namespace Player
} // namespace Zanvel
