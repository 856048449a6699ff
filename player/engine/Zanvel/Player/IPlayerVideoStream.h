#pragma once

#include "Zanvel/IRefCountable.h"
#include "Zanvel/Proc/IStreamVideo.h"

#include <boost/intrusive_ptr.hpp>

namespace Zanvel {
namespace Player {

// The video stream as the player reads it.
class IPlayerVideoStream : public IRefCountable
{
public:
    virtual bool Seek(long long time) = 0;
    virtual long long GetCurTime() = 0;
    virtual long long GetDuration() const = 0;
    virtual int GetWidth() = 0;
    virtual int GetHeight() = 0;
    // 0 when the stream gives none.
    virtual double GetFrameRate() = 0;
    // The next frame, null at the end.
    virtual boost::intrusive_ptr<Proc::IDataVideo> ReadImage() = 0;
    // Reads and drops `frames` frames; whether the last read gave one.
    virtual bool SkipVideo(unsigned int frames) = 0;
    virtual bool HasData() = 0;
    virtual boost::intrusive_ptr<Proc::IStreamVideo> GetInternal() const = 0;
};

} // namespace Player
} // namespace Zanvel
