/*
 * Builds, extends and tears down the composition that a preview engine plays. buildComposition has
 * to run first, because the other methods use the composition it makes without checking for it.
 * Ranges and formats are added to this object's own views as owned records, and freeComposition
 * finds them again through those views, so no separate list of parts is kept.
 */
#include "Preview/Details/PrivateComposition.h"

#include "Composition/Marker.h"
#include "Composition/Range.h"
#include "Media/Audio.h"
#include "Media/Video.h"

#include <map>
#include <utility>
#include <vector>

namespace Preview {
namespace Details {

namespace {

// The records a view holds as their owner.
template <class R>
std::vector<R*> previewOwnedRecords(std::map<R const*, R*> const& records)
{
    std::vector<R*> owned;
    for (auto const& entry : records)
    {
        if (entry.second != nullptr)
            owned.push_back(entry.second);
    }
    return owned;
}

} // namespace

void PrivateComposition::buildComposition(long long length)
{
    auto* const root = new Composition::Range;
    root->to = length;
    RangeView::doAdd(root, true);

    auto* const audio = new Media::Audio;
    audio->channelLayout = Zanvel::Conf::CH_LAYOUT_STEREO;
    audio->sampleRate = 44100;
    audio->sampleFormat = 1;
    Media::View<Media::Audio>::doAdd(audio, true);

    auto* const video = new Media::Video;
    video->width = 800;
    video->height = 450;
    video->frameRateN = 30000;
    video->frameRateD = 1001;
    video->aspectX = 1;
    video->aspectY = 1;
    video->resizeMode = Media::Video::Letterbox;
    video->forExport = false;
    Media::View<Media::Video>::doAdd(video, true);

    composition = new Composition::Object;
    CompositionView::SetterChain made(*this, composition, false);
    // The root counts among the ranges: with three pictures placed, the composition lists four.
    made->ranges = {root};
    made->range = root;
    made->audios = {audio};
    made->audio = audio;
    made->videos = {video};
    made->video = video;
}

Composition::Range const* PrivateComposition::addRange(long long from, long long to)
{
    auto* const range = new Composition::Range;
    range->parent = composition;
    range->from = from;
    range->to = to;
    RangeView::doAdd(range, true);
    // The range is already known to the range view when the composition starts to list it; the
    // edit commits when the chain ends, on return.
    CompositionView::SetterChain edit(*this, composition);
    edit->ranges.insert(range);
    return range;
}

void PrivateComposition::rewind()
{
    if (composition->marker == nullptr)
        return;
    MarkerView::SetterChain start(*this, composition->marker);
    start->position = 0;
    start->user = false;
}

void PrivateComposition::freeComposition()
{
    // Copied up front, so that the loops below do not walk the views' maps while doRemove works on
    // them.
    auto const ranges = previewOwnedRecords(RangeView::records);
    auto const videos = previewOwnedRecords(Media::View<Media::Video>::records);
    auto const audios = previewOwnedRecords(Media::View<Media::Audio>::records);
    {
        // The inner scope ends the chain here, which commits the emptied composition while the
        // parts it pointed at still exist.
        CompositionView::SetterChain empty(*this, composition);
        *empty = Composition::Object();
    }
    for (Composition::Range* range : ranges)
    {
        RangeView::doRemove(range);
        delete range;
    }
    for (Media::Video* video : videos)
    {
        Media::View<Media::Video>::doRemove(video);
        delete video;
    }
    for (Media::Audio* audio : audios)
    {
        Media::View<Media::Audio>::doRemove(audio);
        delete audio;
    }
    CompositionView::doRemove(composition);
    // forget is called just when the view still holds the record after doRemove, so that no entry
    // outlives the composition.
    if (CompositionView::records.count(composition) != 0)
        CompositionView::forget(composition);
    // The member is cleared before the delete runs, so it never holds a freed pointer.
    delete std::exchange(composition, nullptr);
}

} // namespace Details
} // namespace Preview
