#pragma once

#include "Media/AudioDecoder.h"

#include "Zanvel/Proc/IStreamAudio.h"

#include <boost/intrusive_ptr.hpp>

#include <QString>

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

// Opens the decoded stream of one audio track, cut to the file's length (ms).
class AudioDecoderImpl : public Media::AudioDecoder
{
public:
    AudioDecoderImpl(Types::String const& path, int index, long long length);

    using Media::AudioDecoder::execute;
    void execute() override;

    boost::intrusive_ptr<Zanvel::Proc::IStreamAudio> const& streamDecoded() const override;
    // Null for every position.
    boost::intrusive_ptr<Zanvel::Proc::IStreamAudio> const& streamPreview(long long position) const override;
    // Always empty.
    std::set<long long> const& previewPositions() const override;

private:
    void decode();

    QString m_path;
    int m_index;
    boost::intrusive_ptr<Zanvel::Proc::IStreamAudio> m_decoded;
    boost::intrusive_ptr<Zanvel::Proc::IStreamAudio> const m_preview;
    std::set<long long> const m_positions;
    Zanvel::Core::CoreManager* m_core;
    long long m_length;
};

} // namespace Core
