/*
 * Creates and copies video stream descriptions and moves frame size, pixel aspect and frame rate
 * in and out of their property tree. Writing stores the values as given; the checks happen on
 * reading, where readTerm replaces missing or out-of-range numbers. Code that changes the tree
 * directly is therefore covered by the same checks as SetFrameInfo.
 */
#include "Zanvel/Conf/IFormatCodecVideo.h"

#include "Zanvel/Conf/FormatDescription.h"

#include <limits>

namespace Zanvel {
namespace Conf {

namespace {

// A size or aspect term of the tree, or `fallback` when it is missing or out of range.
std::uint32_t readTerm(Core::Property const& tree, std::string const& key, std::uint32_t fallback, long long lowest)
{
    if (!ChildExists(tree, key))
        return fallback;
    long long const value = GetChild(tree, key).GetInt();
    // The comparison is made in long long, before the value is narrowed. With a lowest of 0, both
    // -1 and 4294967296 give the fallback instead of wrapping to another number.
    if (value < lowest || value > std::numeric_limits<std::uint32_t>::max())
        return fallback;
    return static_cast<std::uint32_t>(value);
}

} // namespace

boost::intrusive_ptr<IFormatCodecVideo> IFormatCodecVideo::Create()
{
    boost::intrusive_ptr<IFormatCodecVideo> codec =
        new FormatDescription<IFormatCodecVideo>(Core::Property(TAG_FORMAT_CODEC_VIDEO));
    Core::Property& properties = codec->GetProperties();
    SetChild(properties, TAG_BITRATE).SetInt(0);
    SetChild(properties, TAG_IMAGE_FLAG).SetBool(false);
    // A default FrameInfo writes a size of 0 x 0 and an aspect of 1:1, so all four children exist
    // from the start.
    codec->SetFrameInfo(FrameInfo());
    codec->SetFrameRate(25, 1);
    return codec;
}

boost::intrusive_ptr<IFormatCodecVideo> IFormatCodecVideo::Clone() const
{
    return new FormatDescription<IFormatCodecVideo>(GetProperties());
}

FrameInfo IFormatCodecVideo::GetFrameInfo() const
{
    Core::Property const& properties = GetProperties();
    FrameInfo frame;
    frame.width = readTerm(properties, TAG_WIDTH, 0, 0);
    frame.height = readTerm(properties, TAG_HEIGHT, 0, 0);
    // Aspect terms have to be at least 1, which leaves 0 free to mark a missing or unusable one.
    std::uint32_t const aspectX = readTerm(properties, TAG_ASPECTX, 0, 1);
    std::uint32_t const aspectY = readTerm(properties, TAG_ASPECTY, 0, 1);
    // Both terms are taken or neither: 64:0 reads as 1:1, not as 64:1, which would stretch the
    // picture.
    if (aspectX != 0 && aspectY != 0) {
        frame.aspectX = aspectX;
        frame.aspectY = aspectY;
    }
    return frame;
}

void IFormatCodecVideo::SetFrameInfo(FrameInfo const& frame)
{
    Core::Property& properties = GetProperties();
    SetChild(properties, TAG_WIDTH).SetInt(frame.width);
    SetChild(properties, TAG_HEIGHT).SetInt(frame.height);
    SetChild(properties, TAG_ASPECTX).SetInt(frame.aspectX);
    SetChild(properties, TAG_ASPECTY).SetInt(frame.aspectY);
}

void IFormatCodecVideo::SetFrameRate(long long num, long long den)
{
    // The ratio is stored unchecked, zero or negative terms included, so whoever divides by it has
    // to test it first, as GetDefaultVideoBitrate does.
    SetRatio(SetChild(GetProperties(), TAG_FPS), Ratio{num, den});
}

} // namespace Conf
} // namespace Zanvel
