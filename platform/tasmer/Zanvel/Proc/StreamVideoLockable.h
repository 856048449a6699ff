#pragma once

#include "Zanvel/Proc/IStreamVideoLockable.h"
#include "Zanvel/Proc/StreamBase.h"
#include "Zanvel/Proc/StreamLock.h"

namespace Zanvel {
namespace Proc {

// Passes every call on to its source while holding its lock; only termination, which must
// never wait, passes without it.
class StreamVideoLockable : public FilterBase<IStreamVideoLockable, IStreamVideo>
{
public:
    explicit StreamVideoLockable(boost::intrusive_ptr<IStreamVideo> source);

    void Lock() override;
    void Unlock() override;

    long long GetDuration() const override;
    long long GetPosition() override;
    void RequestSeek(long long time, boost::intrusive_ptr<IStream> reference) override;
    void DoSeek() override;
    bool GetSeekResult() override;
    Core::Property GetStatistic() const override;
    void ReleaseInternalData() override;

    boost::intrusive_ptr<IDataVideo> Read() override;
    boost::intrusive_ptr<Conf::IFormatCodecVideo const> GetFormatCodec() const override;

private:
    mutable StreamLock lock_;
};

} // namespace Proc
} // namespace Zanvel
