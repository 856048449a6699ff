#pragma once

// What the wizard's tests share: the controllers of the program as the main window will hold
// them, a stand-in for its progress dialogs, the stock music folder, photos and music made by
// other tools, and small helpers to play the user.

#include "BeatDetection/Controller.h"
#include "Composition/Controller.h"
#include "Connection/Synchronizer.h"
#include "Core/ExecutorFactory.h"
#include "Device/Controller.h"
#include "EditorCollection/Container.h"
#include "EditorCollection/Controller.h"
#include "EditorCollection/View.h"
#include "Media/Controller.h"
#include "Media/SourceController.h"
#include "Playback/Controller.h"
#include "Progress/Object.h"
#include "Slideshow/Controller.h"
#include "Slideshow/View.h"
#include "Task/Controller.h"
#include "Timeline/Controller.h"
#include "Timeline/Object.h"
#include "Transition/Object.h"

#include "TestApplicationSetup.h"

#include <QPoint>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <gtest/gtest.h>

#include <ostream>

#include <string>
#include <vector>

class QGraphicsItem;
class QGraphicsView;

// Stands in for the window's progress dialogs: takes every progress record, lets the events run
// at each change as a modal dialog does, and keeps the titles shown.
class ProgressStandIn : public Message::View<Progress::Object>
{
public:
    ProgressStandIn();
    ~ProgressStandIn() override;

    QStringList titles;

protected:
    void addRequested(Progress::Object* progress) override;
    void changeRequested(Progress::Object* progress, Progress::Object* requested) override;
    void removeRequested(Progress::Object* progress) override;
};

// Stands in for the transitions page of the collection browser: brings the stock container into
// the collection, where the stock transitions are filed and the builder finds them.
class StockTransitionsPage : public EditorCollection::View<Transition::Object>
{
public:
    StockTransitionsPage();
    ~StockTransitionsPage() override;

private:
    EditorCollection::Container<Transition::Object> container;
};

// A participant that makes slideshows and timelines as the wizard and the main window do.
class ModelClient
    : public Slideshow::View
    , public Message::View<Timeline::Object>
{
public:
    ModelClient();
    ~ModelClient() override;

    Slideshow::Object const* addSlideshow();
    void addSlides(Slideshow::Object const* slideshow, QStringList const& paths);
    void addAudio(Slideshow::Object const* slideshow, QString const& path);
    void removeSlideshow(Slideshow::Object const* slideshow);
    // A timeline of 320x240 at 25 frames a second, owned by the timeline controller.
    Timeline::Object const* addTimeline();

private:
    std::vector<Timeline::Object const*> timelines;
};

// The program's controllers in the order of its start-up, with the stock transitions
// registered, the sound going to SDL's dummy driver and an empty settings store whose stock
// folder is the scratch folder of the test.
class WizardWorld : public TestApplicationSetup
{
protected:
    WizardWorld();
    ~WizardWorld() override;

    // A file the build made for the tests.
    static QString media(std::string const& name);
    // Puts these stock tracks into the stock music folder, as the download of missing stock files
    // does from the stock folder that the build made.
    void installStockTracks(QStringList const& names);
    QString stockMusicFolder() const;
    // Waits until the slideshow has `count` slides, each opened with its thumbnail or broken.
    bool waitForSlides(Slideshow::Object const* slideshow, std::size_t count);
    // Waits until every track of the slideshow has opened.
    bool waitForMusic(Slideshow::Object const* slideshow, std::size_t count);

    Connection::Synchronizer synchronizer;
    Core::ExecutorFactory executors;
    Task::Controller tasks;
    Device::Controller devices;
    Media::Controller mediaFiles{&executors, &executors, &executors};
    Playback::Controller playbacks{&executors, &executors, &executors};
    Composition::Controller compositions;
    EditorCollection::Controller<Transition::Object> transitions;
    StockTransitionsPage transitionsPage;
    Timeline::Controller timelines;
    Slideshow::Controller slideshows;
    Media::SourceController sources;
    BeatDetection::Controller beats;
    ProgressStandIn progress;
    ModelClient client;
};

// Clicks, moves and drags as the user does them, on a graphics view.
namespace Gesture {

QPoint viewPoint(QGraphicsView* view, QGraphicsItem* item, QPointF const& local);
void hover(QGraphicsView* view, QPoint point);
void click(QGraphicsView* view, QPoint point, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
// Presses at `from`, moves in steps to `to` and releases there.
void drag(QGraphicsView* view, QPoint from, QPoint to, int steps = 10);

} // namespace Gesture

// Test failures show texts as text.
void PrintTo(QString const& text, std::ostream* out);

// The widget of the given class and object name under `root`; fails the test when absent.
template <class T>
T* child(QWidget* root, char const* name)
{
    T* const found = root->findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(found, nullptr) << name;
    return found;
}
