#pragma once

#include "PlayingControllers.h"

#include "Edit/ClipSet.h"
#include "Edit/TimelineAgent.h"

#include "Effects/SettingsFactory.h"
#include "Selection/View.h"
#include "Timeline/Clip.h"
#include "Timeline/View.h"
#include "Types/String.h"

#include <QGraphicsItem>
#include <QGraphicsScene>
#include <QList>
#include <QPointF>
#include <QWidget>

#include <gtest/gtest.h>

#include <deque>
#include <memory>

class AbstractSceneEffectTool;
class ControlPanelHeader;
class PlayerControlPanel;
class QComboBox;
class QGraphicsScene;
class PlayerSceneView;
class SceneHelper;
class QGraphicsItem;

namespace Effect {
class Object;
} // namespace Effect

namespace SceneToolTest {

using Timeline::Clip;

// What the timeline scene does for a project: it offers the document, adds files to it, lists
// its clips as selectable and selects exactly the clips it is given.
class Project : public Timeline::View
{
public:
    Project();
    ~Project() override;

    Timeline::Object const* start(int width, int height);
    void close();
    void addFile(QString const& path);

    Timeline::Object const* document = nullptr;

private:
    std::deque<Types::String> paths;
};

// Plays the timeline's part in the clip selection.
class ClipPicker : public Selection::View<Clip>
{
public:
    ClipPicker();

    void select(Timeline::Object const* document, ClipSet const& clips);

private:
    std::set<Clip const*> listed;
};

// The program's controllers on a 1280x720 project of two green-screen clips of 2 s each, end to
// end; the player's transport (which owns the play head) and the player's edit scene shown in
// its view, as the main window builds them, in a window shown offscreen.
class SceneToolFixture : public testing::Test
{
protected:
    SceneToolFixture();
    ~SceneToolFixture() override;

    void SetUp() override;

    // The clips of the video track by start.
    Clip const* firstClip() const;
    Clip const* secondClip() const;
    // Gives the clip exactly this effect list in one change, as a loaded project holds it.
    void giveEffects(Clip const* clip, std::deque<Effect::Object*> const& effects);
    // The clip's first effect of that kind, null when none.
    template <class T>
    static T const* effectOf(Clip const* clip)
    {
        for (Effect::Object const* effect : clip->effects)
        {
            if (auto const* const found = dynamic_cast<T const*>(effect))
                return found;
        }
        return nullptr;
    }
    // How many changes of the document or its clips were announced so far.
    int changesSeen() const { return changes; }
    void select(ClipSet const& clips);
    // Lets an edit controller's deferred apply (100 ms) and the reloads after it run.
    static void waitForApply();

    // Puts the tool under a header in the tool area as the tools page does and hands it the
    // document, the scene helper and the playback; the header stays closed.
    template <class Tool>
    Tool* host()
    {
        auto* const tool = new Tool(toolArea);
        attach(tool);
        return tool;
    }
    void attach(AbstractSceneEffectTool* tool);
    // Opens or closes the header of the hosted tool and lets the edit start or end.
    void open();
    void close();
    // The scene's shown items of one kind (those on their way out are hidden).
    template <class T>
    QList<T*> itemsOnScene() const
    {
        QList<T*> found;
        for (QGraphicsItem* item : scene()->items())
        {
            if (auto* const typed = dynamic_cast<T*>(item); typed != nullptr && item->isVisible())
                found.append(typed);
        }
        return found;
    }
    QGraphicsScene* scene() const;
    // A control of the window by its object name.
    template <class T>
    T* findChild(char const* name) const
    {
        T* const found = window.findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }

    // Picks the entry of the combo box by the keyboard, as a user does.
    static void choose(QComboBox* combo, int index);
    // Saves the window as "<name>.png" into the folder that PELORIN_SCREENSHOTS names, if any.
    void saveScreenshot(char const* name);
    static void saveImage(QImage const& image, char const* name);

    // The point of the scene, in the window the scene view shows it in.
    QPoint onView(QPointF const& scenePoint) const;
    // Drags with the left button from one scene point to another, as a user does.
    void drag(QPointF const& from, QPointF const& to);

    PlayingControllers program;
    Effect::SettingsFactory effectSettings;
    Project project;

    QWidget window;
    PlayerControlPanel* transport = nullptr;
    PlayerSceneView* sceneView = nullptr;
    std::unique_ptr<SceneHelper> helper;
    // Where the tools go.
    QWidget* toolArea = nullptr;
    ControlPanelHeader* header = nullptr;

    ClipPicker picker;

private:
    TimelineAgent counter{"ChangeCounter"};
    int changes = 0;
};

} // namespace SceneToolTest
