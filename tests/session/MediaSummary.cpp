// Reads a media file through the program's own media parser and prints what a session checks:
//
//   media <length ms> <container>
//   video <width>x<height>        (one line a video track)
//   audio <sample rate>           (one line a sound track)
//
// Exits with 1 when the parser finds no track in the file.
//
//   session_media <media file>

#include "Core/ExecutorFactory.h"
#include "Media/AudioTrack.h"
#include "Media/FileParser.h"
#include "Media/ICreatorFileParser.h"
#include "Media/VideoTrack.h"
#include "Types/String.h"

#include <QCoreApplication>

#include <cstdio>
#include <memory>

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: session_media <media file>\n");
        return 2;
    }
    Core::ExecutorFactory factory;
    Media::ICreatorFileParser& creator = factory;
    std::unique_ptr<Media::FileParser> parser(creator.CreateFileParser(Types::String(QString::fromLocal8Bit(argv[1]))));
    parser->execute();
    std::printf("media %lld %s\n", parser->fileLength(), parser->fileFormat().c_str());
    for (Media::File::Track::Video const& track : parser->videoTracks())
        std::printf("video %dx%d\n", track.width, track.height);
    for (Media::File::Track::Audio const& track : parser->audioTracks())
        std::printf("audio %d\n", track.sampleRate);
    return parser->videoTracks().isEmpty() && parser->audioTracks().isEmpty() ? 1 : 0;
}
