/*
 * Translates pixel formats between the program's numbers and FFmpeg's, in both directions through
 * one table of FFmpeg format names. A format that is not in the table becomes the other side's
 * none value rather than an error, so callers must test for it.
 */
#include "Zanvel/Proc/PixFmtFF.h"

#include <algorithm>
#include <vector>

extern "C" {
#include <libavutil/pixdesc.h>
}

namespace Zanvel {
namespace Proc {
namespace {

struct PixFmtEntry
{
    PixFmt format;
    char const* ffmpegName;
};

// Our numbers are not FFmpeg's: the two are tied by FFmpeg's format names only.
std::vector<PixFmtEntry> const& table()
{
    // Built once, on first use; a format needs a row here to be translated either way.
    static std::vector<PixFmtEntry> const names = {
        {PIX_FMT_YUV420P, "yuv420p"},
        {PIX_FMT_RGB24, "rgb24"},
        {PIX_FMT_RGBA, "rgba"},
        {PIX_FMT_BGRA, "bgra"},
        {PIX_FMT_RGB0, "rgb0"},
        {PIX_FMT_BGR0, "bgr0"},
    };
    return names;
}

} // namespace

AVPixelFormat ToAVPixelFormat(PixFmt format)
{
    auto const& names = table();
    auto const found = std::find_if(names.begin(), names.end(),
                                    [format](PixFmtEntry const& entry) { return entry.format == format; });
    return found == names.end() ? AV_PIX_FMT_NONE : av_get_pix_fmt(found->ffmpegName);
}

PixFmt FromAVPixelFormat(AVPixelFormat format)
{
    char const* const name = av_get_pix_fmt_name(format);
    // FFmpeg gives null for a format it does not know, and a std::string must not be built from
    // null.
    if (!name)
        return PIX_FMT_NONE;
    std::string const wanted(name);
    auto const& names = table();
    auto const found = std::find_if(names.begin(), names.end(),
                                    [&wanted](PixFmtEntry const& entry) { return wanted == entry.ffmpegName; });
    return found == names.end() ? PIX_FMT_NONE : found->format;
}

std::string PixFmtName(PixFmt format)
{
    char const* const name = av_get_pix_fmt_name(ToAVPixelFormat(format));
    return name ? name : "none";
}

} // namespace Proc
} // namespace Zanvel
