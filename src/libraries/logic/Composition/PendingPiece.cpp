#include "Composition/PendingPiece.h"

#include "Zanvel/Proc/ProcException.h"

namespace Composition {

template <class IStreamT>
PendingPiece<IStreamT>::PendingPiece(StreamPointer standInStream, std::optional<std::chrono::milliseconds> longestWait,
                                     std::shared_ptr<std::atomic<bool>> wantedFlag)
    : standIn(std::move(standInStream))
    , wait(longestWait)
    , filler(std::this_thread::get_id())
    , anyWanted(std::move(wantedFlag))
    , reading(standIn)
{
}

template <class IStreamT>
void PendingPiece<IStreamT>::fill(StreamPointer const& stream)
{
    {
        std::lock_guard<std::mutex> const lock(mutex);
        // A null stream or a second one is dropped without waking a waiting reader.
        if (clip || !stream)
            return;
        clip = stream;
        // The piece may have been terminated before its clip came; passing that on here keeps a
        // late clip from playing on.
        if (terminated)
            clip->Terminate();
    }
    filled.notify_all();
}

template <class IStreamT>
bool PendingPiece<IStreamT>::isWanted() const
{
    return wanted.load(std::memory_order_relaxed);
}

template <class IStreamT>
void PendingPiece<IStreamT>::want()
{
    // The exchange lets only the first call raise the shared flag, so later reads do not raise it
    // again once it has been lowered.
    if (!wanted.exchange(true, std::memory_order_relaxed) && anyWanted)
        anyWanted->store(true, std::memory_order_release);
}

template <class IStreamT>
void PendingPiece<IStreamT>::Initialize(Zanvel::Core::Property const&)
{
    ZANVEL_THROW(Zanvel::Proc::FilterException, "Method not implemented");
}

template <class IStreamT>
Zanvel::Core::Property PendingPiece<IStreamT>::GetSettings() const
{
    ZANVEL_THROW(Zanvel::Proc::FilterException, "Method not implemented");
}

template <class IStreamT>
long long PendingPiece<IStreamT>::GetDuration() const
{
    return standIn->GetDuration();
}

template <class IStreamT>
long long PendingPiece<IStreamT>::GetPosition()
{
    return reading->GetPosition();
}

template <class IStreamT>
void PendingPiece<IStreamT>::RequestSeek(long long time, boost::intrusive_ptr<Zanvel::Proc::IStream> reference)
{
    want();
    waited = false;
    reading->RequestSeek(time, std::move(reference));
}

template <class IStreamT>
void PendingPiece<IStreamT>::DoSeek()
{
    reading->DoSeek();
}

template <class IStreamT>
bool PendingPiece<IStreamT>::GetSeekResult()
{
    return reading->GetSeekResult();
}

template <class IStreamT>
Zanvel::Core::Property PendingPiece<IStreamT>::GetStatistic() const
{
    return reading->GetStatistic();
}

template <class IStreamT>
void PendingPiece<IStreamT>::Terminate()
{
    // Ended before a waiting reader wakes, so that it reads the end and not a stand-in frame.
    standIn->Terminate();
    {
        std::lock_guard<std::mutex> const lock(mutex);
        terminated = true;
        if (clip)
            clip->Terminate();
    }
    filled.notify_all();
}

template <class IStreamT>
bool PendingPiece<IStreamT>::IsTerminated() const
{
    return standIn->IsTerminated();
}

template <class IStreamT>
void PendingPiece<IStreamT>::ReleaseInternalData()
{
    reading->ReleaseInternalData();
}

template <class IStreamT>
auto PendingPiece<IStreamT>::Read() -> DataPointer
{
    want();
    if (reading == standIn)
        takeClipStream();
    return reading->Read();
}

template <class IStreamT>
auto PendingPiece<IStreamT>::GetFormatCodec() const -> FormatPointer
{
    return reading->GetFormatCodec();
}

template <class IStreamT>
void PendingPiece<IStreamT>::takeClipStream()
{
    StreamPointer came;
    {
        std::unique_lock<std::mutex> lock(mutex);
        // The thread that fills the piece cannot fill it while it waits.
        if (!clip && !terminated && !waited && std::this_thread::get_id() != filler)
        {
            auto const came = [this] { return clip || terminated; };
            if (wait)
                filled.wait_for(lock, *wait, came);
            else
                filled.wait(lock, came);
        }
        waited = true;
        came = clip;
    }
    if (!came)
        return;
    came->RequestSeek(standIn->GetPosition(), nullptr);
    came->DoSeek();
    reading = came;
}

template class PendingPiece<Zanvel::Proc::IStreamVideo>;
template class PendingPiece<Zanvel::Proc::IStreamAudio>;

} // namespace Composition
