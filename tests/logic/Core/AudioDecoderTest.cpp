/*
 * Tests decoding of one audio stream of a media file through a decoder made by the executor
 * factory. A helper creates the decoder and runs it to the end, and the tests then read the
 * result: a stream of joined blocks with the requested length on success, a null stream on
 * failure.
 */
#include "ExecutorTestMedia.h"

#include "Core/ExecutorFactory.h"
#include "Media/AudioDecoder.h"

#include "Zanvel/Proc/IStreamAudio.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using Zanvel::Proc::IDataAudio;
using Zanvel::Proc::IStreamAudio;

// The decoder has already executed when it is returned, and it outlives the factory that made it.
std::unique_ptr<Media::AudioDecoder> decode(std::string const& path, int index, long long length)
{
    Core::ExecutorFactory factory;
    Media::ICreatorAudioDecoder& creator = factory;
    std::unique_ptr<Media::AudioDecoder> decoder(creator.CreateAudioDecoder(PathOf(path), index, length));
    decoder->execute();
    return decoder;
}

TEST(AudioDecoder, DecodedStreamEndsAtTheFileLengthAndHasNoPreview)
{
    ExecutorTestMedia const& media = ExecutorTestMedia::Get();
    struct Case
    {
        std::string path;
        int index;
    };
    long long const length = 1500;
    for (Case const& c : std::vector<Case>{{media.wav, 0}, {media.mp4WithAudio, 1}}) {
        SCOPED_TRACE(c.path);
        std::unique_ptr<Media::AudioDecoder> const decoder = decode(c.path, c.index, length);
        boost::intrusive_ptr<IStreamAudio> const stream = decoder->streamDecoded();
        ASSERT_TRUE(stream);
        // Stream times are a thousand times finer than the requested length: 1500 becomes 1500000.
        EXPECT_EQ(stream->GetDuration(), length * 1000);
        long long end = 0;
        while (boost::intrusive_ptr<IDataAudio> block = stream->Read()) {
            // Each block must start where the previous one ended, within 1 for rounding, and the
            // first must start near 0.
            EXPECT_NEAR(block->GetTime(), end, 1) << "blocks join, to rounding";
            end = block->GetTime() + block->GetDuration();
        }
        EXPECT_NEAR(end, length * 1000, 100);

        EXPECT_TRUE(decoder->previewPositions().empty());
        for (long long position : {0LL, 1000LL, -5LL})
            EXPECT_FALSE(decoder->streamPreview(position));
    }
}

TEST(AudioDecoder, FailedDecodingGivesANullStream)
{
    ExecutorTestMedia const& media = ExecutorTestMedia::Get();
    struct Case
    {
        std::string path;
        int index;
    };
    // The last test decodes stream 1 of the mp4 and stream 0 of the wav, so with the indexes
    // swapped here only the choice of stream makes them fail.
    for (Case const& c : std::vector<Case>{{media.notMedia, 0}, {media.missing, 0}, {media.png, 0},
                                           {media.mp4WithAudio, 0}, {media.wav, 1}, {"", -1}}) {
        SCOPED_TRACE(c.path + " stream " + std::to_string(c.index));
        EXPECT_FALSE(decode(c.path, c.index, 3000)->streamDecoded());
    }
}

} // namespace
