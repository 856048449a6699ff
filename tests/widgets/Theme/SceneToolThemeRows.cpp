#include "ThemeTest.h"

#include "Player/CensorControlEditor.h"

#include <QToolButton>

namespace {

QWidget* censorTool()
{
    auto* const tool = new CensorControlEditor;
    tool->setEnabled(true);
    return tool;
}

// Checks the button of the censor tool's form found by its object name.
void checkButton(QWidget* tool, char const* name)
{
    tool->findChild<QToolButton*>(QString::fromLatin1(name))->setChecked(true);
}

// A tool panel's form: "styleHint" "panel" and its "panel" key.
ThemeLookRow sceneToolMark(char const* name, char const* key)
{
    return {name, [] { return styled(new QWidget, {}, {{"styleHint", "panel"}}); },
            [key](QWidget* panel) { restyle(panel, "panel", key); }};
}

} // namespace

INSTANTIATE_TEST_SUITE_P(SceneTools, ThemeLookTest,
    ::testing::ValuesIn(std::vector<ThemeLookRow>{
        {"CensorRoundShape", censorTool, [](QWidget* tool) { checkButton(tool, "round"); }},
        {"CensorMatteFill", censorTool, [](QWidget* tool) { checkButton(tool, "matte"); }},
        sceneToolMark("CensorPanel", "censor"),
        sceneToolMark("ChromaKeyPanel", "chromaKey"),
    }),
    ThemeRowName());
