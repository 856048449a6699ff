#pragma once

#include "Media/VideoDecoder.h"

#include "Zanvel/Proc/IStreamVideo.h"

#include <boost/intrusive_ptr.hpp>

#include <QString>

#include <map>
#include <set>

namespace Types {
class String;
} // namespace Types

namespace Zanvel {
namespace Core {
class CoreManager;
} // namespace Core
} // namespace Zanvel

namespace Core {

// Opens the decoded stream of one video track, cut to the file's length, unless it was given
// one already, and makes a small one-frame preview stream of the frame at each asked position.
// A still image is decoded once and all positions share its one preview.
class VideoDecoderImpl : public Media::VideoDecoder
{
public:
    // A null `stream` has track `index` of `path` decoded; a given stream is only cut into
    // previews and the file is not opened. Positions and `length` are milliseconds.
    VideoDecoderImpl(Types::String const& path, int index, boost::intrusive_ptr<Zanvel::Proc::IStreamVideo> stream,
                     std::set<long long> positions, long long length);

    using Media::VideoDecoder::execute;
    void execute() override;

    boost::intrusive_ptr<Zanvel::Proc::IStreamVideo> const& streamDecoded() const override;
    boost::intrusive_ptr<Zanvel::Proc::IStreamVideo> const& streamPreview(long long position) const override;
    std::set<long long> const& previewPositions() const override;

private:
    void decode();
    void extractPreviews();

    QString m_path;
    int m_index;
    std::set<long long> m_positions;
    boost::intrusive_ptr<Zanvel::Proc::IStreamVideo> m_decoded;
    std::map<long long, boost::intrusive_ptr<Zanvel::Proc::IStreamVideo>> m_previews;
    Zanvel::Core::CoreManager* m_core;
    long long m_length;
};

} // namespace Core
