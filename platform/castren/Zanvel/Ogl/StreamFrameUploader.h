#pragma once

#include "Zanvel/Proc/FrameScaler.h"
#include "Zanvel/Proc/IStreamVideo.h"
#include "Zanvel/Proc/StreamBase.h"

#include <cstddef>
#include <memory>

extern "C" {
#include <libavutil/buffer.h>
}

namespace Zanvel {
namespace Ogl {

// The upload step in front of the player: every frame of its source comes out as a
// DataVideoOGL. BGRA and BGR0 pixels pass unchanged; other formats are converted to BGRA for
// the screen first.
class StreamFrameUploader : public Proc::FilterBase<Proc::IStreamVideo>
{
public:
    using FilterBase::FilterBase;

    long long GetDuration() const override { return source().GetDuration(); }
    long long GetPosition() override { return source().GetPosition(); }
    void RequestSeek(long long time, boost::intrusive_ptr<Proc::IStream> reference) override
    {
        source().RequestSeek(time, reference);
    }
    boost::intrusive_ptr<Proc::IDataVideo> Read() override;

private:
    struct FreePool
    {
        // Pictures still out keep the pool's memory until they are gone.
        void operator()(AVBufferPool* pool) const { av_buffer_pool_uninit(&pool); }
    };

    boost::intrusive_ptr<Proc::IDataVideo> toBgra(Proc::IDataVideo const& frame);
    AVBufferPool* poolFor(std::size_t bytes);

    // Used by one reading thread at a time.
    Proc::FrameScaler m_scaler;
    std::unique_ptr<AVBufferPool, FreePool> m_pool;
    std::size_t m_poolBytes = 0;
};

} // namespace Ogl
} // namespace Zanvel
