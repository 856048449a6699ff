#pragma once

#include "Preview/Controller.h"

#include "Preview/Details/PrivateComposition.h"

#include "Composition/RangeLinks.h"
#include "Connection/View.h"
#include "Import/Object.h"
#include "Media/Source.h"
#include "Media/View.h"
#include "Types/String.h"

#include "Zanvel/URLKeys.h"

#include <QMap>
#include <QString>

#include <string>

namespace Preview {

// The engine of a stock media preview: it plays the item's own file on a private composition
// (800 x 450 at 30000/1001, stereo 44100 Hz) for the file's length, a still picture for the
// record's length, with the record's sample picture behind an item without a picture of its
// own; a link item opens its link instead. The record carries the composition while a file
// item is shown or opening; a file that cannot be opened withdraws it. GUI thread only.
class StockMediaEngine
    : public Media::View<Media::File>
    , public View<Import::Object>
    , public Details::PrivateComposition
    , public Connection::View<Composition::Range, Media::Source<Media::Video>>
    , public Connection::View<Composition::Range, Media::Source<Media::Audio>>
{
public:
    using Record = Object<Import::Object>;

    explicit StockMediaEngine(Controller<Import::Object>& creator);
    ~StockMediaEngine() override;

    StockMediaEngine(StockMediaEngine const&) = delete;
    StockMediaEngine& operator=(StockMediaEngine const&) = delete;

    // Builds the composition with an empty root range, asks for the sample files and takes
    // the record over.
    void init(Record* served);

protected:
    void fileOpened(Media::File const* file) override;
    void fileFailed(Media::File const* file) override;
    void addRequested(Record* served) override;
    void changeRequested(Record* current, Record* proposed) override;
    void removeRequested(Record* served) override;

private:
    using VideoLinks = Connection::View<Composition::Range, Media::Source<Media::Video>>;
    using AudioLinks = Connection::View<Composition::Range, Media::Source<Media::Audio>>;

    void openItemFile(Import::Object const& item);
    void initComposition(Media::File const* file);
    Media::Source<Media::Video>* pictureSource(Media::File const* file, long long length);
    template <class Source>
    void addConnectedRange(Source const* source, long long length);
    // Removes what was built for the item shown before, its file included.
    void flush();
    void disconnect(Composition::Range const* range);
    void openLink(std::string const& location) const;
    void withdrawComposition();

    Controller<Import::Object>& controller;
    Record* record = nullptr;
    Media::File* mediaFile = nullptr;
    Media::File const* pictureFile = nullptr;
    QMap<Media::File const*, Media::Source<Media::Video>*> videoSources;
    QMap<Media::File const*, Media::Source<Media::Audio>*> audioSources;
    QMap<QString, Zanvel::URLKeys> linkKeys;
    // The path of the item's file until the media controller has taken its own copy.
    Types::String itemPath;
};

} // namespace Preview
