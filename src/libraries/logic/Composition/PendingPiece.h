#pragma once

#include "Zanvel/Proc/IStreamAudio.h"
#include "Zanvel/Proc/IStreamVideo.h"
#include "Zanvel/RefCountImpl.h"

#include <boost/intrusive_ptr.hpp>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>

namespace Composition {

// Stands on a composition's map for a clip piece whose clip stream is not built yet, so that
// the composition can be played before every clip has its decoded stream. Until the clip
// stream is filled in, the piece is its stand-in (black video or silence of the piece's length
// and the output format); once filled, the next read goes on in the clip stream from where the
// stand-in stood. A read from another thread than the one that made the piece (the one that
// fills it) waits for the clip stream a bounded time, once per seek, and the stand-in's frames
// come only after that; or, made without a bound, until the clip stream comes, so that the
// stand-in's frames come only after a Terminate. The piece tells whether it was read or
// sought, so that the clip streams the reader needs can be asked for first.
//
// Instantiated for IStreamVideo and IStreamAudio.
template <class IStreamT>
class PendingPiece final : public Zanvel::RefCounted<IStreamT>
{
public:
    using StreamPointer = boost::intrusive_ptr<IStreamT>;
    using DataPointer = decltype(std::declval<IStreamT&>().Read());
    using FormatPointer = decltype(std::declval<IStreamT const&>().GetFormatCodec());

    // `anyWanted`, when given, is raised as the piece is first wanted, so that whoever looks
    // for wanted pieces knows when to look again.
    // No `wait`: without a bound.
    PendingPiece(StreamPointer standIn, std::optional<std::chrono::milliseconds> wait,
                 std::shared_ptr<std::atomic<bool>> anyWanted = nullptr);

    // The clip stream takes over at the next read. Any thread; only the first fill counts.
    void fill(StreamPointer const& stream);
    // Whether a reader has read or sought the piece, or someone asked for it. Any thread.
    bool isWanted() const;
    void want();

    // The piece takes no property settings: both throw FilterException.
    void Initialize(Zanvel::Core::Property const& settings) override;
    Zanvel::Core::Property GetSettings() const override;

    long long GetDuration() const override;
    long long GetPosition() override;
    void RequestSeek(long long time, boost::intrusive_ptr<Zanvel::Proc::IStream> reference) override;
    void DoSeek() override;
    bool GetSeekResult() override;
    Zanvel::Core::Property GetStatistic() const override;
    // Also wakes a reader waiting for the clip stream.
    void Terminate() override;
    bool IsTerminated() const override;
    void ReleaseInternalData() override;

    DataPointer Read() override;
    FormatPointer GetFormatCodec() const override;

private:
    // Reader side: switches to the clip stream once it came, waiting for it first when allowed.
    void takeClipStream();

    // Set at construction, then only read.
    StreamPointer const standIn;
    std::optional<std::chrono::milliseconds> const wait;
    std::thread::id const filler;
    std::shared_ptr<std::atomic<bool>> const anyWanted;
    // Set by the reader or the GUI thread, read by the GUI thread: atomic.
    std::atomic<bool> wanted{false};

    std::mutex mutex;
    std::condition_variable filled;
    // Guarded by mutex.
    StreamPointer clip;
    bool terminated = false;

    // Reader thread only: the stream read now (the stand-in, then the clip stream), and whether
    // a read since the last seek has already waited for the clip stream.
    StreamPointer reading;
    bool waited = false;
};

extern template class PendingPiece<Zanvel::Proc::IStreamVideo>;
extern template class PendingPiece<Zanvel::Proc::IStreamAudio>;

} // namespace Composition
