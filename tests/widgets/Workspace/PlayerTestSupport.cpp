/*
 * Gives the player's widget tests their helpers: a check of the LED display, a mouse drag, and two
 * owners that stand in for the controllers. A change asked of a record reaches an owner's
 * changeRequested, which notes it and hands it to the base class to be applied. The tests' own
 * edits go through a SetterChain that lives only for the call. The CompositionOwner also holds the
 * records it announces, so their addresses must stay put as long as it lives.
 */
#include "PlayerTestSupport.h"

#include "Workspace/LedFormatter.h"

#include "Widgets/QLedMatrix.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTest>

namespace PlayerTest {

::testing::AssertionResult ledShows(PlayerControlPanel const& panel, long long ms)
{
    using Formatter = PlayerControlPanel::LedFormatter;
    // The expected cells come from the panel's own formatter, so this checks how the display shows
    // them, not whether the digits are right.
    Formatter formatter;
    Formatter::Cells const cells = formatter.format(ms);
    auto const* const timer = panel.findChild<QLedMatrix*>(QStringLiteral("timer"));
    if (timer == nullptr)
        return ::testing::AssertionFailure() << "no LED display";
    for (int column = 0; column < Formatter::columnCount; ++column)
    {
        for (int row = 0; row < Formatter::rowCount; ++row)
        {
            // The formatter's cells are indexed by column first, while colorAt below takes the row
            // first.
            int const cell = cells[static_cast<std::size_t>(column)][static_cast<std::size_t>(row)];
            // Zero is an unlit cell with colour 0, a negative cell has the idle colour and a
            // positive one the active colour.
            unsigned int const expected
                = cell == 0 ? 0u : (cell < 0 ? panel.timerIdleColor().rgba() : panel.timerActiveColor().rgba());
            if (timer->colorAt(row, column) != expected)
                return ::testing::AssertionFailure() << "column " << column << ", row " << row << " differs from " << ms
                                                     << " ms";
        }
    }
    return ::testing::AssertionSuccess();
}

void dragAcross(QWidget* widget, int steps)
{
    QPoint const from(widget->width() / 4, widget->height() / 2);
    QPoint const to(widget->width() * 3 / 4, widget->height() / 2);
    QTest::mousePress(widget, Qt::LeftButton, {}, from);
    // QTest's moves carry no buttons; a drag's do.
    for (int step = 1; step <= steps; ++step)
    {
        // Multiplying before dividing puts the last move exactly on `to`. For a width of 400 and 4
        // steps the moves go to x = 150, 200, 250 and 300.
        QMouseEvent move(QEvent::MouseMove, from + (to - from) * step / steps, Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QApplication::sendEvent(widget, &move);
        QCoreApplication::processEvents();
    }
    QTest::mouseRelease(widget, Qt::LeftButton, {}, to);
}

using PlaybackRecords = Message::View<Playback::Object>;
using MarkerRecords = Message::View<Composition::Marker>;

PlaybackOwner::PlaybackOwner()
    : Message::Details::Agent("PlaybackOwner")
{
    // Subscribing on the owner's side lets it adopt records that others add; a mere listener
    // subscribes through `observer`.
    PlaybackRecords::owner.adder.subscribe(nullptr);
}

PlaybackOwner::~PlaybackOwner() = default;

Playback::Object const* PlaybackOwner::record() const
{
    auto const& held = PlaybackRecords::records;
    return held.empty() ? nullptr : held.begin()->first;
}

template <class Edit>
void PlaybackOwner::edit(Playback::Object const* record, Edit change)
{
    PlaybackRecords::SetterChain chain(*this, record);
    change(*chain);
}

void PlaybackOwner::setBusy(Playback::Object const* record, bool busy)
{
    edit(record, [busy](Playback::Object& value) { value.isBusy = busy; });
}

void PlaybackOwner::setWaiting(Playback::Object const* record, bool waiting)
{
    edit(record, [waiting](Playback::Object& value) { value.isWaiting = waiting; });
}

void PlaybackOwner::setState(Playback::Object const* record, std::int32_t state)
{
    edit(record, [state](Playback::Object& value) { value.state = state; });
}

void PlaybackOwner::report(Playback::Object const* record, long long position)
{
    // The record must have a position marker here. Position and origin are set in one chain, so
    // they travel together.
    MarkerRecords::SetterChain chain(*this, record->position);
    chain->position = position;
    chain->user = false;
}

void PlaybackOwner::changeRequested(Playback::Object* record, Playback::Object* value)
{
    // Noted for each request, also for one that changes another field: asking for isBusy alone
    // adds the unchanged state once more.
    states.push_back(value->state);
    PlaybackRecords::changeRequested(record, value);
}

void PlaybackOwner::positionChanged(Playback::Object const* record)
{
    if (record->position != nullptr)
        moves.push_back({record->position->position, record->position->user});
}

using CompositionRecords = Message::View<Composition::Object>;
using RangeRecords = Message::View<Composition::Range>;
using VideoRecords = Message::View<Media::Video>;

CompositionOwner::CompositionOwner()
    : Message::Details::Agent("CompositionOwner")
{
}

CompositionOwner::~CompositionOwner()
{
    // remove() keeps the entry in `made`, so compositions dropped earlier are still met here and
    // must not be dropped twice.
    for (Made& each : made)
    {
        if (compositionIsOwned(&each.composition))
            remove(&each.composition);
    }
}

Composition::Object const* CompositionOwner::add(long long length, int width, int height)
{
    // A deque leaves its elements in place when it grows at the end. The records point to each
    // other and tests keep their addresses, which a growing vector would break.
    Made& next = made.emplace_back();
    next.range.parent = &next.composition;
    next.range.to = length;
    next.video.width = width;
    next.video.height = height;
    next.composition.range = &next.range;
    next.composition.ranges.insert(&next.range);
    next.composition.video = &next.video;
    next.composition.videos.insert(&next.video);
    next.composition.audio = &next.audio;
    next.composition.audios.insert(&next.audio);
    // The links are complete and the range and video announced before the composition, so whoever
    // hears of it can follow its pointers. The audio is only linked, as this class has no view for
    // audio records.
    RangeRecords::doAdd(&next.range, true);
    VideoRecords::doAdd(&next.video, true);
    CompositionRecords::doAdd(&next.composition, true);
    return &next.composition;
}

void CompositionOwner::setLength(Composition::Object const* composition, long long length)
{
    RangeRecords::SetterChain chain(*this, composition->range);
    chain->to = length;
}

void CompositionOwner::setFrameSize(Composition::Object const* composition, int width, int height)
{
    VideoRecords::SetterChain chain(*this, composition->video);
    chain->width = width;
    chain->height = height;
}

void CompositionOwner::remove(Composition::Object const* composition)
{
    Made* const each = find(composition);
    if (each == nullptr)
        return;
    // The composition goes first, so that none is still listed while its range and video are
    // withdrawn. The entry itself stays, which keeps changesOf and pointers held by tests valid.
    CompositionRecords::doRemove(&each->composition);
    RangeRecords::doRemove(&each->range);
    VideoRecords::doRemove(&each->video);
}

int CompositionOwner::changesOf(Composition::Object const* composition) const
{
    Made const* const each = find(composition);
    return each != nullptr ? each->changes : 0;
}

void CompositionOwner::changeRequested(Composition::Object* composition, Composition::Object* value)
{
    // A composition that was not made here is passed on uncounted.
    if (Made* const each = find(composition))
        ++each->changes;
    CompositionRecords::changeRequested(composition, value);
}

CompositionOwner::Made* CompositionOwner::find(Composition::Object const* composition)
{
    for (Made& each : made)
    {
        if (&each.composition == composition)
            return &each;
    }
    return nullptr;
}

CompositionOwner::Made const* CompositionOwner::find(Composition::Object const* composition) const
{
    // The cast only shares the search: the other overload changes nothing.
    return const_cast<CompositionOwner*>(this)->find(composition);
}

} // namespace PlayerTest
