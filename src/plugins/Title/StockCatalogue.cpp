/*
 * Holds the fixed table that ties a title's id, description and category to the function that
 * yields its provider. The registrator and the preview maker both walk it, so a row added here is
 * published and also gets a preview. Making the table creates no provider; that happens when a
 * row's function is first called.
 */
#include "Title/StockCatalogue.h"

#include "Title/Categories.h"
#include "Title/Presets.h"
#include "Title/StockPresets.h"

namespace Overlay {
namespace {

    // Gives every provider class a function of the same signature, so that the rows can hold them
    // as plain function pointers although the classes differ.
    template <class Provider>
    OverlayPresetProvider& stockProvider()
    {
        // Each class gets its own instance, so two rows naming the same class would share one
        // provider and one preset.
        static Provider provider;
        return provider;
    }

} // namespace

std::vector<StockTitle> const& stockCatalogue()
{
    // Row order is the order in which titles are published. The rows hold addresses instead of
    // copies, so the table stays right even if it is made before the strings are initialised. In
    // the first row, Presets::PresetFrame is the id string and PresetFrame in the template
    // argument is the provider class. The category column names just the specific category,
    // because the registrator adds ALL itself.
    static std::vector<StockTitle> const catalogue = {
        {&Presets::PresetFrame, &Presets::PresetFrame_Desc, &ARTISTIC, &stockProvider<PresetFrame>},
        {&Presets::PresetHeartLabel, &Presets::PresetHeartLabel_Desc, &ARTISTIC, &stockProvider<PresetHeartLabel>},
        {&Presets::PresetDoodleFriendship, &Presets::PresetDoodleFriendship_Desc, &ARTISTIC, &stockProvider<PresetDoodleFriendship>},
        {&Presets::PresetRibbonTheEnd, &Presets::PresetRibbonTheEnd_Desc, &ARTISTIC, &stockProvider<PresetRibbonTheEnd>},
        {&Presets::PresetLabelGeometric, &Presets::PresetLabelGeometric_Desc, &ARTISTIC, &stockProvider<PresetLabelGeometric>},
        {&Presets::PresetDiamondLabel, &Presets::PresetDiamondLabel_Desc, &ARTISTIC, &stockProvider<PresetDiamondLabel>},
        {&Presets::PresetModernRibbon, &Presets::PresetModernRibbon_Desc, &ARTISTIC, &stockProvider<PresetModernRibbon>},
        {&Presets::PresetRibbonAndStars, &Presets::PresetRibbonAndStars_Desc, &ARTISTIC, &stockProvider<PresetRibbonAndStars>},
        {&Presets::PresetSimpleStars, &Presets::PresetSimpleStars_Desc, &ARTISTIC, &stockProvider<PresetSimpleStars>},
        {&Presets::PresetSunLabel, &Presets::PresetSunLabel_Desc, &ARTISTIC, &stockProvider<PresetSunLabel>},
        {&Presets::PresetLine, &Presets::PresetLine_Desc, &ARTISTIC, &stockProvider<PresetLine>},
        {&Presets::PresetTvExperts, &Presets::PresetTvExperts_Desc, &ARTISTIC, &stockProvider<PresetTvExperts>},
        {&Presets::PresetFadeInOut, &Presets::PresetFadeInOut_Desc, &BASIC, &stockProvider<PresetFadeInOut>},
        {&Presets::PresetTwoLines, &Presets::PresetTwoLines_Desc, &BASIC, &stockProvider<PresetTwoLines>},
        {&Presets::PresetRollDown, &Presets::PresetRollDown_Desc, &BASIC, &stockProvider<PresetRollDown>},
        {&Presets::PresetRollUp, &Presets::PresetRollUp_Desc, &BASIC, &stockProvider<PresetRollUp>},
        {&Presets::PresetRollLeft, &Presets::PresetRollLeft_Desc, &BASIC, &stockProvider<PresetRollLeft>},
        {&Presets::PresetRollRight, &Presets::PresetRollRight_Desc, &BASIC, &stockProvider<PresetRollRight>},
        {&Presets::PresetCredits, &Presets::PresetCredits_Desc, &BASIC, &stockProvider<PresetCredits>},
        {&Presets::PresetOverlap, &Presets::PresetOverlap_Desc, &BASIC, &stockProvider<PresetOverlap>},
        {&Presets::PresetDrifting, &Presets::PresetDrifting_Desc, &BASIC, &stockProvider<PresetDrifting>},
        {&Presets::PresetTypewriter, &Presets::PresetTypewriter_Desc, &BASIC, &stockProvider<PresetTypewriter>},
        {&Presets::PresetZoomOut, &Presets::PresetZoomOut_Desc, &BASIC, &stockProvider<PresetZoomOut>},
        {&Presets::PresetZoomIn, &Presets::PresetZoomIn_Desc, &BASIC, &stockProvider<PresetZoomIn>},
        {&Presets::PresetSimpleText, &Presets::PresetSimpleText_Desc, &BASIC, &stockProvider<PresetSimpleText>},
    };
    return catalogue;
}

} // namespace Overlay
