/*
 * Fades a frame by moving each sample towards the black value of its component, while alpha keeps
 * its value. Apply leaves frames outside the interval or at full progress alone and hands the
 * others to faded, which picks one of two paths by pixel format. Formats of whole-byte samples go
 * through one lookup table per component; the rest are handled component by component in a cleared
 * frame. Both paths share blackOf and towards, so they follow the same arithmetic.
 */
#include "Zanvel/Proc/EffectVideoFadeInFadeOut.h"

#include "Zanvel/Proc/DataVideoFF.h"
#include "Zanvel/Proc/SettingsEffectVideoFadeInFadeOut.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

extern "C" {
#include <libavutil/frame.h>
#include <libavutil/imgutils.h>
#include <libavutil/pixdesc.h>
}

namespace Zanvel {
namespace Proc {
namespace {

// Formats whose stored values cannot be moved as plain integer samples: palette bytes are indexes,
// for example, and hardware frames do not hold ordinary pixels in memory.
int constexpr kUnfadeable =
    AV_PIX_FMT_FLAG_PAL | AV_PIX_FMT_FLAG_BITSTREAM | AV_PIX_FMT_FLAG_HWACCEL | AV_PIX_FMT_FLAG_FLOAT | AV_PIX_FMT_FLAG_BAYER;
int constexpr kMaxPlanes = 4;
// FFmpeg describes a pixel format with at most four components, so arrays of this size can be
// indexed by component.
int constexpr kMaxComponents = 4;
// The widest pixel of one-byte samples that the byte path takes.
int constexpr kMaxByteStep = 8;

// The faded value of each value of a one-byte sample.
using ByteTable = std::array<std::uint8_t, 256>;

// How the samples of one plane lie when each is one byte: the byte at `offset` within a pixel
// of `step` bytes belongs to component `components[offset]`, or to none for -1.
struct BytePlane
{
    int step = 0; // 0 for a plane the format does not have
    // Counted in pixels of this plane, not in bytes; fadeBytes multiplies by the step to get the
    // length of a row.
    int width = 0;
    int height = 0;
    std::array<int, kMaxByteStep> components;
};

using ByteLayout = std::array<BytePlane, kMaxPlanes>;

bool isRgb(AVPixFmtDescriptor const& format)
{
    return (format.flags & AV_PIX_FMT_FLAG_RGB) != 0;
}

bool isAlpha(AVPixFmtDescriptor const& format, int component)
{
    // FFmpeg lists alpha as the last component, so it is component 1 of grey with alpha and
    // component 3 of yuva420p.
    return (format.flags & AV_PIX_FMT_FLAG_ALPHA) != 0 && component == format.nb_components - 1;
}

bool isChroma(AVPixFmtDescriptor const& format, int component)
{
    // The count of three keeps out grey with alpha, whose component 1 is alpha and not chroma.
    return !isRgb(format) && format.nb_components >= 3 && (component == 1 || component == 2);
}

// Luma runs from 16 in limited range, from 0 in full range; grey formats are full range unless
// the frame says otherwise, and the "yuvj" formats always are.
bool isFullRange(AVPixFmtDescriptor const& format, AVFrame const& frame)
{
    if (frame.color_range == AVCOL_RANGE_JPEG || std::strncmp(format.name, "yuvj", 4) == 0)
        return true;
    // An unspecified range therefore counts as limited for YUV and as full for grey. RGB may get
    // either answer, but blackOf tests for RGB before it looks at the range.
    return format.nb_components < 3 && frame.color_range != AVCOL_RANGE_MPEG;
}

// The value of a component in a black picture.
int blackOf(AVPixFmtDescriptor const& format, int component, bool fullRange)
{
    int const depth = format.comp[component].depth;
    // Chroma is neutral in the middle of its range: 128 for 8 bits, 512 for 10 bits.
    if (isChroma(format, component))
        return 1 << (depth - 1);
    if (isRgb(format) || fullRange || depth < 8)
        return 0;
    // Limited-range black scales with the depth: 16 for 8 bits, 16 << 2 = 64 for 10 bits. Depths
    // below 8 have returned already, so the shift is never negative.
    return 16 << (depth - 8);
}

int towards(int value, int black, double progress)
{
    // Luma 235 with black 16 at progress 0.5 gives 16 + lround(109.5) = 126. Values below black
    // rise: chroma 28 with black 128 gives 128 - 50 = 78. For progress from 0 to 1 the result lies
    // between value and black, so it still fits the sample.
    return black + static_cast<int>(std::lround((value - black) * progress));
}

// FFmpeg writes components of other depths by adding their bits to what is there, so frames
// are cleared first.
void clear(AVFrame& frame)
{
    std::size_t sizes[4] = {};
    ptrdiff_t const lineSizes[4] = {frame.linesize[0], frame.linesize[1], frame.linesize[2], frame.linesize[3]};
    // The sizes follow from the frame's own line sizes, so the padding at the end of rows is
    // cleared as well.
    if (av_image_fill_plane_sizes(sizes, static_cast<AVPixelFormat>(frame.format), frame.height, lineSizes) < 0)
        ZANVEL_THROW(FilterException, "The video fade cannot lay out a frame");
    for (int plane = 0; plane < 4; ++plane) {
        if (frame.data[plane])
            std::memset(frame.data[plane], 0, sizes[plane]);
    }
}

// Every value of one component of `input`, moved towards `black`, into the cleared `output`.
void fadeComponent(AVFrame const& input, AVFrame& output, AVPixFmtDescriptor const& format, int component, int black,
                   double progress)
{
    AVComponentDescriptor const& layout = format.comp[component];
    bool const subsampled = isChroma(format, component);
    // The shift rounds up, so an odd size keeps its last chroma sample: width 5 with log2_chroma_w
    // 1 gives 3.
    int const width = subsampled ? AV_CEIL_RSHIFT(input.width, format.log2_chroma_w) : input.width;
    int const height = subsampled ? AV_CEIL_RSHIFT(input.height, format.log2_chroma_h) : input.height;
    int const plane = layout.plane;

    // Byte samples can arrive here too, since one unsuitable component sends the whole format down
    // this path. They are stepped through directly, without unpacking a line.
    if (layout.depth == 8 && layout.shift == 0) {
        for (int y = 0; y < height; ++y) {
            std::uint8_t const* from = input.data[plane] + y * input.linesize[plane] + layout.offset;
            std::uint8_t* to = output.data[plane] + y * output.linesize[plane] + layout.offset;
            for (int x = 0; x < width; ++x, from += layout.step, to += layout.step)
                *to = static_cast<std::uint8_t>(towards(*from, black, progress));
        }
        return;
    }
    // One row of unpacked samples, reused for each row. FFmpeg's line functions widen packed or
    // deeper samples to 32 bits and pack them again, so the arithmetic need not know the layout.
    std::vector<std::uint32_t> line(static_cast<std::size_t>(width));
    for (int y = 0; y < height; ++y) {
        av_read_image_line2(line.data(), const_cast<std::uint8_t const**>(input.data), input.linesize, &format, 0, y,
                            component, width, 0, sizeof line[0]);
        for (std::uint32_t& value : line)
            value = static_cast<std::uint32_t>(towards(static_cast<int>(value), black, progress));
        av_write_image_line2(line.data(), output.data, output.linesize, &format, 0, y, component, width, sizeof line[0]);
    }
}

int planeWidth(AVPixFmtDescriptor const& format, int component, int width)
{
    return isChroma(format, component) ? AV_CEIL_RSHIFT(width, format.log2_chroma_w) : width;
}

int planeHeight(AVPixFmtDescriptor const& format, int component, int height)
{
    return isChroma(format, component) ? AV_CEIL_RSHIFT(height, format.log2_chroma_h) : height;
}

// The planes of a format whose samples are single bytes; none when a sample is not, or when the
// components of one plane differ in pixel size or in how many pixels they have.
std::optional<ByteLayout> byteLayoutOf(AVPixFmtDescriptor const& format, int width, int height)
{
    ByteLayout planes;
    // The array has no initial values of its own. Bytes that stay at -1 belong to no component,
    // such as the fourth byte of a bgr0 pixel.
    for (BytePlane& plane : planes)
        plane.components.fill(-1);
    for (int component = 0; component < format.nb_components; ++component) {
        AVComponentDescriptor const& layout = format.comp[component];
        // The bounds on step and offset also keep the index into the plane's components inside the
        // array.
        if (layout.depth != 8 || layout.shift != 0 || layout.step < 1 || layout.step > kMaxByteStep
            || layout.offset < 0 || layout.offset >= layout.step)
            return std::nullopt;
        BytePlane& plane = planes[static_cast<std::size_t>(layout.plane)];
        int const samplesWide = planeWidth(format, component, width);
        int const samplesHigh = planeHeight(format, component, height);
        // The first component found in a plane sets its measures; later ones in the same plane
        // must match them.
        if (plane.step == 0) {
            plane.step = layout.step;
            plane.width = samplesWide;
            plane.height = samplesHigh;
        }
        int& owner = plane.components[static_cast<std::size_t>(layout.offset)];
        // In yuyv422 luma has step 2 and chroma step 4 within one plane, so the format is refused
        // here and goes to fadeComponent. In nv12 both chroma components have step 2 at offsets 0
        // and 1, so they share a plane. Two components on one byte are refused as well.
        if (plane.step != layout.step || plane.width != samplesWide || plane.height != samplesHigh || owner >= 0)
            return std::nullopt;
        owner = component;
    }
    return planes;
}

ByteTable tableOf(int black, double progress)
{
    // The rounding is done 256 times for a component instead of once for each sample of the
    // picture.
    ByteTable table;
    for (int value = 0; value < static_cast<int>(table.size()); ++value)
        table[static_cast<std::size_t>(value)] = static_cast<std::uint8_t>(towards(value, black, progress));
    return table;
}

// Every byte of `input` looked up once in the table of its component, into `output`; bytes of
// no component become 0.
void fadeBytes(AVFrame const& input, AVFrame& output, ByteLayout const& planes,
               std::array<ByteTable, kMaxComponents> const& tables)
{
    static ByteTable const kNoComponent{};
    for (int index = 0; index < kMaxPlanes; ++index) {
        BytePlane const& plane = planes[static_cast<std::size_t>(index)];
        if (plane.step == 0)
            continue;
        // Tables are resolved by byte position once per plane, and unowned bytes get a table of
        // zeros, so the pixel loop needs no test for them.
        std::array<std::uint8_t const*, kMaxByteStep> byOffset{};
        for (int offset = 0; offset < plane.step; ++offset) {
            int const component = plane.components[static_cast<std::size_t>(offset)];
            byOffset[static_cast<std::size_t>(offset)] =
                component >= 0 ? tables[static_cast<std::size_t>(component)].data() : kNoComponent.data();
        }
        // Covers the pixels without row padding: 1920 pixels of step 4 make 7680 bytes.
        std::size_t const rowBytes = static_cast<std::size_t>(plane.width) * static_cast<std::size_t>(plane.step);
        for (int y = 0; y < plane.height; ++y) {
            std::uint8_t const* from = input.data[index] + static_cast<std::ptrdiff_t>(y) * input.linesize[index];
            std::uint8_t* to = output.data[index] + static_cast<std::ptrdiff_t>(y) * output.linesize[index];
            // Planes with one byte per pixel need no choice of table, so a simpler loop gives the
            // same result.
            if (plane.step == 1) {
                std::uint8_t const* const table = byOffset[0];
                for (std::size_t x = 0; x < rowBytes; ++x)
                    to[x] = table[from[x]];
                continue;
            }
            for (std::size_t x = 0; x < rowBytes; x += static_cast<std::size_t>(plane.step)) {
                // For the chroma plane of nv12, offset 0 uses the table of component 1 and offset
                // 1 that of component 2.
                for (int offset = 0; offset < plane.step; ++offset)
                    to[x + offset] = byOffset[static_cast<std::size_t>(offset)][from[x + offset]];
            }
        }
    }
}

} // namespace

void EffectVideoFadeInFadeOut::SetSettings(Settings const& settings)
{
    // Only the class is checked and nothing is stored, so the call does not change how frames are
    // faded.
    if (settings.GetClassId() != SettingsEffectVideoFadeInFadeOut::CLASS_ID)
        ZANVEL_THROW(FilterException, "The video fade cannot take settings of " + settings.GetClassId());
}

void EffectVideoFadeInFadeOut::Apply(boost::intrusive_ptr<IDataVideo>& frame)
{
    DataVideoFF const& source = DataVideoFF::From(frame.get());
    if (!actsAt(source.GetTime()))
        return;
    double const progress = progressAt(source.GetTime());
    // The faded picture is a separate frame put in place of the caller's pointer; the source's
    // pixels are not written.
    if (progress < 1.0)
        frame = faded(source, progress);
}

void EffectVideoFadeInFadeOut::ReleaseInternalData()
{
    frames_.Release();
}

boost::intrusive_ptr<DataVideoFF> EffectVideoFadeInFadeOut::faded(DataVideoFF const& frame, double progress)
{
    AVFrame const& input = frame.GetAVFrame();
    AVPixelFormat const pixelFormat = static_cast<AVPixelFormat>(input.format);
    AVPixFmtDescriptor const* const format = av_pix_fmt_desc_get(pixelFormat);
    if (!format || (format->flags & kUnfadeable) != 0)
        ZANVEL_THROW(FilterException, std::string("The video fade cannot work on frames of pixel format ")
                                          + (format ? format->name : "none"));

    // The input's pixel aspect, an unknown one too, comes with its properties.
    boost::intrusive_ptr<DataVideoFF> output =
        frames_.Get(pixelFormat, input.width, input.height, AVRational{1, 1}, FrameColour::Of(input));
    AVFrame& result = output->GetAVFrame();
    if (av_frame_copy_props(&result, &input) < 0)
        ZANVEL_THROW(FilterException, "The video fade cannot copy a frame's properties");
    bool const fullRange = isFullRange(*format, input);
    // At progress 1 towards returns the value itself whatever black is: alpha 200 with black 16
    // gives 16 + 184 = 200.
    auto const componentProgress = [&](int component) { return isAlpha(*format, component) ? 1.0 : progress; };

    if (std::optional<ByteLayout> const bytes = byteLayoutOf(*format, input.width, input.height)) {
        std::array<ByteTable, kMaxComponents> tables{};
        for (int component = 0; component < format->nb_components; ++component)
            tables[static_cast<std::size_t>(component)] =
                tableOf(blackOf(*format, component, fullRange), componentProgress(component));
        fadeBytes(input, result, *bytes, tables);
    } else {
        // Needed on this path only, as fadeBytes overwrites each byte of each pixel and does not
        // add to what the pooled memory held.
        clear(result);
        for (int component = 0; component < format->nb_components; ++component)
            fadeComponent(input, result, *format, component, blackOf(*format, component, fullRange),
                          componentProgress(component));
    }
    output->SetTime(frame.GetTime());
    output->SetDuration(frame.GetDuration());
    return output;
}

} // namespace Proc
} // namespace Zanvel
