#pragma once

#include "Zanvel/Player/IAudioRenderer.h"
#include "Zanvel/Player/IVideoRenderer.h"
#include "Zanvel/Proc/IStreamAudio.h"
#include "Zanvel/Proc/IStreamVideo.h"

#include <boost/intrusive_ptr.hpp>

namespace Zanvel {
namespace Player {

// The configuration of a player: renderers and buffer size take effect at once, streams and
// images are queued.
class IPlayerCore : public virtual IRefCountable
{
public:
    virtual void SetRenderer(boost::intrusive_ptr<IAudioRenderer> renderer) = 0;
    virtual void SetRenderer(boost::intrusive_ptr<IVideoRenderer> renderer) = 0;
    virtual void SetStream(boost::intrusive_ptr<Proc::IStreamAudio> stream) = 0;
    virtual void SetStream(boost::intrusive_ptr<Proc::IStreamVideo> stream) = 0;
    virtual void SetStreams(boost::intrusive_ptr<Proc::IStreamVideo> video, boost::intrusive_ptr<Proc::IStreamAudio> audio) = 0;
    // Drops both streams and shows one still picture.
    virtual void SetImage(boost::intrusive_ptr<Proc::IDataVideo> image) = 0;
    // Decoded frames read ahead; 0 reads each frame when it is due.
    virtual void SetBufferSize(unsigned int frames) = 0;
};

} // namespace Player
} // namespace Zanvel
