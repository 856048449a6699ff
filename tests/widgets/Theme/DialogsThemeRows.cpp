/*
 * Adds one row to ThemeLookTest: a tool button labelled with three dots, built plain and then
 * restyled with the "browse" hint.
 */
#include "ThemeTest.h"

#include <QToolButton>

namespace {

QWidget* folderChooser()
{
    auto* button = new QToolButton;
    button->setText(QStringLiteral("..."));
    return button;
}

} // namespace

INSTANTIATE_TEST_SUITE_P(Dialogs, ThemeLookTest,
    ::testing::ValuesIn(std::vector<ThemeLookRow>{
        {"FolderChooser", folderChooser, [](QWidget* button) { restyle(button, "styleHint", "browse"); }},
    }),
    ThemeRowName());
