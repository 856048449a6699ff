// Reads a media file through the program's own media parser and prints what a session checks:
//
//   media <length ms> <container>
//   video <width>x<height>        (one line a video track)
//   audio <sample rate>           (one line a sound track)
//
// With --decode it then plays the first video track through the program's own decoder to its end
// and prints what came out:
//
//   decoded <frames> <end ms>
//   first <red> <green> <blue>    (the mean colour of the first frame, 0 to 255)
//
// Exits with 1 when the parser finds no track in the file, or a decode yields no frame.
//
//   session_media <media file> [--decode]

#include "Core/ExecutorFactory.h"
#include "Media/AudioTrack.h"
#include "Media/FileParser.h"
#include "Media/FrameToImage.h"
#include "Media/ICreatorFileParser.h"
#include "Media/ICreatorVideoDecoder.h"
#include "Media/VideoDecoder.h"
#include "Media/VideoTrack.h"
#include "Types/String.h"

#include "Zanvel/Proc/IStreamVideo.h"
#include "Zanvel/Core/ThreadSanitizerDefaults.h"

#include <QCoreApplication>
#include <QImage>

#include <cstdio>
#include <cstring>
#include <memory>

namespace {

// The mean of each colour over the picture, 0 to 255.
void printMeanColour(QImage const& picture)
{
    QImage const pixels = picture.convertToFormat(QImage::Format_RGB888);
    double sums[3] = {};
    for (int y = 0; y < pixels.height(); ++y)
    {
        unsigned char const* line = pixels.constScanLine(y);
        for (int x = 0; x < pixels.width(); ++x)
            for (int colour = 0; colour < 3; ++colour)
                sums[colour] += line[3 * x + colour];
    }
    double const count = qMax(1, pixels.width() * pixels.height());
    std::printf("first %.0f %.0f %.0f\n", sums[0] / count, sums[1] / count, sums[2] / count);
}

// Reads the first video track to its end; false when no frame came out.
bool decode(Core::ExecutorFactory& factory, Types::String const& path, long long length)
{
    Media::ICreatorVideoDecoder& creator = factory;
    std::unique_ptr<Media::VideoDecoder> decoder(creator.CreateVideoDecoder(path, 0, nullptr, {}, length));
    decoder->execute();
    if (!decoder->streamDecoded())
        return false;
    long long frames = 0;
    long long end = 0;
    while (boost::intrusive_ptr<Zanvel::Proc::IDataVideo> frame = decoder->streamDecoded()->Read())
    {
        if (frames == 0)
            printMeanColour(frameToQImage(frame, Qt::black));
        end = frame->GetTime() + frame->GetDuration();
        ++frames;
    }
    std::printf("decoded %lld %lld\n", frames, end / 1000);
    return frames > 0;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    bool const decoding = argc == 3 && std::strcmp(argv[2], "--decode") == 0;
    if (argc != 2 && !decoding)
    {
        std::fprintf(stderr, "usage: session_media <media file> [--decode]\n");
        return 2;
    }
    Core::ExecutorFactory factory;
    Media::ICreatorFileParser& creator = factory;
    Types::String const path(QString::fromLocal8Bit(argv[1]));
    std::unique_ptr<Media::FileParser> parser(creator.CreateFileParser(path));
    parser->execute();
    std::printf("media %lld %s\n", parser->fileLength(), parser->fileFormat().c_str());
    for (Media::File::Track::Video const& track : parser->videoTracks())
        std::printf("video %dx%d\n", track.width, track.height);
    for (Media::File::Track::Audio const& track : parser->audioTracks())
        std::printf("audio %d\n", track.sampleRate);
    if (parser->videoTracks().isEmpty() && parser->audioTracks().isEmpty())
        return 1;
    if (decoding && (parser->videoTracks().isEmpty() || !decode(factory, path, parser->fileLength())))
        return 1;
    return 0;
}
