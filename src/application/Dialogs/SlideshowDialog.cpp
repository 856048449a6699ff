/*
 * Fills the transition list from the stock collection and, on accept, rewrites the bound timeline
 * in two passes. The constructor subscribes and sends a request; the answer reaches notify, which
 * stores the stock and rebuilds the combo box. Each stock item carries its index in
 * stockTransitions, so list and box must be renewed together. accept first strips the old
 * transitions and times the stills, then asks for new transitions clip by clip. The bound timeline
 * has no field of its own: it is the one record the timeline view holds.
 */
#include "SlideshowDialog.h"

#include "ui_SlideshowDialog.h"

#include "Workaround.h"

#include "EditorCollection/Container.h"
#include "EditorCollection/Translator.h"
#include "Timeline/TrackType.h"

#include "serialize/Cloner.h"

#include <QMap>
#include <QTime>

#include <algorithm>
#include <random>

namespace {

// The address the stock-collection answers for the dialog are sent to.
Transition::Object const stockCollectionKey;

// Both values share the combo items' integer data with the stock indexes. TransitionChoice::next
// therefore tests for them before it reads the data as an index.
int const kRandomTransitions = 0x0BADF00D;
int const kNoTransitions = static_cast<int>(0xDEADF00Du);

long long millisecondsOf(QTimeEdit const* edit)
{
    return QTime(0, 0).msecsTo(edit->time());
}

// What the chosen combo item gives each time it is asked: no transition, a fresh random draw
// from the stock, or always the same stock transition. A random choice from an empty stock is
// no transition.
class TransitionChoice
{
public:
    // The stock is kept by reference and must outlive the choice. The bounds of draw are
    // inclusive, hence size() - 1; for an empty stock that subtraction would wrap around, so 0 is
    // used instead.
    TransitionChoice(int data, std::deque<Transition::Object const*> const& stock)
        : data(data)
        , stock(stock)
        , random(static_cast<std::uint64_t>(std::max(0, QTime::currentTime().msecsSinceStartOfDay())))
        , draw(0, stock.empty() ? 0 : stock.size() - 1)
    {
    }

    Transition::Object const* next()
    {
        if (data == kNoTransitions || stock.empty())
            return nullptr;
        if (data == kRandomTransitions)
            return stock[draw(random)];
        // An index outside the stock counts as no transition. With five entries, 4 gives the last
        // one and 5 gives null.
        return data >= 0 && std::size_t(data) < stock.size() ? stock[std::size_t(data)] : nullptr;
    }

private:
    int const data;
    std::deque<Transition::Object const*> const& stock;
    std::mt19937_64 random;
    std::uniform_int_distribution<std::size_t> draw;
};

} // namespace

SlideshowDialog::SlideshowDialog(QWidget* parent)
    : Message::Details::Agent("SlideshowDialog")
    , QDialog(parent)
    , form(new Ui_SlideshowDialog)
{
    form->setupUi(this);
    Workaround::Ui::apply(this);
    // Puts in the two fixed entries first, so the box is usable even if no answer comes.
    showStockTransitions();

    using Notification = EditorCollection::GetStockCollectionNotification<Transition::Object>;
    // Subscribed before the request goes out, so an answer sent while publish is still running is
    // not missed.
    Message::Subscriber<Notification>::subscribe(&stockCollectionKey);
    EditorCollection::GetStockCollectionRequest<Transition::Object> request;
    request.target = &stockCollectionKey;
    publish(request);

    for (QTimeEdit* edit : {form->transitoinDuration, form->slideDuration})
    {
        // Keeps the user from entering a duration shorter than a clip may have.
        edit->setMinimumTime(QTime(0, 0).addMSecs(Timeline::Clip::MIN_DURATION));
        edit->clearFocus();
    }
    form->transitoinDuration->setTime(QTime(0, 0).addMSecs(2000));
    form->slideDuration->setTime(QTime(0, 0).addMSecs(4000));
}

SlideshowDialog::~SlideshowDialog()
{
    using Notification = EditorCollection::GetStockCollectionNotification<Transition::Object>;
    Message::Subscriber<Notification>::unsubscribe(&stockCollectionKey);
    delete form;
}

// The old timeline is forgotten before the new one is observed, because timeline() returns the
// first held record and relies on there being at most one. Null only unbinds; accept then changes
// nothing.
void SlideshowDialog::setTimeline(Timeline::Object const* timeline)
{
    if (Timeline::Object const* const before = this->timeline())
        timelineForget(before);
    if (timeline == nullptr)
        return;
    timelineObserve(timeline);
    updateSlideDurationAvailability();
}

Timeline::Object const* SlideshowDialog::timeline() const
{
    auto const& held = Message::View<Timeline::Object>::records;
    return held.empty() ? nullptr : held.begin()->first;
}

