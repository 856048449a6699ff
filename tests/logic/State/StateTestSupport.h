#pragma once

#include "EditTestSupport.h"
#include "ProjectCustomization.h"
#include "LogCapture.h"
#include "TestWaits.h"

#include "State/Controller.h"
#include "State/LoadStateView.h"
#include "State/View.h"

#include "Media/AudioTrack.h"
#include "Media/File.h"
#include "Media/VideoTrack.h"
#include "Media/View.h"

#include "Settings/Settings.h"
#include "Zanvel/App/Application.h"
#include "Zanvel/App/SettingsManager.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QUndoStack>

#include <boost/make_shared.hpp>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace StateTest {

using Document = Timeline::Object;
using StateRecord = State::Object<Timeline::Object>;
using LoadRecord = State::LoadState<Timeline::Object>;
using SaveLoad = State::SaveLoad<Timeline::Object>;
using UndoRedo = State::UndoRedo<Timeline::Object>;
using CopyPaste = State::CopyPaste<Timeline::Object>;
using Transaction = State::Transaction<Timeline::Object>;

// Settings of a test: a fresh store and a projects folder of its own.
class ProjectSettings
{
public:
    ProjectSettings()
    {
        qputenv("XDG_CONFIG_HOME", folder.path().toUtf8() + "/config");
        application().SetCustomizationManager(boost::make_shared<ProjectCustomization>());
        application().SetSettingsManager(boost::make_shared<Zanvel::App::SettingsManager>("StateTest", "Zanvel"));
        QDir(folder.path()).mkpath("projects");
        Settings::setProjectPath(projects());
    }

    ~ProjectSettings()
    {
        application().SetSettingsManager(nullptr);
        application().SetCustomizationManager(nullptr);
    }

    QString projects() const
    {
        return folder.path() + "/projects";
    }

    QString path(QString const& name) const
    {
        return folder.path() + "/" + name;
    }

    static Zanvel::App::Application& application()
    {
        return *Zanvel::App::Application::Instance();
    }

    QTemporaryDir folder;
};

// A view that follows one document's state through its own record and sends the requests.
class StateWatcher : public State::View<Timeline::Object>
{
public:
    explicit StateWatcher(std::string name = "StateWatcher")
        : Message::Details::Agent(std::move(name))
    {
    }

    ~StateWatcher() override
    {
        if (stateIsObserved(&record))
            doRemove(&record);
    }

    void follow(Document const* document)
    {
        record.target = document;
        doAdd(&record, false);
    }

    void send(SaveLoad request) { publish(request); }
    void send(UndoRedo request) { publish(request); }
    void send(CopyPaste request) { publish(request); }
    void send(Transaction request) { publish(request); }

    void save(Document const* document, QString const& path)
    {
        Types::String const text(path);
        SaveLoad request;
        request.target = document;
        request.path = &text;
        request.action = SaveLoad::Save;
        publish(request);
    }

    void load(Document const* document, QString const& path)
    {
        Types::String const text(path);
        SaveLoad request;
        request.target = document;
        request.path = &text;
        request.action = SaveLoad::Load;
        publish(request);
    }

    void saveLoad(Document const* document, std::uint32_t action)
    {
        SaveLoad request;
        request.target = document;
        request.action = action;
        publish(request);
    }

    void undoRedo(Document const* document, std::uint32_t action)
    {
        UndoRedo request;
        request.target = document;
        request.action = action;
        publish(request);
    }

    void copyPaste(Document const* document, std::uint32_t action, long long position = 0)
    {
        CopyPaste request;
        request.target = document;
        request.action = action;
        request.position = position;
        publish(request);
    }

    void transaction(Document const* document, std::uint32_t action)
    {
        Transaction request;
        request.target = document;
        request.action = action;
        publish(request);
    }

    // The record's path as text; empty for none.
    static QString text(Types::String const* path)
    {
        return path != nullptr ? QString(*path) : QString();
    }

    StateRecord record;
    int changes = 0;

protected:
    void stateChanged(StateRecord const*, StateRecord const*) override
    {
        ++changes;
    }
};

// Plays the window's load observer: follows every load record and answers each as told.
class LoadObserver : public State::LoadStateView<Timeline::Object>
{
public:
    LoadObserver()
        : Message::Details::Agent("LoadObserver")
    {
        observer.adder.subscribe(static_cast<LoadRecord const*>(nullptr));
    }

    ~LoadObserver() override
    {
        observer.adder.unsubscribe(static_cast<LoadRecord const*>(nullptr));
    }

    // The record still held, or null.
    LoadRecord const* current() const
    {
        return records.empty() ? nullptr : records.rbegin()->first;
    }

    // Sends one replacement for the missing path.
    void replace(QString const& missing, QString const& replacement)
    {
        LoadRecord const* const record = current();
        for (auto const& entry : record->invalidPath2updatedPath)
        {
            if (*entry.first != missing)
                continue;
            Types::String const text(replacement);
            SetterChain change(*this, record);
            change->invalidPath2updatedPath[entry.first] = &text;
            return;
        }
        ADD_FAILURE() << "no missing path " << missing.toStdString();
    }

