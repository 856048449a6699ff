#pragma once

#include "Zanvel/Core/Property.h"
#include "Zanvel/Proc/IStreamEncoded.h"
#include "Zanvel/Proc/StreamBase.h"

#include <atomic>
#include <string>

struct AVCodec;
struct AVDictionary;
struct AVFrame;

namespace Zanvel {
namespace Proc {

// What the video and audio encoders share: the encoder context made from the codec settings
// (bit-rate mode and bit rate, global header, the encoder's own options under
// Conf::IFormatCodec::TAG_ENCODER_OPTIONS), and the loop that feeds frames and drains packets.
class EncodingStreamBase : public StreamBase<IStreamEncoded>
{
public:
    // Whether libavcodec has an encoder of that name.
    static bool EncoderExists(std::string const& encoderName);

    ~EncodingStreamBase() override;

    AVCodecContext const& GetEncoder() const override { return *context_; }
    std::string const& GetCodecId() const override { return codecId_; }
    bool ReadPacket(AVPacket& packet) override;
    long long GetEncodedTime() const override { return encodedTime_; }

    Core::Property GetSettings() const override { return settings_; }
    long long GetPosition() override { return encodedTime_; }
    boost::intrusive_ptr<IData> ReadStream() override;
    void RequestSeek(long long, boost::intrusive_ptr<IStream>) override;
    void DoSeek() override {}
    Core::Property GetStatistic() const override { return {}; }
    void ReleaseInternalData() override {}

protected:
    // Throws TranscodingException ENCODER_NOT_FOUND for an encoder libavcodec lacks.
    EncodingStreamBase(Core::Property settings, std::string const& encoderName);

    AVCodec const& codec() const { return *codec_; }
    AVCodecContext& context() { return *context_; }
    // Opens the encoder once the subclass has set its format; ENCODER_REFUSED when it will not.
    void open();
    void setEncodedTime(long long time) { encodedTime_ = time; }

    // The next frame to encode, owned by the subclass until the next call; null at the end.
    virtual AVFrame* nextFrame() = 0;

private:
    Core::Property const settings_;
    std::string codecId_;
    AVCodec const* codec_ = nullptr;
    AVCodecContext* context_ = nullptr;
    bool flushed_ = false;
    // Written by the encoding thread, read by the processor's progress.
    std::atomic<long long> encodedTime_{0};
};

} // namespace Proc
} // namespace Zanvel
