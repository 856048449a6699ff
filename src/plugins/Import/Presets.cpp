/*
 * Holds the texts of the built-in stock media and gathers them into one table. The strings are
 * namespace-scope objects filled during static initialization, and the file locations are built at
 * that time from the stock folders in Settings. stockEntries() builds its table on the first call
 * and keeps references to these strings, not copies. The registrator turns each row into a record
 * and publishes it; the resource monitor later maps the path of a missing file back to a download
 * address. A call from another file's static initializer could meet strings that are not
 * constructed yet.
 */
#include "Import/Presets.h"

#include "Settings/Settings.h"

#include "Zanvel/Util/StringConversion.h"

namespace Import {

// No row of the table below uses this category. The registrator still publishes it, as the first
// of the four, so stock registration puts nothing in it.
std::string const USER_FILES = "user_files";
// The registrator sends these ids twice: once in the list of categories, then again with each
// item. Both read the same constant, so an id changed here stays consistent between the two.
std::string const SAMPLE_AUDIO = "sample_audio";
std::string const SAMPLE_VIDEO = "sample_video";
std::string const BACKGROUNDS = "backgrounds";
// Published together with SAMPLE_VIDEO by the registrator, which sends no description for the
// other three categories.
std::string const SAMPLE_VIDEO_DESC = "sample_video description";

namespace {

// Joins a stock folder and a file name as UTF-8 text. No separator is added, so the folder has to
// end in one. The calls below run during static initialization: the folder is read once, and a
// later change of the setting does not reach the locations.
std::string inFolder(QString const& folder, char const* file)
{
    // With the folder "/Music/" and the file "Travel.mp3" this gives "/Music/Travel.mp3". The
    // registrator puts the downloadable resources path in front, and stockKey() later cuts off
    // that path and one slash, which leaves "Music/Travel.mp3", a key of the download tables.
    // Without the leading slash that lookup would find nothing.
    return Zanvel::Util::toUtf8(folder) + file;
}

} // namespace

namespace Preset {

// The tag also names the preview picture under ":/Imports/", so the two have to change together.
// It begins with Audio_ although the constant begins with Music_.
std::string const Music_TryMore = "Audio_TryMore";
std::string const Music_TryMore_Desc = "Desc Audio_TryMore";
// A link entry has a bare key here. No folder is put in front of it, and the resource monitor
// passes over it because it is not a file entry.
std::string const Music_TryMore_Location = "AUDIOBLOCKS";
std::string const Music_Adventure = "Audio_Adventure";
std::string const Music_Adventure_Desc = "Desc Adventure ";
// The file name has to match its key in the StockMusic table exactly, capitals included. Otherwise
// the entry gets no download address and is marked as failed when the file is missing on disk.
std::string const Music_Adventure_Location = inFolder(Settings::stockMusicPath(), "Adventure.mp3");
std::string const Music_Mystic = "Audio_Mystic";
std::string const Music_Mystic_Desc = "Desc Mystic";
std::string const Music_Mystic_Location = inFolder(Settings::stockMusicPath(), "Mystic.mp3");
std::string const Music_Romantic = "Audio_Romantic";
std::string const Music_Romantic_Desc = "Desc Romantic";
std::string const Music_Romantic_Location = inFolder(Settings::stockMusicPath(), "Romantic.mp3");
std::string const Music_Travel = "Audio_Travel";
std::string const Music_Travel_Desc = "Desc Travel";
std::string const Music_Travel_Location = inFolder(Settings::stockMusicPath(), "Travel.mp3");
std::string const Video_TryMore = "Video_TryMore";
std::string const Video_TryMore_Desc = "Desc Video_TryMore";
std::string const Video_TryMore_Location = "VIDEOBLOCKS";
std::string const Video_Countdown = "Video_Countdown";
std::string const Video_Countdown_Desc = "Desc Countdown";
// The clip names are in lower case, unlike the music files, and have to match the keys of the
// StockVideo table in the same way.
std::string const Video_Countdown_Location = inFolder(Settings::stockVideoPath(), "countdown.avi");
std::string const Video_Film = "Video_Film";
std::string const Video_Film_Desc = "Desc Film";
std::string const Video_Film_Location = inFolder(Settings::stockVideoPath(), "film.avi");
std::string const Video_Flowers = "Video_Flowers";
std::string const Video_Flowers_Desc = "Desc Flowers";
std::string const Video_Flowers_Location = inFolder(Settings::stockVideoPath(), "flowers.avi");
std::string const Video_Hearts = "Video_Hearts";
std::string const Video_Hearts_Desc = "Desc Hearts";
std::string const Video_Hearts_Location = inFolder(Settings::stockVideoPath(), "hearts.avi");
std::string const Video_Presents = "Video_Presents";
std::string const Video_Presents_Desc = "Desc Presents";
std::string const Video_Presents_Location = inFolder(Settings::stockVideoPath(), "presents.avi");
std::string const Video_Sky = "Video_Sky";
std::string const Video_Sky_Desc = "Desc Sky";
std::string const Video_Sky_Location = inFolder(Settings::stockVideoPath(), "sky.avi");
std::string const Video_Snowflakes = "Video_Snowflakes";
std::string const Video_Snowflakes_Desc = "Desc Snowflakes";
std::string const Video_Snowflakes_Location = inFolder(Settings::stockVideoPath(), "snowflakes.avi");
std::string const Video_Stars2 = "Video_Stars2";
std::string const Video_Stars2_Desc = "Desc Stars2";
// The two star clips are .mov files while the other clips are .avi. The extension is part of the
// lookup key, so it has to agree with the StockVideo table.
std::string const Video_Stars2_Location = inFolder(Settings::stockVideoPath(), "stars2.mov");
std::string const Video_Stars10 = "Video_Stars10";
std::string const Video_Stars10_Desc = "Desc Stars10";
std::string const Video_Stars10_Location = inFolder(Settings::stockVideoPath(), "stars10.mov");
std::string const Video_Wedding = "Video_Wedding";
std::string const Video_Wedding_Desc = "Desc Wedding";
std::string const Video_Wedding_Location = inFolder(Settings::stockVideoPath(), "wedding.avi");
// This tag is shortened to Bgr_, while the file entries below use Background_ and a number. A tag
// therefore cannot be derived from the name of its constant.
std::string const Background_TryMore = "Bgr_TryMore";
std::string const Background_TryMore_Desc = "Desc Bgr_TryMore";
std::string const Background_TryMore_Location = "GRAPHICSTOCK";
std::string const Background_1 = "Background_1";
std::string const Background_1_Desc = "Desc Background_1";
// The numbered backgrounds follow one pattern: number 10 has the tag Background_10 and the file
// 10.png. A further one also needs a declaration in the header, a row in stockEntries(), a line in
// the StockBackgrounds table and an entry in the stock manifest, or it cannot be downloaded.
std::string const Background_1_Location = inFolder(Settings::stockBackgroundsPath(), "1.png");
std::string const Background_2 = "Background_2";
std::string const Background_2_Desc = "Desc Background_2";
std::string const Background_2_Location = inFolder(Settings::stockBackgroundsPath(), "2.png");
std::string const Background_3 = "Background_3";
std::string const Background_3_Desc = "Desc Background_3";
std::string const Background_3_Location = inFolder(Settings::stockBackgroundsPath(), "3.png");
std::string const Background_4 = "Background_4";
std::string const Background_4_Desc = "Desc Background_4";
std::string const Background_4_Location = inFolder(Settings::stockBackgroundsPath(), "4.png");
std::string const Background_5 = "Background_5";
std::string const Background_5_Desc = "Desc Background_5";
std::string const Background_5_Location = inFolder(Settings::stockBackgroundsPath(), "5.png");
std::string const Background_6 = "Background_6";
std::string const Background_6_Desc = "Desc Background_6";
std::string const Background_6_Location = inFolder(Settings::stockBackgroundsPath(), "6.png");
std::string const Background_7 = "Background_7";
std::string const Background_7_Desc = "Desc Background_7";
std::string const Background_7_Location = inFolder(Settings::stockBackgroundsPath(), "7.png");
std::string const Background_8 = "Background_8";
std::string const Background_8_Desc = "Desc Background_8";
std::string const Background_8_Location = inFolder(Settings::stockBackgroundsPath(), "8.png");
std::string const Background_9 = "Background_9";
std::string const Background_9_Desc = "Desc Background_9";
std::string const Background_9_Location = inFolder(Settings::stockBackgroundsPath(), "9.png");
std::string const Background_10 = "Background_10";
std::string const Background_10_Desc = "Desc Background_10";
std::string const Background_10_Location = inFolder(Settings::stockBackgroundsPath(), "10.png");
std::string const Background_11 = "Background_11";
std::string const Background_11_Desc = "Desc Background_11";
std::string const Background_11_Location = inFolder(Settings::stockBackgroundsPath(), "11.png");
std::string const Background_12 = "Background_12";
std::string const Background_12_Desc = "Desc Background_12";
std::string const Background_12_Location = inFolder(Settings::stockBackgroundsPath(), "12.png");

} // namespace Preset

// Returns the same table on each call. The language makes the first-time construction thread-safe,
// and the reference stays valid until static objects are destroyed at exit.
std::vector<StockEntry> const& stockEntries()
{
    using namespace Preset;
    // The columns are tag, description, location, type and category, with type 1 for a link and 0
    // for a file. The position of a row matters: the registrator uses its index to pick the record
    // that is published. One link and 4 files for music, one and 10 for video, one and 12 for
    // backgrounds make 29 rows.
    static std::vector<StockEntry> const entries {
        {Music_TryMore, Music_TryMore_Desc, Music_TryMore_Location, 1, SAMPLE_AUDIO},
        {Music_Adventure, Music_Adventure_Desc, Music_Adventure_Location, 0, SAMPLE_AUDIO},
        {Music_Mystic, Music_Mystic_Desc, Music_Mystic_Location, 0, SAMPLE_AUDIO},
        {Music_Romantic, Music_Romantic_Desc, Music_Romantic_Location, 0, SAMPLE_AUDIO},
        {Music_Travel, Music_Travel_Desc, Music_Travel_Location, 0, SAMPLE_AUDIO},
        {Video_TryMore, Video_TryMore_Desc, Video_TryMore_Location, 1, SAMPLE_VIDEO},
        {Video_Countdown, Video_Countdown_Desc, Video_Countdown_Location, 0, SAMPLE_VIDEO},
        {Video_Film, Video_Film_Desc, Video_Film_Location, 0, SAMPLE_VIDEO},
        {Video_Flowers, Video_Flowers_Desc, Video_Flowers_Location, 0, SAMPLE_VIDEO},
        {Video_Hearts, Video_Hearts_Desc, Video_Hearts_Location, 0, SAMPLE_VIDEO},
        {Video_Presents, Video_Presents_Desc, Video_Presents_Location, 0, SAMPLE_VIDEO},
        {Video_Sky, Video_Sky_Desc, Video_Sky_Location, 0, SAMPLE_VIDEO},
        {Video_Snowflakes, Video_Snowflakes_Desc, Video_Snowflakes_Location, 0, SAMPLE_VIDEO},
        {Video_Stars2, Video_Stars2_Desc, Video_Stars2_Location, 0, SAMPLE_VIDEO},
        {Video_Stars10, Video_Stars10_Desc, Video_Stars10_Location, 0, SAMPLE_VIDEO},
        {Video_Wedding, Video_Wedding_Desc, Video_Wedding_Location, 0, SAMPLE_VIDEO},
        {Background_TryMore, Background_TryMore_Desc, Background_TryMore_Location, 1, BACKGROUNDS},
        {Background_1, Background_1_Desc, Background_1_Location, 0, BACKGROUNDS},
        {Background_2, Background_2_Desc, Background_2_Location, 0, BACKGROUNDS},
        {Background_3, Background_3_Desc, Background_3_Location, 0, BACKGROUNDS},
        {Background_4, Background_4_Desc, Background_4_Location, 0, BACKGROUNDS},
        {Background_5, Background_5_Desc, Background_5_Location, 0, BACKGROUNDS},
        {Background_6, Background_6_Desc, Background_6_Location, 0, BACKGROUNDS},
        {Background_7, Background_7_Desc, Background_7_Location, 0, BACKGROUNDS},
        {Background_8, Background_8_Desc, Background_8_Location, 0, BACKGROUNDS},
        {Background_9, Background_9_Desc, Background_9_Location, 0, BACKGROUNDS},
        {Background_10, Background_10_Desc, Background_10_Location, 0, BACKGROUNDS},
        {Background_11, Background_11_Desc, Background_11_Location, 0, BACKGROUNDS},
        {Background_12, Background_12_Desc, Background_12_Location, 0, BACKGROUNDS},
    };
    return entries;
}

} // namespace Import
