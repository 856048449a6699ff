/*
 * Scales, copies, overlays and cross-fades video frames as BGRA pixels. Converted brings a frame
 * to the common format and size that the blending functions demand; they check this and throw
 * rather than convert. BlendOver changes its canvas in place, weighting each pixel by alpha, while
 * Dissolve writes a new frame with one weight for the whole picture. Both walk the picture row by
 * row through rowOf and use integer arithmetic. Nothing is kept here between calls; the scaler and
 * the frame pool belong to the caller.
 */
#include "Zanvel/Proc/BgraFrames.h"

#include "Zanvel/Proc/ProcException.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace Zanvel {
namespace Proc {
namespace BgraFrames {
namespace {

int constexpr kBytesPerPixel = 4;
// The alpha byte's offset in a pixel, and so also the number of colour bytes before it, which
// blendPixel uses as its loop bound.
int constexpr kAlpha = 3;
int constexpr kScaleFlags = SWS_BILINEAR | SWS_ACCURATE_RND | SWS_FULL_CHR_H_INT;

void checkBgra(IDataVideo const& frame)
{
    if (frame.GetPixFmt() != PIX_FMT_BGRA)
        ZANVEL_THROW(FilterException, "Frames are laid together as BGRA only");
}

void checkSameSize(IDataVideo const& first, IDataVideo const& second)
{
    Conf::FrameInfo const a = first.GetFrameInfo();
    Conf::FrameInfo const b = second.GetFrameInfo();
    if (a.width != b.width || a.height != b.height)
        ZANVEL_THROW(FilterException, "Frames laid together must be of one size");
}

std::uint8_t* rowOf(VideoPlanes const& planes, unsigned row)
{
    // Rows are stepped by the line size, not by the width, because a row may be padded at its end.
    // The row number is widened first so that the product is not formed in 32 bits.
    return planes.data[0] + static_cast<std::ptrdiff_t>(row) * planes.lineSize[0];
}

// The source pixel over the target pixel, straight alpha, in place.
void blendPixel(std::uint8_t* target, std::uint8_t const* source)
{
    // Leaving early for alpha 0 is more than a shortcut: if the target were transparent as well,
    // the weights would sum to 0 and the division below would fail.
    int const sourceAlpha = source[kAlpha];
    if (sourceAlpha == 0)
        return;
    if (sourceAlpha == 255) {
        std::memcpy(target, source, kBytesPerPixel);
        return;
    }
    // Both weights are scaled by 255 so that the sums stay in integers.
    int const targetWeight = target[kAlpha] * (255 - sourceAlpha);
    // Source alpha 128 over an opaque target gives weights of 32640 and 32385, together 65025. A
    // colour of 200 over 100 then becomes 150, and the alpha stays 255.
    int const sourceWeight = sourceAlpha * 255;
    int const total = sourceWeight + targetWeight;
    for (int channel = 0; channel < kAlpha; ++channel)
        target[channel] =
            static_cast<std::uint8_t>((source[channel] * sourceWeight + target[channel] * targetWeight + total / 2) / total);
    // The total is the resulting alpha times 255; adding 127 rounds the division to the nearest
    // value.
    target[kAlpha] = static_cast<std::uint8_t>((total + 127) / 255);
}

// (a * fromWeight + b * toWeight + 127) / 255, with weights summing to 255. The sum stays below
// 65536, where (x + 1 + (x >> 8)) >> 8 is exactly x / 255: no division, and 16-bit lanes.
std::uint8_t mixByte(unsigned a, unsigned b, unsigned fromWeight, unsigned toWeight)
{
    // Values 10 and 20 with weights 127 and 128 give 3957, and the shift yields 15, the same as
    // 3957 / 255 rounded down.
    auto const sum = static_cast<std::uint16_t>(a * fromWeight + b * toWeight + 127);
    return static_cast<std::uint8_t>((sum + 1 + (sum >> 8)) >> 8);
}

// Sixteen bytes at a time, widened to 16-bit lanes: mixByte on vectors. Spelt as vector types,
// since from plain integers the compiler widens to 32-bit lanes, which the processor multiplies
// several times slower.
using ByteBlock = std::uint8_t __attribute__((vector_size(16)));
using WordBlock = std::uint16_t __attribute__((vector_size(32)));

void mixRow(std::uint8_t const* a, std::uint8_t const* b, std::uint8_t* out, std::size_t count, unsigned fromWeight,
            unsigned toWeight)
{
    // Adding a number to a zero vector puts it into every lane.
    WordBlock const from = static_cast<std::uint16_t>(fromWeight) + WordBlock{};
    WordBlock const to = static_cast<std::uint16_t>(toWeight) + WordBlock{};
    std::size_t byte = 0;
    // Takes whole blocks of 16 bytes as long as they fit. A row of 1921 pixels has 7684 bytes: 480
    // blocks cover 7680, and the loop at the end mixes the last 4.
    for (; byte + sizeof(ByteBlock) <= count; byte += sizeof(ByteBlock)) {
        ByteBlock first;
        ByteBlock second;
        // Copied because rows need not be aligned for the vector type.
        std::memcpy(&first, a + byte, sizeof first);
        std::memcpy(&second, b + byte, sizeof second);
        WordBlock const sum =
            __builtin_convertvector(first, WordBlock) * from + __builtin_convertvector(second, WordBlock) * to + 127;
        // The largest intermediate value is 65152 + 1 + 254 = 65407, so the 16-bit lanes do not
        // overflow.
        ByteBlock const mixed = __builtin_convertvector((sum + 1 + (sum >> 8)) >> 8, ByteBlock);
        std::memcpy(out + byte, &mixed, sizeof mixed);
    }
    for (; byte < count; ++byte)
        out[byte] = mixByte(a[byte], b[byte], fromWeight, toWeight);
}

} // namespace

boost::intrusive_ptr<DataVideoFF> Transparent(unsigned width, unsigned height)
{
    boost::intrusive_ptr<DataVideoFF> frame = DataVideoFF::Create(PIX_FMT_BGRA, width, height, 1, 1);
    frame->Fill(0, 0, 0, 0, 0, 0, 0, 0);
    return frame;
}

// The result can be the very frame passed in, so it must not be written to unless the caller may
// change that one; Copy gives a frame of its own.
boost::intrusive_ptr<IDataVideo> Converted(boost::intrusive_ptr<IDataVideo> const& frame, unsigned width,
                                           unsigned height, FrameScaler& scaler)
{
    Conf::FrameInfo const info = frame->GetFrameInfo();
    if (frame->GetPixFmt() == PIX_FMT_BGRA && info.width == width && info.height == height)
        return frame;
    AVFrame const& source = DataVideoFF::From(frame.get()).GetAVFrame();
    boost::intrusive_ptr<DataVideoFF> converted =
        DataVideoFF::Allocate(AV_PIX_FMT_BGRA, static_cast<int>(width), static_cast<int>(height), AVRational{1, 1},
                              FrameColour::Of(source).In(AV_PIX_FMT_BGRA, static_cast<int>(height)));
    AVFrame& target = converted->GetAVFrame();
    scaler.Scale(source, PixelRect{0, 0, source.width, source.height}, target,
                 PixelRect{0, 0, target.width, target.height}, kScaleFlags);
    // The scaler works on the FFmpeg frames, so time and duration are carried over separately.
    converted->SetTime(frame->GetTime());
    converted->SetDuration(frame->GetDuration());
    return converted;
}

boost::intrusive_ptr<DataVideoFF> Copy(IDataVideo const& frame)
{
    checkBgra(frame);
    Conf::FrameInfo const info = frame.GetFrameInfo();
    boost::intrusive_ptr<DataVideoFF> copy =
        DataVideoFF::Allocate(AV_PIX_FMT_BGRA, static_cast<int>(info.width), static_cast<int>(info.height),
                              AVRational{1, 1}, FrameColour::Of(DataVideoFF::From(&frame).GetAVFrame()));
    VideoPlanes const from = frame.GetPlanes();
    VideoPlanes const to = copy->GetPlanes();
    // Copied by rows because the two frames may pad their lines differently.
    for (unsigned row = 0; row < info.height; ++row)
        std::memcpy(rowOf(to, row), rowOf(from, row), static_cast<std::size_t>(info.width) * kBytesPerPixel);
    copy->SetTime(frame.GetTime());
    copy->SetDuration(frame.GetDuration());
    return copy;
}

// The checks come before the first pixel is touched, so a refused layer leaves the canvas
// unchanged.
void BlendOver(DataVideoFF& canvas, IDataVideo const& layer)
{
    checkBgra(canvas);
    checkBgra(layer);
    checkSameSize(canvas, layer);
    Conf::FrameInfo const info = canvas.GetFrameInfo();
    VideoPlanes const target = canvas.GetPlanes();
    VideoPlanes const source = layer.GetPlanes();
    for (unsigned row = 0; row < info.height; ++row) {
        std::uint8_t* to = rowOf(target, row);
        std::uint8_t const* from = rowOf(source, row);
        for (unsigned column = 0; column < info.width; ++column, to += kBytesPerPixel, from += kBytesPerPixel)
            blendPixel(to, from);
    }
}

boost::intrusive_ptr<DataVideoFF> Dissolve(IDataVideo const& from, IDataVideo const& to, double weight,
                                           FramePool& frames)
{
    checkBgra(from);
    checkBgra(to);
    checkSameSize(from, to);
    // The weight becomes a step from 0 to 255: 0.5 gives 127.5, rounded to 128, which leaves 127
    // for `from`. Taking the remainder instead of rounding both keeps the sum at 255, on which
    // mixByte's arithmetic relies.
    auto const toWeight = static_cast<unsigned>(std::lround(std::clamp(weight, 0.0, 1.0) * 255.0));
    unsigned const fromWeight = 255 - toWeight;
    Conf::FrameInfo const info = from.GetFrameInfo();
    // The loop below overwrites every pixel, so whatever a pooled frame held before does not
    // matter. Time and duration are not set here.
    boost::intrusive_ptr<DataVideoFF> mixed =
        frames.Get(AV_PIX_FMT_BGRA, static_cast<int>(info.width), static_cast<int>(info.height), AVRational{1, 1},
                   FrameColour::Of(DataVideoFF::From(&from).GetAVFrame()));
    VideoPlanes const first = from.GetPlanes();
    VideoPlanes const second = to.GetPlanes();
    VideoPlanes const target = mixed->GetPlanes();
    std::size_t const rowBytes = static_cast<std::size_t>(info.width) * kBytesPerPixel;
    for (unsigned row = 0; row < info.height; ++row)
        mixRow(rowOf(first, row), rowOf(second, row), rowOf(target, row), rowBytes, fromWeight, toWeight);
    return mixed;
}

} // namespace BgraFrames
} // namespace Proc
} // namespace Zanvel
