#pragma once

// The program's controllers as the main window holds them, as far as the wizard needs them, with
// stand-ins for the parts of the window it meets: shared by the wizard's tests and benchmark.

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

#include <QString>
#include <QStringList>

#include <vector>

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

// The controllers in the order of the program's start-up, with the stock transitions registered
// and the sound going to SDL's dummy driver. GUI thread only.
struct WizardProgram
{
    WizardProgram();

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
