#pragma once

#include "TestWaits.h"

#include "Composition/Controller.h"
#include "Connection/Synchronizer.h"
#include "Core/ExecutorFactory.h"
#include "Device/Controller.h"
#include "Media/Controller.h"
#include "Media/SourceController.h"
#include "Playback/Controller.h"
#include "Task/Controller.h"
#include "Timeline/Controller.h"

#include <QObject>
#include <QtGlobal>

// The model controllers that a project needs to be edited and played, built in the order of the
// program's start and torn down in reverse, with the sound going to SDL's dummy driver. They
// note when the player and the task pool are at work, so that a test can let them come to rest
// before the controllers go.
class PlayingControllers
{
public:
    PlayingControllers()
    {
        QObject::connect(&playbacks, &Playback::Controller::isBusy, [this] { playing = true; });
        QObject::connect(&playbacks, &Playback::Controller::isIdle, [this] { playing = false; });
        QObject::connect(&tasks, &Task::Controller::isBusy, [this] { ++taskActivity; });
        QObject::connect(&tasks, &Task::Controller::isIdle, [this] { --taskActivity; });
    }

    // Waits until the player and the task pool rest.
    void waitForRest()
    {
        waitUntil([this] { return !playing && taskActivity == 0; });
    }

private:
    // Set before any output device opens.
    struct DummySound
    {
        DummySound() { qputenv("SDL_AUDIODRIVER", "dummy"); }
    } dummySound;

public:
    Connection::Synchronizer synchronizer;
    Core::ExecutorFactory executors;
    Task::Controller tasks;
    Device::Controller devices;
    Media::Controller media{&executors, &executors, &executors};
    Playback::Controller playbacks{&executors, &executors, &executors};
    Composition::Controller compositions;
    Media::SourceController sources;
    Timeline::Controller timelines;

private:
    bool playing = false;
    int taskActivity = 0;
};
