#pragma once

#include "Zanvel/Conf/SampleInfo.h"
#include "Zanvel/Proc/AudioConverter.h"
#include "Zanvel/Proc/IStreamAudio.h"

#include <boost/intrusive_ptr.hpp>

#include <cstddef>
#include <vector>

namespace Zanvel {
namespace Proc {

// Reads one piece of an audio map, converted to the map's format, sample by sample. Reading
// goes on from the last call while the samples asked for follow on; anything else seeks.
class AudioPieceReader
{
public:
    // `gain` scales the piece's sound; 1 leaves it unchanged.
    explicit AudioPieceReader(double gain = 1.0);

    // Appends `count` samples per channel of `stream` from its sample `first` on, in the
    // format `info`, interleaved, as values from -1 to 1 times the gain. Where the stream has
    // no sound, silence is appended.
    void Read(boost::intrusive_ptr<IStreamAudio> const& stream, Conf::SampleInfo const& info, long long first,
              int count, std::vector<double>& samples);

    // Makes the next Read() seek.
    void Reset();
    // Reset(), and frees the converter and the pending samples as well, while the piece is not
    // read.
    void Release();

private:
    void prepare(boost::intrusive_ptr<IStreamAudio> const& stream, Conf::SampleInfo const& info);
    void seek(long long first);
    // Reads the next block into `pending_`; ends the piece when there is none.
    void readBlock();
    std::size_t pendingFrames() const;

    double gain_;
    boost::intrusive_ptr<AudioConverter> converter_;
    Conf::SampleInfo info_;
    std::size_t channels_ = 0;
    bool engaged_ = false;
    bool ended_ = false;
    bool aligned_ = false;
    // The sample of the piece that the next Read() gives.
    long long next_ = 0;
    // Before the pending samples: samples of silence where the stream starts late.
    long long silence_ = 0;
    // Samples still to drop where the stream starts before the sample asked for.
    long long skip_ = 0;
    std::vector<double> pending_;
    std::size_t consumed_ = 0;
};

} // namespace Proc
} // namespace Zanvel
