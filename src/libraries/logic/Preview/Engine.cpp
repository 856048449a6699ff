/*
 * Plays the sample pictures of one transition, title or effect record. init builds the composition
 * and asks for the files; each file that opens then adds a source, a range and the link between
 * them. The arrival of the last picture does not change the record by itself: changeRequested
 * checks readiness, so a target set too early gets the composition only with a later change
 * request. removeRequested deletes the engine, and the destructor takes apart links, composition,
 * files and sources in that order.
 */
#include "Preview/Engine.h"


#include "Composition/Range.h"
#include "Effect/Object.h"
#include "Media/File.h"
#include "Title/Preset.h"
#include "Transition/Object.h"
#include "Types/String.h"

#include <glog/logging.h>

#include <algorithm>
#include <set>

namespace Preview {

namespace {

long long constexpr kPreviewStaggerMs = 40;

// Removes the links of a range, which every view that lists the range hears of, then the
// range from the table.
template <class Links>
void previewDisconnect(Links& links, Composition::Range const* range)
{
    if (!links.targetsOf(range).empty())
        links.removeConnection(range);
    if (links.table().src2tgt.count(range) != 0)
        links.removeSource(range);
}

} // namespace

// Agent is a virtual base, so this most derived class has to initialise it, and does so from the
// controller's agent.
template <class T>
SampleEngine<T>::SampleEngine(Controller<T>& creator)
    : Message::Details::Agent(static_cast<Message::Details::Agent const&>(creator))
    , controller(creator)
{
}

template <class T>
void SampleEngine<T>::init(Record* served)
{
    record = served;

    // Opened files place their ranges on this composition, so it must exist before the first file
    // is asked for.
    buildComposition(record->duration);

    record->composition = nullptr;
    for (Media::File const* file : record->files)
    {
        auto* const sample = const_cast<Media::File*>(file);
        // Set before doAdd, so the file is already marked as opening when it is handed over.
        sample->isOpening = true;
        Media::View<Media::File>::doAdd(sample, false);
    }
    // The base version is named outright, because this class's own override does nothing.
    Preview::View<T>::addRequested(record);
}

// The same file opening again would stack a second picture on a source that plays the
// retired stream, and a file without a picture would give a source without a stream: both
// count as failures.
template <class T>
void SampleEngine<T>::fileOpened(Media::File const* file)
{
    if (record == nullptr)
        return;
    if (videoSources.contains(file))
    {
        SourceLinks::removeConnection(pictureRanges.value(file));
        videoSources.value(file)->source = nullptr;
        reportFailure(file);
        return;
    }
    if (file->composition == nullptr || file->composition->video == nullptr)
    {
        reportFailure(file);
        return;
    }
    addPicture(file);
}

// Places a picture by its index in the record, not by the order in which files open. With three
// files and a duration of 3000, the first runs from 0 to 2920, the second from 40 to 2960 and the
// third from 80 to 3000. A file that the record does not list is ignored.
template <class T>
void SampleEngine<T>::addPicture(Media::File const* file)
{
    auto const& files = record->files;
    auto const position = std::find(files.begin(), files.end(), file);
    if (position == files.end())
        return;
    long long const index = position - files.begin();
    long long const count = static_cast<long long>(files.size());
    long long const from = kPreviewStaggerMs * index;
    long long const to = record->duration - kPreviewStaggerMs * (count - 1 - index);

    auto* const source = new Media::Source<Media::Video>;
    source->source = file->composition->video;
    source->from = from;
    source->to = to;
    videoSources.insert(file, source);

    Composition::Range const* const range = addRange(from, to);
    pictureRanges.insert(file, range);
    SourceLinks::addConnection(range, source);
    // The file at index 0 may open after others, so the range is remembered by index rather than
    // by being added first.
    if (index == 0)
        firstRange = range;
}

template <class T>
void SampleEngine<T>::fileFailed(Media::File const* file)
{
    reportFailure(file);
}

template <class T>
void SampleEngine<T>::reportFailure(Media::File const* file)
{
    brokenFile = true;
    LOG(ERROR) << "Preview image loading failed. Path: "
               << (file->path != nullptr ? file->path->toStdString() : std::string());
}

template <class T>
bool SampleEngine<T>::isCompositionValid() const
{
    if (brokenFile)
        return false;
    for (Media::File const* file : record->files)
    {
        if (file == nullptr || !file->isOpened)
            return false;
    }
    // One more than the files, for the root range: three samples need four ranges, so a file that
    // has opened but has no range yet still counts as not ready.
    return composition != nullptr && composition->ranges.size() == record->files.size() + 1;
}

// Left empty so that an add request heard here starts nothing; init takes the engine's own record
// through the base version.
template <class T>
void SampleEngine<T>::addRequested(Record*)
{
}

template <class T>
void SampleEngine<T>::attachTarget(T const* target)
{
    // The former link goes first, so the range does not carry the old target beside the new one.
    TargetLinks::removeConnection(firstRange);
    TargetLinks::addConnection(firstRange, target);
}

// Each picture's source carries the effect and is connected to its range again, which
// rebuilds the picture with it.
template <>
void SampleEngine<Effect::Object>::attachTarget(Effect::Object const* target)
{
    for (auto entry = videoSources.cbegin(); entry != videoSources.cend(); ++entry)
    {
        Media::Source<Media::Video>* const source = entry.value();
        Composition::Range const* const range = pictureRanges.value(entry.key());
        source->effects = {target};
        SourceLinks::removeConnection(range, source);
        SourceLinks::addConnection(range, source);
    }
}

template <class T>
void SampleEngine<T>::changeRequested(Record* current, Record* proposed)
{
    if (current != record)
        return;
    // Cleared whatever the caller proposed: only the engine decides when the record gets the
    // composition.
    proposed->composition = nullptr;
    if (proposed->target != nullptr && isCompositionValid())
    {
        proposed->composition = composition;
        attachTarget(proposed->target);
        // Each change that passes the check starts the preview from the beginning, even when the
        // target is the same.
        rewind();
    }
    // Passed on last, so the base receives the proposal with the composition already settled.
    Preview::View<T>::changeRequested(current, proposed);
}

template <class T>
void SampleEngine<T>::removeRequested(Record* served)
{
    if (served != record)
        return;
    // The entry is struck out while the record is still at hand; after the delete no member may be
    // touched.
    controller.engines.remove(record);
    delete this;
}

// The connections go first, so that no table refers to a part of the composition that is
// freed; then the composition is emptied before its parts go.
template <class T>
SampleEngine<T>::~SampleEngine()
{
    // Without init there is no composition and no file to give back.
    if (record == nullptr)
        return;
    Preview::View<T>::doRemove(record);
    disconnectAll();
    freeComposition();

    // A set, so that a file listed twice in the record is given back once.
    std::set<Media::File const*> const files(record->files.begin(), record->files.end());
    for (Media::File const* file : files)
    {
        if (file != nullptr)
            Media::View<Media::File>::doRemove(file);
    }
    // Freed last, when no link refers to a source any more.
    qDeleteAll(videoSources);
}

template <class T>
void SampleEngine<T>::disconnectAll()
{
    // The explicit argument picks which of the engine's two connection views is cleared.
    for (Composition::Range const* range : pictureRanges)
        previewDisconnect<SourceLinks>(*this, range);
    if (firstRange != nullptr)
        previewDisconnect<TargetLinks>(*this, firstRange);
}

} // namespace Preview

template class Preview::SampleEngine<Transition::Object>;
template class Preview::SampleEngine<Overlay::Preset>;
template class Preview::SampleEngine<Effect::Object>;
