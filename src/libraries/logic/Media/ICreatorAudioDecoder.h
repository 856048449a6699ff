#pragma once

namespace Types {
class String;
} // namespace Types

namespace Media {

class AudioDecoder;

// Makes the audio decoders of the media controller; the caller owns each decoder. The decoded
// stream of track `index` of `path` ends at `length` (ms).
class ICreatorAudioDecoder
{
public:
    virtual ~ICreatorAudioDecoder() = default;
    virtual AudioDecoder* CreateAudioDecoder(Types::String const& path, int index, long long length) = 0;
};

} // namespace Media