// The old indexes mean nothing for a new stock, so the box is rebuilt after each answer. An answer
// without a container empties the stock and leaves the two fixed entries.
void SlideshowDialog::notify(EditorCollection::GetStockCollectionNotification<Transition::Object> const& answer)
{
    stockTransitions.clear();
    if (answer.container != nullptr)
        stockTransitions = answer.container->items;
    showStockTransitions();
}

// Equal names give one item, which stands for the later transition; the names come sorted.
void SlideshowDialog::showStockTransitions()
{
    form->transitions->clear();
    form->transitions->addItem(tr("Random transitions"), kRandomTransitions);
    form->transitions->addItem(tr("No transitions"), kNoTransitions);
    form->transitions->insertSeparator(form->transitions->count());
    QMap<QString, int> byName;
    for (std::size_t index = 0; index < stockTransitions.size(); ++index)
    {
        // Null entries are skipped but still counted: if entry 1 is null, the next one keeps index
        // 2, its real place in the stock.
        if (stockTransitions[index] != nullptr)
            byName[Translator::translate(stockTransitions[index]->tag)] = int(index);
    }
    for (auto entry = byName.cbegin(); entry != byName.cend(); ++entry)
        form->transitions->addItem(entry.key(), entry.value());
}

// The slide duration affects only video clips of unlimited duration, so its controls are enabled
// when the timeline has at least one.
void SlideshowDialog::updateSlideDurationAvailability()
{
    Timeline::Object const* const target = timeline();
    if (target == nullptr)
        return;
    bool const hasStills = std::any_of(target->clips.begin(), target->clips.end(), [](auto const& entry) {
        return entry.first != nullptr && entry.first->type == Timeline::Clip::VideoClip && entry.first->unlimitedDuration;
    });
    form->labelSlideDuration->setEnabled(hasStills);
    form->slideDuration->setEnabled(hasStills);
}

// Tests the data of the given item rather than its position or text, so translations and the
// sorted order don't matter.
void SlideshowDialog::updateTransitionDurationAvailability(int index)
{
    bool const withTransitions = form->transitions->itemData(index).toInt() != kNoTransitions;
    form->labelTransitionDuration->setEnabled(withTransitions);
    form->transitoinDuration->setEnabled(withTransitions);
}

void SlideshowDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Takes the size the contents ask for and then fixes it, so the user can't resize the dialog.
    resize(sizeHint());
    setFixedSize(size());
}

// Clearing must come first: run afterwards, it would take away the transitions just added.
void SlideshowDialog::accept()
{
    if (Timeline::Object const* const target = timeline())
    {
        clearTransitions(target, millisecondsOf(form->slideDuration));
        addTransitions(target, millisecondsOf(form->transitoinDuration));
    }
    QDialog::accept();
}

// One change per clip that drops its transition, then one change of the timeline with the
// still images at the slide duration and no transition durations.
void SlideshowDialog::clearTransitions(Timeline::Object const* target, long long slideDuration)
{
    // The chain collects the new timings of all clips and sends them as one timeline change when
    // it goes out of scope, before addTransitions starts.
    Message::View<Timeline::Object>::SetterChain edit(*this, target);
    for (auto& [clip, timing] : edit->clips)
    {
        if (clip == nullptr)
            continue;
        // Other clips keep their duration; only their transition is dropped, whatever track they
        // are on.
        if (clip->type == Timeline::Clip::VideoClip && clip->unlimitedDuration)
            timing.duration = slideDuration;
        clipChange(clip)->transition = nullptr;
        timing.transitionDuration = 0;
    }
}

// The choice is asked once first only to learn whether there are transitions to add.
void SlideshowDialog::addTransitions(Timeline::Object const* target, long long transitionDuration)
{
    TransitionChoice choice(form->transitions->currentData().toInt(), stockTransitions);
    if (choice.next() == nullptr)
        return;
    // The clips are gathered before the first request, since each request may alter target->clips
    // and upset a loop running over it.
    std::vector<Timeline::Clip const*> videoClips;
    for (auto const& [clip, timing] : target->clips)
    {
        if (timing.track == Timeline::VideoTrack)
            videoClips.push_back(clip);
    }
    Serialize::Cloner cloner;
    for (Timeline::Clip const* clip : videoClips)
    {
        Timeline::TransitionAddRequest request;
        request.target = target;
        request.clip = clip;
        // Every clip gets a clone of its own, so the stock transition stays as it is. A random
        // choice draws anew on each call, and the same transition may come twice in a row.
        request.transition = cloner.clone(choice.next());
        request.duration = transitionDuration;
        publish(request);
    }
}
