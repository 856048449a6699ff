#include "Core/ExecutorFactory.h"

#include "Core/AudioDecoderImpl.h"
#include "Core/FileParserImpl.h"
#include "Core/VideoDecoderImpl.h"

namespace Core {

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

} // namespace Core
