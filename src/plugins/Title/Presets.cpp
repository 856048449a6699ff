/*
 * Defines the id and description id of each stock title as strings built at program start. The
 * stock catalogue stores their addresses, and the registrator and the preview maker read the ids
 * through it. The nested namespace is needed because the provider classes in Overlay carry the
 * same names, so Presets::PresetFrame is a string while PresetFrame alone is a class.
 */
#include "Title/Presets.h"

namespace Overlay {
namespace Presets {

// The id also names the preview: "Frame" is drawn to Frame.png, embedded under that alias and
// loaded from ":/overlays/Frame". A changed id therefore needs the previews to be built again.
std::string const PresetFrame = "Frame";
// Has to stand below its id, because the strings of one source file are initialised from top to
// bottom and this one reads the other. The result is "Desc Frame".
std::string const PresetFrame_Desc = "Desc " + PresetFrame;
std::string const PresetHeartLabel = "HeartLabel";
std::string const PresetHeartLabel_Desc = "Desc " + PresetHeartLabel;
std::string const PresetDoodleFriendship = "DoodleFriendship";
std::string const PresetDoodleFriendship_Desc = "Desc " + PresetDoodleFriendship;
std::string const PresetRibbonTheEnd = "RibbonTheEnd";
std::string const PresetRibbonTheEnd_Desc = "Desc " + PresetRibbonTheEnd;
std::string const PresetLabelGeometric = "LabelGeometric";
std::string const PresetLabelGeometric_Desc = "Desc " + PresetLabelGeometric;
std::string const PresetDiamondLabel = "DiamondLabel";
std::string const PresetDiamondLabel_Desc = "Desc " + PresetDiamondLabel;
std::string const PresetModernRibbon = "ModernRibbon";
std::string const PresetModernRibbon_Desc = "Desc " + PresetModernRibbon;
std::string const PresetRibbonAndStars = "RibbonAndStars";
std::string const PresetRibbonAndStars_Desc = "Desc " + PresetRibbonAndStars;
std::string const PresetSimpleStars = "SimpleStars";
std::string const PresetSimpleStars_Desc = "Desc " + PresetSimpleStars;
std::string const PresetSunLabel = "SunLabel";
std::string const PresetSunLabel_Desc = "Desc " + PresetSunLabel;
std::string const PresetLine = "Line";
std::string const PresetLine_Desc = "Desc " + PresetLine;
// The id need not match the picture file: this title draws TV.svg.
std::string const PresetTvExperts = "TvExperts";
std::string const PresetTvExperts_Desc = "Desc " + PresetTvExperts;
std::string const PresetFadeInOut = "FadeInOut";
std::string const PresetFadeInOut_Desc = "Desc " + PresetFadeInOut;
std::string const PresetTwoLines = "TwoLines";
std::string const PresetTwoLines_Desc = "Desc " + PresetTwoLines;
// Not to be confused with the script role "Roll Down", which is written with a space and is a
// separate string in the title's items. The same holds for the other rolls, the zooms and the
// fade.
std::string const PresetRollDown = "RollDown";
std::string const PresetRollDown_Desc = "Desc " + PresetRollDown;
std::string const PresetRollUp = "RollUp";
std::string const PresetRollUp_Desc = "Desc " + PresetRollUp;
std::string const PresetRollLeft = "RollLeft";
std::string const PresetRollLeft_Desc = "Desc " + PresetRollLeft;
std::string const PresetRollRight = "RollRight";
std::string const PresetRollRight_Desc = "Desc " + PresetRollRight;
std::string const PresetCredits = "Credits";
std::string const PresetCredits_Desc = "Desc " + PresetCredits;
std::string const PresetOverlap = "Overlap";
std::string const PresetOverlap_Desc = "Desc " + PresetOverlap;
std::string const PresetDrifting = "Drifting";
std::string const PresetDrifting_Desc = "Desc " + PresetDrifting;
std::string const PresetTypewriter = "Typewriter";
std::string const PresetTypewriter_Desc = "Desc " + PresetTypewriter;
std::string const PresetZoomOut = "ZoomOut";
std::string const PresetZoomOut_Desc = "Desc " + PresetZoomOut;
std::string const PresetZoomIn = "ZoomIn";
std::string const PresetZoomIn_Desc = "Desc " + PresetZoomIn;
std::string const PresetSimpleText = "SimpleText";
std::string const PresetSimpleText_Desc = "Desc " + PresetSimpleText;

} // namespace Presets
} // namespace Overlay
