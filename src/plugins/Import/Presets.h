/*
 * Declares the ids and the table type that describe the stock media, shared by the code that
 * defines them and the code that registers them. The registrator reads the category ids directly
 * and walks stockEntries() for the rest. A const object at namespace scope has internal linkage by
 * default, so Presets.cpp has to include these extern declarations for its strings to be visible
 * elsewhere. The strings are filled during static initialization and should not be read from
 * another file's static initializers.
 */
#pragma once

#include <string>
#include <vector>

namespace Import {

// Category ids of the stock media collection, in display order.
extern std::string const USER_FILES;
// Category of the Music_ entries; like the other ids it is compared as text, not by the address of
// the string.
extern std::string const SAMPLE_AUDIO;
extern std::string const SAMPLE_VIDEO;
extern std::string const BACKGROUNDS;
// The text id of the description of SAMPLE_VIDEO.
extern std::string const SAMPLE_VIDEO_DESC;

// The stock media entries: each name is the tag (the display-name text id), with its
// description text id (_Desc) and location (_Location): the link key of a link entry, or the
// stock sub-folder suffix and file name of a file entry.
namespace Preset {

// The first entry of a group is its link, whose location is a key and not a path. The constants
// begin with Music_, but the tags they hold begin with Audio_.
extern std::string const Music_TryMore;
extern std::string const Music_TryMore_Desc;
extern std::string const Music_TryMore_Location;
extern std::string const Music_Adventure;
extern std::string const Music_Adventure_Desc;
// The location of a file entry lacks the downloadable resources path, which the registrator adds,
// so it cannot be used to open the file as it stands.
extern std::string const Music_Adventure_Location;
extern std::string const Music_Mystic;
extern std::string const Music_Mystic_Desc;
extern std::string const Music_Mystic_Location;
extern std::string const Music_Romantic;
extern std::string const Music_Romantic_Desc;
extern std::string const Music_Romantic_Location;
extern std::string const Music_Travel;
extern std::string const Music_Travel_Desc;
extern std::string const Music_Travel_Location;
extern std::string const Video_TryMore;
extern std::string const Video_TryMore_Desc;
extern std::string const Video_TryMore_Location;
extern std::string const Video_Countdown;
extern std::string const Video_Countdown_Desc;
extern std::string const Video_Countdown_Location;
extern std::string const Video_Film;
extern std::string const Video_Film_Desc;
extern std::string const Video_Film_Location;
extern std::string const Video_Flowers;
extern std::string const Video_Flowers_Desc;
extern std::string const Video_Flowers_Location;
extern std::string const Video_Hearts;
extern std::string const Video_Hearts_Desc;
extern std::string const Video_Hearts_Location;
extern std::string const Video_Presents;
extern std::string const Video_Presents_Desc;
extern std::string const Video_Presents_Location;
extern std::string const Video_Sky;
extern std::string const Video_Sky_Desc;
extern std::string const Video_Sky_Location;
extern std::string const Video_Snowflakes;
extern std::string const Video_Snowflakes_Desc;
extern std::string const Video_Snowflakes_Location;
extern std::string const Video_Stars2;
extern std::string const Video_Stars2_Desc;
extern std::string const Video_Stars2_Location;
extern std::string const Video_Stars10;
extern std::string const Video_Stars10_Desc;
extern std::string const Video_Stars10_Location;
extern std::string const Video_Wedding;
extern std::string const Video_Wedding_Desc;
extern std::string const Video_Wedding_Location;
// Leads the backgrounds as their link entry; its tag begins with Bgr_, not with Background_.
extern std::string const Background_TryMore;
extern std::string const Background_TryMore_Desc;
extern std::string const Background_TryMore_Location;
extern std::string const Background_1;
extern std::string const Background_1_Desc;
extern std::string const Background_1_Location;
extern std::string const Background_2;
extern std::string const Background_2_Desc;
extern std::string const Background_2_Location;
extern std::string const Background_3;
extern std::string const Background_3_Desc;
extern std::string const Background_3_Location;
extern std::string const Background_4;
extern std::string const Background_4_Desc;
extern std::string const Background_4_Location;
extern std::string const Background_5;
extern std::string const Background_5_Desc;
extern std::string const Background_5_Location;
extern std::string const Background_6;
extern std::string const Background_6_Desc;
extern std::string const Background_6_Location;
extern std::string const Background_7;
extern std::string const Background_7_Desc;
extern std::string const Background_7_Location;
extern std::string const Background_8;
extern std::string const Background_8_Desc;
extern std::string const Background_8_Location;
extern std::string const Background_9;
extern std::string const Background_9_Desc;
extern std::string const Background_9_Location;
extern std::string const Background_10;
extern std::string const Background_10_Desc;
extern std::string const Background_10_Location;
extern std::string const Background_11;
extern std::string const Background_11_Desc;
extern std::string const Background_11_Location;
extern std::string const Background_12;
extern std::string const Background_12_Desc;
extern std::string const Background_12_Location;

} // namespace Preset

// One stock entry in registration order.
struct StockEntry
{
    // The text members are references to the strings declared above. A table row written with a
    // literal instead would refer to a temporary string that is gone once the table is built.
    // Reference members also rule out assignment, so the rows cannot be sorted or erased in place.
    std::string const& tag;
    std::string const& description;
    // For a link this goes into the record unchanged; for a file the registrator first puts the
    // downloadable resources path in front.
    std::string const& location;
    // The table stores 1 for links and 0 for files. The registrator compares this number with
    // Object::LINK and Object::FILE, so the table has to agree with those constants.
    int type;
    // One of the category ids above; an entry belongs to exactly one category.
    std::string const& category;
};

// The 29 stock entries in registration order: music, video clips, backgrounds, each led by
// its link entry.
std::vector<StockEntry> const& stockEntries();

} // namespace Import
