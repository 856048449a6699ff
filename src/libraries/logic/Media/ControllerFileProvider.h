#pragma once

#include "Composition/View.h"
#include "Media/BaseProvider.h"
#include "Media/ControllerFileEngine.h"
#include "Media/FileParser.h"
#include "Media/View.h"

#include <QMap>

#include <memory>

namespace Media {

// The file side of the media controller. It owns every media file record from its add request
// on, parses it in a task, fills in its tracks and facts (or fails it), validates a record that
// already carries tracks, re-opens it when its path or opening state changes, and resets and
// deletes it when it is removed. For an opened file it publishes each track's format and a
// composition that plays the file alone.
class Controller::FileProvider
    : public Media::View<File>
    , public Composition::View
    , public BaseProvider<FileEngine, File, FileParser>
{
public:
    explicit FileProvider(Controller& parent);
    ~FileProvider() override;

    // A parser task ended: its results are taken into the record.
    void finalize(FileParser* parser);

    // The track behind a published format, or null.
    File::Track const* trackOf(Media::Video const* format) const;
    File::Track const* trackOf(Media::Audio const* format) const;

    QMap<Media::Video const*, File::Track::Video const*> videoToTrack;
    QMap<Media::Audio const*, File::Track::Audio const*> audioToTrack;

protected:
    void addRequested(File* file) override;
    void changeRequested(File* current, File* requested) override;
    void removeRequested(File* file) override;

private:
    using FileChain = Message::View<File>::SetterChain;

    // Makes (or finds) the file's engine and takes over what the values name: the path text,
    // the tracks (each published once) and the composition with its range.
    FileEngine* attach(File const* file, File* values);
    // Withdraws everything the engine published and cancels its parser. The engine leaves the
    // provider but is deleted by the caller once the record no longer refers to it.
    std::unique_ptr<FileEngine> detach(FileEngine* engine);

    void startParser(FileEngine* engine);
    void publishTrack(FileEngine* engine, File const* file, File::Track::Video const* track);
    void publishTrack(FileEngine* engine, File const* file, File::Track::Audio const* track);
    void adoptComposition(FileEngine* engine, Composition::Object const* composition);

    // Fills the values from a parser result for a record that carried no tracks.
    void openWith(File const* file, File& values, FileParser const* parser);

    static Composition::Object* compositionFromFile(File const* file, long long length);
    static bool isFileValid(File const* file, FileParser const* parser);
};

} // namespace Media