    void finish()
    {
        SetterChain change(*this, current());
        change->isFinished = true;
    }

    void abort()
    {
        SetterChain change(*this, current());
        change->isAborted = true;
    }

    std::vector<QString> missingPaths() const
    {
        std::vector<QString> paths;
        for (auto const& entry : current()->invalidPath2updatedPath)
            paths.push_back(*entry.first);
        return paths;
    }

    // Snapshots of every record as published, in order.
    std::vector<LoadRecord> published;
    int removals = 0;
    bool lastStabilizedFilesMissing = false;

protected:
    void loadStateChanged(LoadRecord const* record, LoadRecord const*, LoadRecord const*) override
    {
        published.push_back(*record);
    }

    void loadStateRemoved(LoadRecord const* record) override
    {
        ++removals;
        lastStabilizedFilesMissing = record->stabilizedFilesMissing;
    }
};

// A steady clock the test moves by hand.
struct ManualClock
{
    State::Controller::Clock clock()
    {
        return [this] { return now; };
    }

    void advance(long long milliseconds)
    {
        now += milliseconds;
    }

    long long now = 1000000;
};

// Stands in for the media controller as the owner of media file records: it takes every
// file offered and deletes a file, with its tracks, when it is removed.
class FileOwner : public Media::View<Media::File>
{
public:
    FileOwner()
        : Message::Details::Agent("FileOwner")
    {
        owner.adder.subscribe(static_cast<Media::File const*>(nullptr));
    }

    ~FileOwner() override
    {
        owner.adder.unsubscribe(static_cast<Media::File const*>(nullptr));
        std::vector<Media::File*> owned;
        for (auto const& entry : records)
        {
            if (entry.second != nullptr)
                owned.push_back(entry.second);
        }
        for (Media::File* file : owned)
        {
            forget(file);
            destroy(file);
        }
    }

    static void destroy(Media::File const* file)
    {
        for (Media::File::Track::Video const* track : file->videoTracks)
            delete track;
        for (Media::File::Track::Audio const* track : file->audioTracks)
            delete track;
        delete file;
    }

protected:
    void removeRequested(Media::File* file) override
    {
        Media::View<Media::File>::removeRequested(file);
        destroy(file);
    }
};

// The timeline editing controllers with a state controller on a clock of the test and a
// projects folder of its own. Its documents are removed before the state controller goes.
class DocumentState : public EditTest::TimelineEditing
{
protected:
    ~DocumentState() override
    {
        while (!documents.empty())
            remove(documents.back());
        pumpAWhile();
        state.reset();
    }

    Document const* offer(Document* content)
    {
        documents.push_back(TimelineEditing::offer(content));
        return documents.back();
    }

    Document const* emptyTimeline()
    {
        return offer(draft());
    }

    void remove(Document const* document)
    {
        documents.erase(std::remove(documents.begin(), documents.end(), document), documents.end());
        TimelineEditing::remove(document);
    }

    // Fills a document with video clips of the durations, end to end, and offers it.
    Document const* documentWith(std::vector<long long> const& durations)
    {
        Document* const content = draft();
        long long start = 0;
        for (long long duration : durations)
        {
            place(*content, video(duration * 2), Timeline::VideoTrack, start, duration);
            start += duration;
        }
        return offer(content);
    }

    // Enters the clip into the document in one edit.
    Timeline::Clip const* addTo(Document const* document, Timeline::Clip* clip, int track, long long start,
                                long long duration)
    {
        {
            EditTest::TimelineEdit edit(editor, document);
            place(*edit, clip, track, start, duration);
            clip->timeline = document;
        }
        return clip;
    }

    // One edit that adds a clip at the start of the video track.
    void edit(Document const* document)
    {
        addTo(document, video(8000), Timeline::VideoTrack, 0, 3000);
    }

    // Moves the clip to another start in one edit.
    void move(Document const* document, Timeline::Clip const* clip, long long start)
    {
        EditTest::TimelineEdit edit(editor, document);
        edit->clips.at(clip).timestamp = start;
    }

    // The clips of the video track by start.
    static std::vector<Timeline::Clip const*> videoTrack(Document const* document)
    {
        return track(document, Timeline::VideoTrack);
    }

    // An existing media file of the test's folder.
    QString media(QString const& name)
    {
        QString const path = settings.path(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("media");
        return path;
    }

    // Lets the controller commit what the turn gathered.
    static void nextTurn()
    {
        pumpAWhile();
    }

    ProjectSettings settings;
    ManualClock time;
    FileOwner files;
    std::unique_ptr<State::Controller> state = std::make_unique<State::Controller>(time.clock());

private:
    std::vector<Document const*> documents;
};

} // namespace StateTest
