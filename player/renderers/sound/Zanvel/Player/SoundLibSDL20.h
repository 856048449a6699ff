#pragma once

#include "Zanvel/Player/ISoundLib.h"
#include "Zanvel/RefCountImpl.h"

namespace Zanvel {
namespace Player {

// Makes SDL sound buffers, each on a device of its own.
class SoundLibSDL20 : public ISoundLib
{
public:
    long AddRef() const override { return m_count.AddRefImpl(); }
    long Release() const override;
    long GetRefCount() const override { return m_count.GetRefCountImpl(); }

    int SetCooperativeLevel(void*, unsigned int) override { return 0; }
    boost::intrusive_ptr<ISoundBuffer> CreateSoundBuffer(SoundBufferDesc const* desc, IAudioRendererObserver* observer) override;

private:
    RefCountImpl m_count;
};

} // namespace Player
} // namespace Zanvel
