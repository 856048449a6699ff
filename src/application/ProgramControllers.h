/*
 * Holds the controllers by value, so that building one struct starts them and destroying it ends
 * them. The order of the members is part of the behaviour: a controller that takes the address of
 * a factory must stand below that factory, so that it is built later and destroyed earlier. Check
 * those addresses before moving a line.
 */
#pragma once

// The program's model controllers, as its entry builds them.

#include "IPCController.h"

#include "BeatDetection/Controller.h"
#include "Capture/Controller.h"
#include "Capture/CountDownController.h"
#include "Composition/Controller.h"
#include "Connection/Synchronizer.h"
#include "Core/ExecutorFactory.h"
#include "Device/Controller.h"
#include "EditorCollection/Controller.h"
#include "Media/Controller.h"
#include "Media/SourceController.h"
#include "Playback/Controller.h"
#include "Preview/Controller.h"
#include "Ruler/Controller.h"
#include "Slideshow/Controller.h"
#include "Stabilization/Controller.h"
#include "Stabilization/ExecutorFactory.h"
#include "State/Controller.h"
#include "Task/Controller.h"
#include "Timeline/Controller.h"

// The model controllers, in the order in which they are built; members are destroyed in the
// reverse order.
struct ProgramControllers
{
    // Built first and therefore destroyed last, after the controllers below.
    Connection::Synchronizer synchronizer;
    Core::ExecutorFactory executors;
    Stabilization::ExecutorFactory stabilizers;
    Task::Controller tasks;
    Device::Controller devices;
    // One factory fills all three parameters, here and for the playbacks, so both controllers
    // depend on the same object outliving them.
    Media::Controller mediaFiles{&executors, &executors, &executors};
    Playback::Controller playbacks{&executors, &executors, &executors};
    Composition::Controller compositions;
    State::Controller states;
    Preview::Controller<Transition::Object> transitionPreviews;
    Preview::Controller<Overlay::Preset> overlayPreviews;
    Preview::Controller<Effect::Object> effectPreviews;
    Preview::Controller<Import::Object> importPreviews;
    EditorCollection::Controller<Transition::Object> transitions;
    EditorCollection::Controller<Overlay::Preset> overlays;
    EditorCollection::Controller<Effect::Object> effects;
    EditorCollection::Controller<Import::Object> imports;
    Timeline::Controller timelines;
    Slideshow::Controller slideshows;
    Media::SourceController sources;
    Capture::Controller captures;
    Capture::CountDownController countDowns;
    // A reference to a shared instance: the struct does not own it, and destroying the struct
    // leaves it alive.
    IPC::Controller& bus = IPC::Controller::instance();
    // Keeps to its own factory, declared near the top, and not the one used for media and
    // playback.
    Stabilization::Controller stabilization{&stabilizers};
    BeatDetection::Controller beats;
    Ruler::Controller ruler;
};
