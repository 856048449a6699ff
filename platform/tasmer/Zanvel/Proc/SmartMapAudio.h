#pragma once

#include "Zanvel/Proc/AudioPieceReader.h"
#include "Zanvel/Proc/IEffectAudioMixing.h"
#include "Zanvel/Proc/ISmartMapAudio.h"
#include "Zanvel/Proc/SmartMapBase.h"

#include <optional>

namespace Zanvel {
namespace Proc {

// The audio smart map on the CPU. Blocks hold at most kBlockSamples samples per channel and
// end where a piece or an effect window begins or ends, so that each block has one set of
// pieces and one effect.
class SmartMapAudio
    : public SmartMapBase<ISmartMapAudio, IStreamAudio, IMappedStreamAudio, IEffectAudioMixing, AudioPieceReader>
{
public:
    static int constexpr kBlockSamples = 1024;

    static boost::intrusive_ptr<SmartMapAudio> Create();

    void SetOutputSampleInfo(Conf::SampleInfo const& info) override;
    boost::intrusive_ptr<IMappedStreamAudio> PlaceStream(boost::intrusive_ptr<IStreamAudio> const& stream) override;
    // Places `stream` with its sound scaled by `gain` (1 leaves it unchanged), as the audio
    // mixer does with its inputs.
    boost::intrusive_ptr<IMappedStreamAudio> PlaceStreamWithGain(boost::intrusive_ptr<IStreamAudio> const& stream,
                                                                 double gain);

    long long GetPosition() override;
    Core::Property GetStatistic() const override;

    boost::intrusive_ptr<IDataAudio> Read() override;
    boost::intrusive_ptr<Conf::IFormatCodecAudio const> GetFormatCodec() const override;

private:
    SmartMapAudio() = default;

    void setPosition(long long time) override;

    // The output format, else that of the piece that starts first; none without either.
    std::optional<Conf::SampleInfo> deliveredInfo() const;
    // The sound of one block from sample `first`, made of the pieces that cover `time`.
    std::vector<double> mix(Conf::SampleInfo const& info, long long first, int count, long long time);

    std::optional<Conf::SampleInfo> output_;
    long long position_ = 0;
    long long blocksRead_ = 0;
};

} // namespace Proc
} // namespace Zanvel
