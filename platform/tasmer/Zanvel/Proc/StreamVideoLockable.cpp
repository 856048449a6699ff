/*
 * Lets a caller keep a video stream to itself over several calls. Lock and Unlock work on the same
 * StreamLock that the forwarding methods take for their own duration, and since that lock counts
 * per thread, the holder's calls go through while those of other threads wait for its last Unlock.
 */
#include "Zanvel/Proc/StreamVideoLockable.h"

namespace Zanvel {
namespace Proc {

boost::intrusive_ptr<IStreamVideoLockable> IStreamVideoLockable::Create(boost::intrusive_ptr<IStreamVideo> const& stream)
{
    return new StreamVideoLockable(stream);
}

StreamVideoLockable::StreamVideoLockable(boost::intrusive_ptr<IStreamVideo> source)
    : FilterBase(std::move(source))
{
}

void StreamVideoLockable::Lock()
{
    lock_.Lock();
}

void StreamVideoLockable::Unlock()
{
    lock_.Unlock();
}

long long StreamVideoLockable::GetDuration() const
{
    StreamLock::Guard guard(lock_);
    return source().GetDuration();
}

long long StreamVideoLockable::GetPosition()
{
    StreamLock::Guard guard(lock_);
    return source().GetPosition();
}

void StreamVideoLockable::RequestSeek(long long time, boost::intrusive_ptr<IStream> reference)
{
    // The request and DoSeek take the lock separately. A caller that must keep other threads from
    // coming between them, or before the following Read, holds Lock around the whole sequence.
    StreamLock::Guard guard(lock_);
    source().RequestSeek(time, std::move(reference));
}

void StreamVideoLockable::DoSeek()
{
    StreamLock::Guard guard(lock_);
    FilterBase::DoSeek();
}

bool StreamVideoLockable::GetSeekResult()
{
    StreamLock::Guard guard(lock_);
    return FilterBase::GetSeekResult();
}

Core::Property StreamVideoLockable::GetStatistic() const
{
    StreamLock::Guard guard(lock_);
    return FilterBase::GetStatistic();
}

void StreamVideoLockable::ReleaseInternalData()
{
    StreamLock::Guard guard(lock_);
    FilterBase::ReleaseInternalData();
}

boost::intrusive_ptr<IDataVideo> StreamVideoLockable::Read()
{
    // The guard lasts until the source has returned, so another thread's seek cannot start in the
    // middle of a read.
    StreamLock::Guard guard(lock_);
    return source().Read();
}

boost::intrusive_ptr<Conf::IFormatCodecVideo const> StreamVideoLockable::GetFormatCodec() const
{
    StreamLock::Guard guard(lock_);
    return FilterBase::GetFormatCodec();
}

} // namespace Proc
} // namespace Zanvel
