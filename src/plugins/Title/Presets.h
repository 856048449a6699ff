/*
 * Gives other files access to one pair of strings for each of the 25 stock titles. The strings are
 * objects defined in a single source file, so their addresses are the same everywhere and can be
 * kept in a table, as the stock catalogue does. They are filled during static initialisation, so
 * code that runs that early in another file may hold their addresses but must not rely on their
 * contents.
 */
#pragma once

#include <string>

// The ids of the stock titles, their identity throughout the program (tag, preview resource
// name), and their description ids ("Desc " and the id).
namespace Overlay {
namespace Presets {

// From here to PresetTvExperts are the twelve titles that the catalogue lists as artistic.
extern std::string const PresetFrame;
extern std::string const PresetFrame_Desc;
extern std::string const PresetHeartLabel;
extern std::string const PresetHeartLabel_Desc;
extern std::string const PresetDoodleFriendship;
extern std::string const PresetDoodleFriendship_Desc;
extern std::string const PresetRibbonTheEnd;
extern std::string const PresetRibbonTheEnd_Desc;
extern std::string const PresetLabelGeometric;
extern std::string const PresetLabelGeometric_Desc;
extern std::string const PresetDiamondLabel;
extern std::string const PresetDiamondLabel_Desc;
extern std::string const PresetModernRibbon;
extern std::string const PresetModernRibbon_Desc;
extern std::string const PresetRibbonAndStars;
extern std::string const PresetRibbonAndStars_Desc;
extern std::string const PresetSimpleStars;
extern std::string const PresetSimpleStars_Desc;
extern std::string const PresetSunLabel;
extern std::string const PresetSunLabel_Desc;
extern std::string const PresetLine;
extern std::string const PresetLine_Desc;
extern std::string const PresetTvExperts;
extern std::string const PresetTvExperts_Desc;
// From here to the end are the thirteen titles that the catalogue lists as basic. A new title
// needs a pair here, its definitions, a provider class and a catalogue row.
extern std::string const PresetFadeInOut;
extern std::string const PresetFadeInOut_Desc;
extern std::string const PresetTwoLines;
extern std::string const PresetTwoLines_Desc;
extern std::string const PresetRollDown;
extern std::string const PresetRollDown_Desc;
extern std::string const PresetRollUp;
extern std::string const PresetRollUp_Desc;
extern std::string const PresetRollLeft;
extern std::string const PresetRollLeft_Desc;
extern std::string const PresetRollRight;
extern std::string const PresetRollRight_Desc;
extern std::string const PresetCredits;
extern std::string const PresetCredits_Desc;
extern std::string const PresetOverlap;
extern std::string const PresetOverlap_Desc;
extern std::string const PresetDrifting;
extern std::string const PresetDrifting_Desc;
extern std::string const PresetTypewriter;
extern std::string const PresetTypewriter_Desc;
extern std::string const PresetZoomOut;
extern std::string const PresetZoomOut_Desc;
extern std::string const PresetZoomIn;
extern std::string const PresetZoomIn_Desc;
extern std::string const PresetSimpleText;
extern std::string const PresetSimpleText_Desc;

} // namespace Presets
} // namespace Overlay
