// A scene tool that goes while its frames are on the player's edit scene takes them off first:
// the scene and its helper never reach a freed frame afterwards (run under AddressSanitizer).
#include "SceneToolFixture.h"

#include "TestWaits.h"

#include "Edit/ControlPanelHeader.h"
#include "Player/CadreItem.h"
#include "Player/CensorControlEditor.h"
#include "Player/CropControlEditor.h"
#include "Player/ZoomControlEditor.h"
#include "Workspace/PlayerSceneView.h"

#include "ResizeDecorator.h"
#include "SceneHelper.h"

#include <functional>

namespace {

using namespace SceneToolTest;

class SceneToolLifetimeTest : public SceneToolFixture
{
};

TEST_F(SceneToolLifetimeTest, AToolDestroyedMidEditLeavesNoFrameBehind)
{
    struct Row
    {
        char const* tool;
        std::function<AbstractSceneEffectTool*(QWidget*)> make;
    };
    Row const rows[] = {
        {"crop", [](QWidget* parent) { return new CropControlEditor(parent); }},
        {"censor", [](QWidget* parent) { return new CensorControlEditor(parent); }},
        {"zoom", [](QWidget* parent) { return new ZoomControlEditor(parent); }},
    };
    for (Row const& row : rows)
    {
        attach(row.make(toolArea));
        select({firstClip()});
        open();
        ASSERT_FALSE(itemsOnScene<ResizeDecorator>().isEmpty()) << row.tool;
        delete header;
        header = nullptr;
        EXPECT_TRUE(scene()->items().isEmpty()) << row.tool;
        helper->setViewScale(2.0);
        sceneView->resize(sceneView->size() + QSize(40, 20));
        pumpAWhile();
        select({});
    }
}

} // namespace
