/*
 * Runs scene effect tools against the program's controllers, on a document with two video clips.
 * SetUp offers the document and waits until both files have become clips. A test then hosts a
 * tool, which attach wires to the document, the scene helper and the playback, opens its header,
 * selects clips and drags on the scene. Picker, counter and tool all work on the document that
 * project holds, and many steps end by pumping events so that their effects arrive before the test
 * looks.
 */
#include "SceneToolFixture.h"

#include "DefaultTheme.h"
#include "SharedTestMedia.h"
#include "TestWaits.h"

#include "Edit/ControlPanelHeader.h"
#include "Player/AbstractSceneEffectTool.h"
#include "Workspace/PlayerControlPanel.h"
#include "Workspace/PlayerSceneView.h"

#include "Composition/Object.h"
#include "Composition/Range.h"
#include "Effect/Object.h"
#include "SceneHelper.h"
#include "Timeline/FileAddRequest.h"
#include "Timeline/Object.h"
#include "Timeline/TrackType.h"

#include <QApplication>
#include <QComboBox>
#include <QGraphicsScene>
#include <QTest>
#include <QVBoxLayout>


namespace SceneToolTest {

Project::Project()
    : Message::Details::Agent("Project")
{
}

Project::~Project()
{
    close();
}

Timeline::Object const* Project::start(int width, int height)
{
    auto* const made = new Timeline::Object;
    made->width = width;
    made->height = height;
    made->frameRateN = 25;
    made->frameRateD = 1;
    ObjectViewBase::doAdd(made, false);
    document = made;
    return document;
}

void Project::close()
{
    // The fixture's destructor closes the project and Project's own destructor does so again; the
    // pointer cleared below makes the second call do nothing.
    if (document != nullptr && timelineIsObserved(document))
        ObjectViewBase::doRemove(document);
    document = nullptr;
}

void Project::addFile(QString const& path)
{
    // The request carries a pointer to the path. Appending to a deque leaves its elements in
    // place, so adding a second file does not invalidate the first one's pointer, as a growing
    // vector could.
    paths.emplace_back(path);
    Timeline::FileAddRequest request;
    request.target = document;
    request.path = &paths.back();
    publish(request);
}

ClipPicker::ClipPicker()
    : Message::Details::Agent("ClipPicker")
{
}

// Announces clips not listed before, then moves the selection by its difference. With A and B
// selected and B and C asked for, A is unselected, and B and C are passed to select.
void ClipPicker::select(Timeline::Object const* document, ClipSet const& clips)
{
    std::vector<Clip const*> arriving;
    for (auto const& entry : document->clips)
    {
        if (listed.insert(entry.first).second)
            arriving.push_back(entry.first);
    }
    std::vector<Clip const*> none;
    observeChanges(arriving.begin(), arriving.end(), none.begin(), none.end());
    auto chain = change();
    for (Clip const* clip : selection().selected)
    {
        if (clips.count(clip) == 0)
            chain.unselect(clip);
    }
    for (Clip const* clip : clips)
        chain.select(clip);
}

SceneToolFixture::SceneToolFixture()
    : transport(new PlayerControlPanel)
    , sceneView(new PlayerSceneView)
    , helper(std::make_unique<SceneHelper>(new QGraphicsScene, nullptr))
    , toolArea(new QWidget)
{
    qApp->setStyleSheet(defaultTheme());
    auto* const layout = new QHBoxLayout(&window);
    auto* const player = new QVBoxLayout;
    player->addWidget(sceneView, 1);
    player->addWidget(transport);
    layout->addLayout(player, 1);
    layout->addWidget(toolArea);
    new QVBoxLayout(toolArea);
    sceneView->setSceneHelper(helper.get());
    window.resize(1100, 520);
    QObject::connect(&counter, &TimelineAgent::dataUpdated, [this] { ++changes; });
}

SceneToolFixture::~SceneToolFixture()
{
    // The order matters: the widgets go while the scene helper they were given still lives, the
    // helper goes before the document is withdrawn, and the controllers come to rest last.
    // Deleting toolArea takes the header and the hosted tool along, and a deleted child leaves its
    // parent, so window does not delete it again.
    delete toolArea;
    delete transport;
    delete sceneView;
    helper.reset();
    project.close();
    program.waitForRest();
    pumpAWhile();
    qApp->setStyleSheet(QString());
}

void SceneToolFixture::SetUp()
{
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    Timeline::Object const* const document = project.start(1280, 720);
    for (int copy = 0; copy < 2; ++copy)
        project.addFile(QString::fromStdString(SharedTestMedia("green_screen.mp4")));
    // Files turn into clips asynchronously. Two clips of 2 s end near 4000, so 3900 tolerates
    // slightly short media yet cannot be met by one clip alone. The null checks come first because
    // composition and range may not exist yet.
    ASSERT_TRUE(waitUntil([document] {
        return document->clips.size() == 2 && document->composition != nullptr
            && document->composition->range != nullptr && document->composition->range->to >= 3900;
    }));
    ASSERT_NE(firstClip()->range, nullptr);
    transport->setComposition(document->composition);
    counter.setTimeline(document);
    pumpAWhile();
}

Clip const* SceneToolFixture::firstClip() const
{
    return project.document->trackTiming(Timeline::VideoTrack).begin()->second;
}

Clip const* SceneToolFixture::secondClip() const
{
    return project.document->trackTiming(Timeline::VideoTrack).rbegin()->second;
}

void SceneToolFixture::select(ClipSet const& clips)
{
    picker.select(project.document, clips);
    pumpAWhile();
}

void SceneToolFixture::giveEffects(Clip const* clip, std::deque<Effect::Object*> const& effects)
{
    TimelineAgent::ClipChain change = counter.clipChange(clip);
    change->effects.assign(effects.begin(), effects.end());
}

void SceneToolFixture::waitForApply()
{
    // Leaves 40 ms of slack over the 100 ms delay of the apply.
    QTest::qWait(140);
    pumpAWhile();
}

void SceneToolFixture::attach(AbstractSceneEffectTool* tool)
{
    // A later call replaces this pointer, so open and close act on the tool attached last.
    header = new ControlPanelHeader(toolArea);
    toolArea->layout()->addWidget(header);
    header->setPanel(tool);
    tool->agent().setTimeline(project.document);
    tool->sceneEditor().setVideo(project.document);
    tool->sceneEditor().setSceneHelper(helper.get());
    tool->playbackTracker().setPlayback(transport->playback());
    header->show();
    pumpAWhile();
}

void SceneToolFixture::open()
{
    header->setExpanded(true);
    pumpAWhile();
}

void SceneToolFixture::close()
{
    header->setExpanded(false);
    pumpAWhile();
}

QGraphicsScene* SceneToolFixture::scene() const
{
    return helper->scene();
}

void SceneToolFixture::choose(QComboBox* combo, int index)
{
    combo->setFocus();
    // The list stays closed, so each key changes the current entry at once. Choosing index 2
    // passes through 0 and 1, and the tool may react to those entries too.
    QTest::keyClick(combo, Qt::Key_Home);
    for (int step = 0; step < index; ++step)
        QTest::keyClick(combo, Qt::Key_Down);
    EXPECT_EQ(combo->currentIndex(), index);
}

void SceneToolFixture::saveScreenshot(char const* name)
{
    saveImage(window.grab().toImage(), name);
}

void SceneToolFixture::saveImage(QImage const& image, char const* name)
{
    QByteArray const folder = qgetenv("PELORIN_SCREENSHOTS");
    // An unset variable reads as empty and turns saving off. The folder must already exist, since
    // save does not create it and its result is ignored here.
    if (!folder.isEmpty())
        image.save(QString::fromUtf8(folder) + "/" + QString::fromLatin1(name) + ".png");
}

QPoint SceneToolFixture::onView(QPointF const& scenePoint) const
{
    return sceneView->mapFromScene(scenePoint);
}

void SceneToolFixture::drag(QPointF const& from, QPointF const& to)
{
    QWidget* const viewport = sceneView->viewport();
    QPoint const start = onView(from);
    QPoint const end = onView(to);
    QTest::mousePress(viewport, Qt::LeftButton, Qt::NoModifier, start);
    for (int step = 1; step <= 4; ++step)
    {
        QPoint const at = start + (end - start) * step / 4;
        // A move has no button that changed, hence NoButton, but names the left one as held, which
        // tells a drag from hovering. From 0 to 100 the moves land on 25, 50, 75 and 100.
        QMouseEvent move(QEvent::MouseMove, at, viewport->mapToGlobal(at), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &move);
    }
    QTest::mouseRelease(viewport, Qt::LeftButton, Qt::NoModifier, end);
}

} // namespace SceneToolTest
