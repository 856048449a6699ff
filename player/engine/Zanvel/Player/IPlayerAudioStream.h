#pragma once

#include "Zanvel/IRefCountable.h"
#include "Zanvel/Proc/IStreamAudio.h"

#include <boost/intrusive_ptr.hpp>

namespace Zanvel {
namespace Player {

// The audio stream as the player reads it.
class IPlayerAudioStream : public IRefCountable
{
public:
    // The next block, null at the end.
    virtual boost::intrusive_ptr<Proc::IDataAudio> ReadAudio(unsigned int samples) = 0;
    virtual bool Seek(long long time) = 0;
    virtual long long GetCurTime() = 0;
    virtual long long GetDuration() const = 0;
    virtual bool HasData() = 0;
    virtual int GetFormat() = 0;
    virtual int GetChannels() = 0;
    virtual int GetFrequency() = 0;
    virtual boost::intrusive_ptr<Proc::IStreamAudio> GetInternal() const = 0;
};

} // namespace Player
} // namespace Zanvel
