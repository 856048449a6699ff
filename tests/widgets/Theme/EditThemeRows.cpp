#include "ThemeTest.h"

#include <QWidget>

namespace {

// A tool panel's form: "styleHint" "panel" and its "panel" key.
ThemeLookRow panelMark(char const* name, char const* key)
{
    return {name, [] { return styled(new QWidget, {}, {{"styleHint", "panel"}}); },
            [key](QWidget* panel) { restyle(panel, "panel", key); }};
}

} // namespace

INSTANTIATE_TEST_SUITE_P(Edit, ThemeLookTest,
    ::testing::ValuesIn(std::vector<ThemeLookRow>{
        {"ToolPanel", [] { return new QWidget; }, [](QWidget* panel) { restyle(panel, "styleHint", "panel"); }},
        panelMark("ColourPanel", "color"),
        panelMark("RotateAndFlipPanel", "flipNrotate"),
        panelMark("SlowMotionPanel", "slowmotion"),
        panelMark("StabilizePanel", "stabilize"),
        panelMark("GeneralSettingsPanel", "general"),
        panelMark("CropPanel", "crop"),
        panelMark("ZoomPanel", "zoom"),
    }),
    ThemeRowName());
