/*
 * Adds rows for two player panels to ThemeLookTest, each pairing a function that builds the panel
 * with one that disables or checks a button in it. Buttons and pages are found by object name
 * inside the built panel.
 */
#include "ThemeTest.h"

#include "Player/OverlayPresetEditor.h"
#include "Player/PiPEditor.h"

#include <QStackedWidget>
#include <QToolButton>

namespace {

// The name must belong to a QToolButton within the panel: findChild gives null otherwise, and the
// rows use the result directly.
QToolButton* playerButton(QWidget* panel, char const* name)
{
    return panel->findChild<QToolButton*>(QString::fromLatin1(name));
}

// The overlay panel with its side-by-side buttons shown.
QWidget* sideBySidePanel()
{
    auto* const panel = new PiPEditor(nullptr);
    auto* const pages = panel->findChild<QStackedWidget*>(QStringLiteral("topStackedWidget"));
    // A stacked widget shows only its current page, so buttons on another page would not be seen.
    pages->setCurrentWidget(panel->findChild<QWidget*>(QStringLiteral("SideBySidePanel")));
    return panel;
}

} // namespace

// The title panel's page buttons and the side-by-side buttons of the overlay panel.
INSTANTIATE_TEST_SUITE_P(Player, ThemeLookTest,
    ::testing::ValuesIn(std::vector<ThemeLookRow>{
        {"FontPageButtonDisabled", [] { return new OverlayPresetEditor(nullptr); },
         [](QWidget* panel) { playerButton(panel, "textSettingsButton")->setEnabled(false); }},
        {"ColorPageButtonChecked", [] { return new OverlayPresetEditor(nullptr); },
         [](QWidget* panel) { playerButton(panel, "colorSettingsButton")->setChecked(true); }},
        {"SideButtonChecked", sideBySidePanel,
         [](QWidget* panel) { playerButton(panel, "left")->setChecked(true); }},
    }),
    ThemeRowName());
