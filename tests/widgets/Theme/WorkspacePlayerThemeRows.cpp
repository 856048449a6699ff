#include "ThemeTest.h"

#include "Workspace/PlayerControlPanel.h"
#include "Workspace/PlayerSceneView.h"
#include "Workspace/PlayerView.h"
#include "Workspace/VoiceOverWidget.h"

#include <QToolButton>

// The player's transport bar, its view and scene view, and the voice-over page.
INSTANTIATE_TEST_SUITE_P(WorkspacePlayer, ThemePropertyTest,
    ::testing::ValuesIn(std::vector<ThemePropertyRow>{
        {"LedColours", [] { return new PlayerControlPanel; }, {"timerIdleColor", "timerActiveColor"}},
        {"PictureSurround", [] { return new PlayerView; }, {"paddingColor"}},
        {"EditScenePens", [] { return new PlayerSceneView; },
         {"decoratorPenColor", "decoratorSelectedPenColor", "strokeColor", "strokeSelectedColor"}},
        {"PeakMeterColours", [] { return new VoiceOverWidget; }, {"peakIdleColor", "peakActiveColor"}},
    }),
    ThemeRowName());

INSTANTIATE_TEST_SUITE_P(WorkspacePlayer, ThemeLookTest,
    ::testing::ValuesIn(std::vector<ThemeLookRow>{
        {"FullScreenButtonOn", [] { return new PlayerControlPanel; },
         [](QWidget* panel) {
             auto* const button = panel->findChild<QToolButton*>(QStringLiteral("fullScreenButton"));
             button->setEnabled(true);
             // The look of the checked state only: checking the button asks for full screen.
             QSignalBlocker const blocker(button);
             button->setChecked(true);
         }},
    }),
    ThemeRowName());
