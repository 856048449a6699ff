/*
 * Holds the table of file formats the application knows and answers questions about it by group.
 * The extension list of a group is collected from the table on each call, while the hints for file
 * dialogs are a separate, hand-written map. A format added to the table therefore shows up among
 * the extensions at once, but in a hint only when that text is changed too.
 */
#include "Zanvel/Conf/FormatExtensions.h"

#include "Zanvel/Conf/IFormatFile.h"

#include <map>

namespace Zanvel {
namespace Conf {

// The table is built on the first call and lives until the program ends, so callers may keep the
// reference. Neither a demuxer nor an extension identifies a row: "mov" stands in a video row and,
// for m4a, in an audio row, and "vob" belongs to both the video and the DVD group.
std::vector<SupportedFormat> const& GetSupportedFormats()
{
    // VOB files are MPEG program streams and open as such, but the DVD group keeps them out of
    // the application's dialogs: a lone VOB file misses the menus and chapters around it.
    static std::vector<SupportedFormat> const formats = {
        {IFormatFile::GROUP_ALL_VIDEO, "mov", {"mp4", "mov", "3gp", "3g2", "f4v"}},
        {IFormatFile::GROUP_ALL_VIDEO, "avi", {"avi"}},
        {IFormatFile::GROUP_ALL_VIDEO, "matroska", {"mkv", "webm"}},
        {IFormatFile::GROUP_ALL_VIDEO, "asf", {"wmv", "asf"}},
        {IFormatFile::GROUP_ALL_VIDEO, "flv", {"flv"}},
        {IFormatFile::GROUP_ALL_VIDEO, "mpeg", {"mpg", "mpeg", "vob"}},
        {IFormatFile::GROUP_ALL_VIDEO, "mpegts", {"ts", "m2ts", "mts"}},
        {IFormatFile::GROUP_ALL_VIDEO, "mxf", {"mxf"}},
        {IFormatFile::GROUP_ALL_VIDEO, "dv", {"dv"}},
        {IFormatFile::GROUP_ALL_IMAGES, "", {"jpg", "jpeg", "png", "bmp", "gif"}},
        {IFormatFile::GROUP_ALL_AUDIO, "mp3", {"mp3", "mp2"}},
        {IFormatFile::GROUP_ALL_AUDIO, "wav", {"wav"}},
        {IFormatFile::GROUP_ALL_AUDIO, "aac", {"aac"}},
        {IFormatFile::GROUP_ALL_AUDIO, "mov", {"m4a"}},
        {IFormatFile::GROUP_ALL_AUDIO, "flac", {"flac"}},
        {IFormatFile::GROUP_ALL_AUDIO, "ogg", {"ogg"}},
        {IFormatFile::GROUP_ALL_AUDIO, "matroska", {"mka"}},
        {IFormatFile::GROUP_ALL_AUDIO, "asf", {"wma"}},
        {IFormatFile::GROUP_ALL_AUDIO, "aiff", {"aif", "aiff"}},
        {IFormatFile::GROUP_ALL_AUDIO, "ac3", {"ac3"}},
        {IFormatFile::GROUP_DVD, "", {"vob", "ifo", "bup"}},
    };
    return formats;
}

std::vector<std::string> GetSupportedFormatExtensions(std::string const& group)
{
    std::vector<std::string> extensions;
    for (SupportedFormat const& format : GetSupportedFormats()) {
        // Groups match by their exact text. Rows add their extensions in table order and
        // duplicates are not removed; the picture group yields jpg, jpeg, png, bmp, gif.
        if (format.group == group)
            extensions.insert(extensions.end(), format.extensions.begin(), format.extensions.end());
    }
    return extensions;
}

std::string GetFormatExtentionTip(std::string const& group)
{
    static std::map<std::string, std::string> const tips = {
        {IFormatFile::GROUP_ALL_VIDEO, "MP4, MOV, AVI, MKV, WMV, MPEG"},
        {IFormatFile::GROUP_ALL_IMAGES, "JPEG, PNG, BMP, GIF"},
    };
    // The map is const, so the lookup goes through find, which also leaves unknown groups out of
    // it. The audio and DVD groups have no entry and get an empty hint.
    auto const tip = tips.find(group);
    return tip == tips.end() ? std::string() : tip->second;
}

} // namespace Conf
} // namespace Zanvel
