#pragma once

#include "Zanvel/Proc/AVFrameOwner.h"
#include "Zanvel/Proc/IStreamAudio.h"
#include "Zanvel/Proc/IStreamRaw.h"
#include "Zanvel/Proc/StreamBase.h"
#include "Zanvel/ioPath.h"

#include <boost/intrusive_ptr.hpp>

#include <memory>
#include <optional>

namespace Zanvel {
namespace Proc {

class DataAudioFF;
class TrackDecoder;

// The decoded audio of a stream of a file, in blocks of interleaved samples of the decoder's
// sample type (planar output is interleaved), with exact seeking: after a seek to t the first
// block starts at t. The file and its decoder are open only while the stream is read: from the
// first read or seek until ReleaseInternalData().
class DecodingStreamAudio : public StreamBase<IStreamAudio>
{
public:
    // Decodes `raw`, which must be an audio stream. Throws ProcException.
    static boost::intrusive_ptr<DecodingStreamAudio> Create(boost::intrusive_ptr<IStreamRaw> const& raw);

    // Decodes stream `index` of the file at `path`. Throws ProcException.
    static boost::intrusive_ptr<DecodingStreamAudio> Open(ioPath const& path, int index);

    ~DecodingStreamAudio() override;

    long long GetDuration() const override;
    long long GetPosition() override;
    void RequestSeek(long long time, boost::intrusive_ptr<IStream> reference) override;
    void DoSeek() override;
    Core::Property GetStatistic() const override;
    void ReleaseInternalData() override;

    boost::intrusive_ptr<IDataAudio> Read() override;
    boost::intrusive_ptr<Conf::IFormatCodecAudio const> GetFormatCodec() const override;

private:
    explicit DecodingStreamAudio(boost::intrusive_ptr<IStreamRaw> raw);

    TrackDecoder& decoder();
    // The next decoded block, null at the end.
    boost::intrusive_ptr<DataAudioFF> decodeBlock();
    // Cuts what precedes the seek target off a block; false when nothing is left of it.
    bool trimToSeekTarget(DataAudioFF& block);

    boost::intrusive_ptr<IStreamRaw> raw_;
    boost::intrusive_ptr<Conf::IFormatCodecAudio const> format_;
    long long duration_;
    std::unique_ptr<TrackDecoder> decoder_; // null until read, and once released
    AVFrameOwner decoded_;
    long long position_ = 0;
    std::optional<long long> requestedSeek_;
    std::optional<long long> seekTarget_; // set until the first block after a seek is read
    long long blocksDecoded_ = 0;
};

} // namespace Proc
} // namespace Zanvel
