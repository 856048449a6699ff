#include "ThemeTest.h"

#include "Edit/EditPanel.h"
#include "Edit/RotateAndFlipControlEditor.h"

#include <QToolButton>
#include <QWidget>

namespace {

// A tool panel's form: "styleHint" "panel" and its "panel" key.
ThemeLookRow panelMark(char const* name, char const* key)
{
    return {name, [] { return styled(new QWidget, {}, {{"styleHint", "panel"}}); },
            [key](QWidget* panel) { restyle(panel, "panel", key); }};
}

// A button of a form found by its object name.
QToolButton* button(QWidget* form, char const* name)
{
    return form->findChild<QToolButton*>(QString::fromLatin1(name));
}

// The edit toolbar as the main window's form names it: the theme must not rely on the name of
// the panel's own form.
QWidget* windowEditPanel()
{
    return styled(new EditPanel, QStringLiteral("editPanel"));
}

QWidget* rotateTool()
{
    auto* const tool = new RotateAndFlipControlEditor;
    tool->setEnabled(true);
    return tool;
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
        {"EditToolbarButtonDisabled", windowEditPanel,
         [](QWidget* panel) { button(panel, "splitButton")->setEnabled(false); }},
        {"EditToolbarButtonMarked", windowEditPanel,
         [](QWidget* panel) { static_cast<EditPanel*>(panel)->highlightSlideshowButton(); }},
        {"EditToolbarVoiceOverRecording", windowEditPanel,
         [](QWidget* panel) { button(panel, "voiceOverButton")->setChecked(true); }},
        {"RotateToolFlipOn", rotateTool, [](QWidget* tool) { button(tool, "flipVertical")->setChecked(true); }},
        {"RotateToolDisabled", rotateTool, [](QWidget* tool) { tool->setEnabled(false); }},
    }),
    ThemeRowName());
