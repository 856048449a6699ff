/*
 * Previews one stock item at a time, as the record's target changes: a file item is opened, a link
 * item is followed. The record gets the composition as soon as the file is asked for, and
 * fileOpened fills it later with a range for the picture and one for the sound. A different target
 * first flushes the ranges, source and file of the item before it, while the root range and the
 * samples stay. removeRequested deletes the engine, and the destructor takes apart what is left.
 */
#include "Preview/StockMediaEngine.h"

#include "Composition/Range.h"
#include "Media/File.h"
#include "Media/VideoTrack.h"

#include "Zanvel/App/Application.h"

#include <glog/logging.h>

#include <algorithm>
#include <set>
#include <utility>
#include <vector>

namespace Preview {

namespace {

// A file without a path gives an empty text, so its failure can still be logged.
std::string stockPreviewPathOf(Media::File const* file)
{
    return file->path != nullptr ? file->path->toStdString() : std::string();
}

} // namespace

// The table maps the location text of a link item to the key under which openLink asks for the
// address.
StockMediaEngine::StockMediaEngine(Controller<Import::Object>& creator)
    : Message::Details::Agent(static_cast<Message::Details::Agent const&>(creator))
    , controller(creator)
    , linkKeys{{QStringLiteral("VIDEOBLOCKS"), Zanvel::URLKeys::VIDEOBLOCKS_URL_other_import},
               {QStringLiteral("AUDIOBLOCKS"), Zanvel::URLKeys::AUDIOBLOCKS_URL_other_import},
               {QStringLiteral("GRAPHICSTOCK"), Zanvel::URLKeys::GRAPHICSTOCK_URL_other_import}}
{
}

void StockMediaEngine::init(Record* served)
{
    record = served;

    // The length is known only when an item's file has opened; initComposition then stretches the
    // root range.
    buildComposition(0);

    record->composition = nullptr;
    for (Media::File const* file : record->files)
    {
        auto* const sample = const_cast<Media::File*>(file);
        sample->isOpening = true;
        Media::View<Media::File>::doAdd(sample, false);
    }
    Preview::View<Import::Object>::addRequested(record);
}

// Left empty so that an add request starts nothing here; init calls the base version for the
// engine's own record.
void StockMediaEngine::addRequested(Record*)
{
}

void StockMediaEngine::changeRequested(Record* current, Record* proposed)
{
    if (current != record)
        return;
    Import::Object const* const item = proposed->target;
    // Clearing the target counts as a new item too, so the former item's file is flushed then as
    // well.
    bool const newItem = item != current->target;
    if (newItem && mediaFile != nullptr)
        flush();

    // Only a different item opens a file; a change that repeats the same file item falls through
    // to the last branch, without loading it again.
    if (item != nullptr && newItem && item->type == Import::Object::FILE)
    {
        openItemFile(*item);
        proposed->composition = composition;
    }
    else if (item != nullptr && item->type == Import::Object::LINK)
    {
        openLink(item->location);
        proposed->composition = nullptr;
    }
    else
    {
        // The same item again keeps what it had: a file that failed stays withdrawn.
        bool const failed = mediaFile != nullptr && mediaFile->isFailed;
        proposed->composition = item != nullptr && !failed ? composition : nullptr;
    }
    Preview::View<Import::Object>::changeRequested(current, proposed);
}

void StockMediaEngine::openItemFile(Import::Object const& item)
{
    // The file only points at its path, so the text lives in a member. It may be overwritten here
    // because flush has already given up the previous item's file.
    itemPath = Types::String(QString::fromStdString(item.location));
    mediaFile = new Media::File;
    mediaFile->path = &itemPath;
    mediaFile->isOpening = true;
    Media::View<Media::File>::doAdd(mediaFile, false);
}

void StockMediaEngine::fileOpened(Media::File const* file)
{
    if (record == nullptr)
        return;
    if (file == mediaFile)
    {
        // Filled first and rewound after, so the item plays from its start.
        initComposition(file);
        rewind();
        return;
    }
    bool const sample = std::find(record->files.begin(), record->files.end(), file) != record->files.end();
    // Among several samples, the last to open with a picture is used. One that opens after the
    // item's file serves only from the next item on.
    if (sample && file->composition != nullptr && file->composition->video != nullptr)
        pictureFile = file;
}

// A still picture lasts the record's length, anything else its own.
void StockMediaEngine::initComposition(Media::File const* file)
{
    Composition::Object const* const own = file->composition;
    if (own == nullptr)
        return;
    bool const still = !file->videoTracks.empty() && file->videoTracks.front()->isImage;
    // An item whose own range runs from 500 to 4500 plays for 4000; a still picture, or an item
    // without a range, takes the record's duration.
    long long const length = still || own->range == nullptr ? record->duration : own->range->to - own->range->from;
    {
        // The inner scope commits the new root length before any range is laid over it.
        Composition::RangeView::SetterChain root(*this, composition->range);
        root->from = 0;
        root->to = length;
    }

    if (Media::Source<Media::Video>* const picture = pictureSource(file, length))
        addConnectedRange(picture, length);
    // Sound does not depend on the picture: an item with both gets two ranges, each over [0,
    // length], and one with neither a picture nor a sample to stand in gets sound alone.
    if (own->audio != nullptr)
    {
        auto* const sound = new Media::Source<Media::Audio>;
        sound->source = own->audio;
        sound->to = length;
        audioSources.insert(file, sound);
        addConnectedRange(sound, length);
    }
}

// The item's own picture, else the sample picture, else none.
Media::Source<Media::Video>* StockMediaEngine::pictureSource(Media::File const* file, long long length)
{
    Media::Source<Media::Video>* source = nullptr;
    if (file->composition->video != nullptr)
    {
        source = new Media::Source<Media::Video>;
        source->source = file->composition->video;
        videoSources.insert(file, source);
    }
    else if (pictureFile != nullptr && pictureFile->composition != nullptr && pictureFile->composition->video != nullptr)
    {
        // The sample's source is kept under the sample's key, which flush leaves alone, so a
        // second item without a picture reuses it. A missing key gives null.
        source = videoSources.value(pictureFile);
        if (source == nullptr)
        {
            source = new Media::Source<Media::Video>;
            videoSources.insert(pictureFile, source);
        }
        source->source = pictureFile->composition->video;
    }
    if (source != nullptr)
    {
        source->from = 0;
        source->to = length;
    }
    return source;
}

template <class Source>
void StockMediaEngine::addConnectedRange(Source const* source, long long length)
{
    // The source's type picks the video or the audio links among the engine's bases.
    Connection::View<Composition::Range, Source>::addConnection(addRange(0, length), source);
}

// The item shown stays in place when its file cannot be opened, but the record no longer
// plays the empty composition.
void StockMediaEngine::fileFailed(Media::File const* file)
{
    LOG(ERROR) << "Cant not open file for preview: " << stockPreviewPathOf(file);
    // A failed sample is only logged; the record loses its composition just for the item's own
    // file, and only if it still has one.
    if (file == mediaFile && record != nullptr && record->composition != nullptr)
        withdrawComposition();
}

void StockMediaEngine::withdrawComposition()
{
    // Edited through a chain rather than written directly, so the change goes through the view and
    // commits on return.
    Preview::View<Import::Object>::SetterChain withdrawn(*this, record);
    withdrawn->composition = nullptr;
}

void StockMediaEngine::disconnect(Composition::Range const* range)
{
    // A range carries a picture or a sound, so both kinds of link are checked, and the table
    // entries left without targets go after the links.
    if (!VideoLinks::targetsOf(range).empty())
        VideoLinks::removeConnection(range);
    if (!AudioLinks::targetsOf(range).empty())
        AudioLinks::removeConnection(range);
    if (VideoLinks::table().src2tgt.count(range) != 0)
        VideoLinks::removeSource(range);
    if (AudioLinks::table().src2tgt.count(range) != 0)
        AudioLinks::removeSource(range);
}

void StockMediaEngine::flush()
{
    // Collected first, because removing ranges while walking the view's map would change it
    // underfoot. The root range is left out, since the next item uses it again.
    std::vector<Composition::Range*> ranges;
    for (auto const& [range, owned] : Composition::RangeView::records)
    {
        if (owned != nullptr && range != composition->range)
            ranges.push_back(owned);
    }
    for (Composition::Range* range : ranges)
    {
        disconnect(range);
        {
            // The inner scope commits the shorter list before the range is freed, so the
            // composition never lists a deleted range.
            Composition::CompositionView::SetterChain edit(*this, composition);
            edit->ranges.erase(range);
        }
        Composition::RangeView::doRemove(range);
        delete range;
    }
    // take gives null for a file without a source, which delete accepts; a sample's source has
    // another key and stays.
    delete videoSources.take(mediaFile);
    delete audioSources.take(mediaFile);
    if (mediaFile == nullptr)
        return;
    // The member is cleared before the removal, so a callback raised by it no longer takes this
    // file for the current item.
    Media::View<Media::File>::doRemove(std::exchange(mediaFile, nullptr));
}

void StockMediaEngine::openLink(std::string const& location) const
{
    // A location that is not in the table opens nothing.
    auto const key = linkKeys.constFind(QString::fromStdString(location));
    if (key == linkKeys.constEnd())
        return;
    Zanvel::App::Application* const application = Zanvel::App::Application::Instance();
    if (application == nullptr)
        return;
    application->GetLinksManager()->OpenLink(key.value());
}

void StockMediaEngine::removeRequested(Record* served)
{
    if (served != record)
        return;
    // Struck out first, because nothing of the engine may be used after the delete.
    controller.engines.remove(record);
    delete this;
}

// The connections go first, then the composition is emptied before its parts go; every file
// the engine asked for is given back once.
StockMediaEngine::~StockMediaEngine()
{
    if (record == nullptr)
        return;
    Preview::View<Import::Object>::doRemove(record);
    // This covers the root range too; it has no links of its own, so the checks in disconnect pass
    // over it.
    for (auto const& [range, owned] : Composition::RangeView::records)
        disconnect(range);
    freeComposition();

    // Files come from three places that overlap: the view's records, the record's samples and the
    // current item. The set keeps one of each, and a null entry is dropped before the loop.
    std::set<Media::File const*> files;
    for (auto const& entry : Media::View<Media::File>::records)
        files.insert(entry.first);
    files.insert(record->files.begin(), record->files.end());
    if (mediaFile != nullptr)
        files.insert(mediaFile);
    files.erase(nullptr);
    for (Media::File const* file : files)
        Media::View<Media::File>::doRemove(file);
    // Sources go last, once neither a link nor a range needs them.
    qDeleteAll(videoSources);
    qDeleteAll(audioSources);
}

} // namespace Preview
