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
void check(QWidget* tool, char const* name)
{
    tool->findChild<QToolButton*>(QString::fromLatin1(name))->setChecked(true);
}

} // namespace

INSTANTIATE_TEST_SUITE_P(Player, ThemeLookTest,
    ::testing::ValuesIn(std::vector<ThemeLookRow>{
        {"CensorRoundShape", censorTool, [](QWidget* tool) { check(tool, "round"); }},
        {"CensorMatteFill", censorTool, [](QWidget* tool) { check(tool, "matte"); }},
    }),
    ThemeRowName());
