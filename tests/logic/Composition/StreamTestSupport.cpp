/*
 * Supports stream tests with a bounded event-loop wait and a builder that sets up and edits a
 * composition. The builder registers its two output formats and the root range first, then creates
 * the composition that points at them, and last links the root back to it. Later edits go through
 * setter chains, so they take effect as change requests and not as silent writes to the fields.
 * The builder keeps the added ranges alive, and its destructor takes the records away in the
 * opposite direction, the composition before its ranges.
 */
#include "StreamTestSupport.h"

#include <QEventLoop>
#include <QTimer>

namespace StreamTest {

bool pumpUntil(std::function<bool()> const& done, int limitMs)
{
    // A condition that already holds returns here, without running the event loop at all.
    if (done())
        return true;
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (done())
            loop.quit();
    });
    // Whichever timer fires first ends the loop. The condition is then evaluated once more, so the
    // result tells what holds at the end and not which timer fired.
    QTimer::singleShot(limitMs, &loop, &QEventLoop::quit);
    poll.start(1);
    loop.exec();
    return done();
}

void settle()
{
    QEventLoop loop;
    QTimer::singleShot(100, &loop, &QEventLoop::quit);
    loop.exec();
}

CompositionBuilder::CompositionBuilder(long long lengthMs, bool ownComposition)
    : Message::Details::Agent("CompositionBuilder")
{
    video.width = 64;
    video.height = 48;
    root.to = lengthMs;
    Media::View<Media::Video>::doAdd(&video, true);
    Media::View<Media::Audio>::doAdd(&audio, true);
    RangeView::doAdd(&root, true);
    {
        // The inner scope ends this chain before the root range is changed to point at the new
        // composition.
        CompositionView::SetterChain chain(*this, nullptr, ownComposition);
        created = &*chain;
        chain->range = &root;
        chain->ranges = {&root};
        chain->video = &video;
        chain->videos = {&video};
        chain->audio = &audio;
        chain->audios = {&audio};
    }
    // The root has been registered by now, so its parent is set through a chain and not by a plain
    // write.
    RangeView::SetterChain chain(*this, &root);
    chain->parent = created;
}

CompositionBuilder::~CompositionBuilder()
{
    // The composition goes first because it lists the ranges. The object itself is deleted last,
    // whatever ownComposition was.
    CompositionView::doRemove(created);
    for (auto const& range : ranges)
        RangeView::doRemove(range.get());
    RangeView::doRemove(&root);
    delete created;
}

Composition::Range const* CompositionBuilder::addRange(long long from, long long to, int level, int zValue)
{
    auto range = std::make_unique<Composition::Range>();
    range->parent = created;
    range->from = from;
    range->to = to;
    range->level = level;
    range->zValue = zValue;
    // The raw pointer is taken before the move, which leaves `range` empty.
    Composition::Range* const added = range.get();
    ranges.push_back(std::move(range));
    RangeView::doAdd(added, true);
    edit([added](Composition::Object& composition) { composition.ranges.insert(added); });
    return added;
}

void CompositionBuilder::move(Composition::Range const* range, long long from, long long to)
{
    RangeView::SetterChain chain(*this, range);
    chain->from = from;
    chain->to = to;
}

void CompositionBuilder::removeRange(Composition::Range const* range)
{
    // Only the listing ends here. The builder still owns the range, so pointers to it stay valid
    // until freeRange() or the destructor.
    edit([range](Composition::Object& composition) { composition.ranges.erase(range); });
}

void CompositionBuilder::freeRange(Composition::Range const* range)
{
    removeRange(range);
    RangeView::doRemove(range);
    for (auto owned = ranges.begin(); owned != ranges.end(); ++owned)
    {
        if (owned->get() == range)
        {
            // Erasing frees the range and invalidates the iterator, hence the immediate return.
            ranges.erase(owned);
            return;
        }
    }
}

void CompositionBuilder::addVideoOutput(Media::Video* output)
{
    Media::View<Media::Video>::doAdd(output, true);
    edit([output](Composition::Object& composition) { composition.videos.insert(output); });
}

void CompositionBuilder::addAudioOutput(Media::Audio* output)
{
    Media::View<Media::Audio>::doAdd(output, true);
    edit([output](Composition::Object& composition) { composition.audios.insert(output); });
}

void CompositionBuilder::removeVideoOutput(Media::Video const* output)
{
    edit([output](Composition::Object& composition) {
        composition.videos.erase(output);
        // The main output slot may hold the same pointer as the set, so both are emptied in one
        // change.
        if (composition.video == output)
            composition.video = nullptr;
    });
}

void CompositionBuilder::changeVideoFormat(Media::Video const* output, int width)
{
    Media::View<Media::Video>::SetterChain chain(*this, output);
    chain->width = width;
}

void CompositionBuilder::replaceSource(Composition::Range const* range,
                                              Media::Source<Media::Video> const* old,
                                              Media::Source<Media::Video> const* replacement)
{
    VideoLinks::Chain chain = VideoLinks::change();
    chain->removeConnection(range, old);
    chain->addConnection(range, replacement);
}

void CompositionBuilder::edit(std::function<void(Composition::Object&)> const& change)
{
    CompositionView::SetterChain chain(*this, created);
    change(*chain);
}

} // namespace StreamTest
