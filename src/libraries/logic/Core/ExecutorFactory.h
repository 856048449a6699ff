#pragma once

#include "Core/ExecutorFactoryHelper.h"
#include "Core/PlaybackUploads.h"
#include "Media/ICreatorAudioDecoder.h"
#include "Media/ICreatorFileParser.h"
#include "Media/ICreatorVideoDecoder.h"
#include "Playback/Controller.h"

#include <memory>

namespace Core {

// Makes the task executors that open media files: the file parsers and the video and audio
// decoders of the media controller. Built once by the program entry; its only state is the
// upload steps its playback updaters share. The caller owns every executor it returns.
class ExecutorFactory
    : public Media::ICreatorFileParser
    , public Media::ICreatorVideoDecoder
    , public Media::ICreatorAudioDecoder
    , public ExecutorFactoryHelper<ExecutorFactory, Playback::Controller::Creator>
    , public ExecutorFactoryHelper<ExecutorFactory, Playback::Controller::Updater>
    , public ExecutorFactoryHelper<ExecutorFactory, Playback::Controller::Destroyer>
{
public:
    ExecutorFactory();

    Media::FileParser* CreateFileParser(Types::String const& path) override;
    Media::VideoDecoder* CreateVideoDecoder(Types::String const& path, int index,
                                            boost::intrusive_ptr<Zanvel::Proc::IStreamVideo> const& stream,
                                            std::set<long long> const& positions, long long length) override;
    Media::AudioDecoder* CreateAudioDecoder(Types::String const& path, int index, long long length) override;

    // The executors of the playback controller; an updater starts in stop mode.
    Playback::Controller::Creator* createPlaybackCreator();
    Playback::Controller::Updater* createPlaybackUpdater();
    Playback::Controller::Destroyer* createPlaybackDestroyer();

private:
    // Shared with every updater made, which may outlive the factory.
    std::shared_ptr<PlaybackUploads> const playbackUploads;
};

} // namespace Core
