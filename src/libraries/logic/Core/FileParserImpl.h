#pragma once

#include "Media/FileParser.h"

#include "Zanvel/Conf/FrameInfo.h"
#include "Zanvel/Proc/ICodecFactory.h"
#include "Zanvel/Proc/IStreamRaw.h"

#include <QList>
#include <QString>

#include <string>

namespace Types {
class String;
} // namespace Types

namespace Zanvel {
namespace Core {
class CoreManager;
} // namespace Core
} // namespace Zanvel

namespace Core {

// Opens one media file through the media core and reports its size, container format, length
// and its decodable video and audio streams as track records. A file that cannot be opened or
// is encrypted reports nothing; streams without a known or decodable codec are left out.
class FileParserImpl : public Media::FileParser
{
public:
    // The display aspect ratio of a frame, in lowest terms.
    struct Aspect
    {
        int x = 0;
        int y = 0;
    };

    explicit FileParserImpl(Types::String const& path);

    using Media::FileParser::execute;
    void execute() override;

    long long fileSize() const override;
    long long fileLength() const override;
    std::string const& fileFormat() const override;
    QList<Media::File::Track::Video> const& videoTracks() const override;
    QList<Media::File::Track::Audio> const& audioTracks() const override;

    // Frame width times pixel-aspect width to frame height times pixel-aspect height, reduced.
    // A width of 0 gives 0:1.
    static Aspect displayAspect(Zanvel::Conf::FrameInfo const& frame);

private:
    void parse();
    void addVideoTrack(boost::intrusive_ptr<Zanvel::Proc::IStreamRaw> const& raw, int index,
                       Zanvel::Proc::ICodecFactory& codecs);
    void addAudioTrack(Zanvel::Proc::IStreamRaw const& raw, int index, Zanvel::Proc::ICodecFactory const& codecs);

    QString m_path;
    long long m_size = 0;
    long long m_length = 0;
    std::string m_format;
    QList<Media::File::Track::Video> m_videoTracks;
    QList<Media::File::Track::Audio> m_audioTracks;
    Zanvel::Core::CoreManager* m_core;
};

} // namespace Core
