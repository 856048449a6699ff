/*
 * Creates the executors for parsing, decoding and playback, each a new object. Parsers and
 * decoders are asked for directly through the Create methods, with their arguments. Playback
 * executors are reached through create() of a helper base, which calls back the member function
 * bound to it in the constructor. One shared upload object is made with the factory and passed to
 * each updater.
 */
#include "Core/ExecutorFactory.h"

#include "Core/AudioDecoderImpl.h"
#include "Core/FileParserImpl.h"
#include "Core/PlaybackCreator.h"
#include "Core/PlaybackDestroyer.h"
#include "Core/PlaybackUpdater.h"
#include "Core/VideoDecoderImpl.h"

namespace Core {

// Each helper base stores this factory and the member that answers for its kind, so create()
// called through the Updater base ends in createPlaybackUpdater(). The bases are built before
// playbackUploads, so they may only store the pointer and must not call through it yet.
ExecutorFactory::ExecutorFactory()
    : ExecutorFactoryHelper<ExecutorFactory, Playback::Controller::Creator>(this, &ExecutorFactory::createPlaybackCreator)
    , ExecutorFactoryHelper<ExecutorFactory, Playback::Controller::Updater>(this, &ExecutorFactory::createPlaybackUpdater)
    , ExecutorFactoryHelper<ExecutorFactory, Playback::Controller::Destroyer>(this, &ExecutorFactory::createPlaybackDestroyer)
    , playbackUploads(std::make_shared<PlaybackUploads>())
{
}

Media::FileParser* ExecutorFactory::CreateFileParser(Types::String const& path)
{
    return new FileParserImpl(path);
}

Media::VideoDecoder* ExecutorFactory::CreateVideoDecoder(Types::String const& path, int index,
                                                         boost::intrusive_ptr<Zanvel::Proc::IStreamVideo> const& stream,
                                                         std::set<long long> const& positions, long long length)
{
    return new VideoDecoderImpl(path, index, stream, positions, length);
}

Media::AudioDecoder* ExecutorFactory::CreateAudioDecoder(Types::String const& path, int index, long long length)
{
    return new AudioDecoderImpl(path, index, length);
}

Playback::Controller::Creator* ExecutorFactory::createPlaybackCreator()
{
    return new PlaybackCreator;
}

Playback::Controller::Updater* ExecutorFactory::createPlaybackUpdater()
{
    return new PlaybackUpdater(playbackUploads);
}

Playback::Controller::Destroyer* ExecutorFactory::createPlaybackDestroyer()
{
    return new PlaybackDestroyer;
}

} // namespace Core
