#pragma once

#include "State/Controller.h"
#include "State/LoadStateView.h"

#include "serialize/ObjectStorage.h"

#include <QObject>

#include <map>
#include <memory>

namespace State {

class LoadedParts;

// One load of a project bundle into a document, in two phases around the window's decisions.
// The constructor reads the bundle, repairs what it read as any document from outside, refuses
// media records whose parts are reached twice, points clips whose media is missing at what can
// still be played and publishes the load record with every missing path. The window answers through
// change requests: replacements, then finished or aborted, which schedules the engine's
// deletion. The destructor applies what was read to the document, or deletes it when the load
// failed, was aborted, was never finished, or its document is gone. A bundle that can not be
// read never reaches the document. GUI thread only.
class Controller::LoadEngine
    : public QObject
    , protected LoadStateView<Timeline::Object>
{
public:
    // `copy`: the file is the document's own autosave copy.
    LoadEngine(Controller& controller, Timeline::Object const* target, QString const& path, bool copy);
    ~LoadEngine() override;

    LoadEngine(LoadEngine const&) = delete;
    LoadEngine& operator=(LoadEngine const&) = delete;

    // The controller goes away: nothing is applied, whatever the record says.
    void discardAtShutdown();
    // `document` is gone: when it is the load's, the record names it no more and nothing is
    // applied.
    void documentRemoved(Timeline::Object const* document);

protected:
    using Record = LoadState<Timeline::Object>;
    void changeRequested(Record* record, Record* value) override;

private:
    using Clips = std::map<Timeline::Clip*, Timeline::ClipTiming>;

    void read();
    void checkMedia();
    void checkClip(Timeline::Clip* clip);
    void listMissing(QString const& missingPath);
    void publish();
    void apply();
    void discard();
    // What was read and is still the engine's, each object once; `loaded` must be set.
    LoadedParts readParts() const;
    // The clip's file reset to a new record's values, keeping its length, playing `path`.
    static void resetFile(Media::File& file, Types::String const* path);
    bool shouldApply() const;

    Controller& controller;
    Types::String path;
    // Missing path to the chosen replacement; empty until one is chosen.
    std::map<Types::String, Types::String> pathReplacements;
    Timeline::Object const* target;
    std::unique_ptr<Timeline::Object> loaded;
    // The strings and images read; the document's owner copies what it keeps of the clips,
    // the rest (file paths) stays with the controller once the load is applied.
    std::unique_ptr<Serialize::ObjectStorage> storage;
    Clips clips;
    Record loadState;
    bool copy;
    bool ending = false;
    bool shuttingDown = false;
};

} // namespace State
