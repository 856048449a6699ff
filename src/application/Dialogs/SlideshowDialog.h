#pragma once

#include "EditorCollection/GetStockCollectionNotification.h"
#include "EditorCollection/GetStockCollectionRequest.h"
#include "Timeline/View.h"
#include "Transition/Object.h"

#include "Message/Publisher.h"
#include "Message/Subscriber.h"

#include <QDialog>

#include <deque>

class Ui_SlideshowDialog;

// Turns the whole project timeline into a slideshow in one step: every still image gets one
// slide duration, every transition goes, and unless the user picks none each clip of the video
// track gets a transition: one chosen stock transition, or a random one per clip, all with one
// duration. It edits the timeline only through requests to its owner.
class SlideshowDialog
    : public QDialog
    , private Timeline::View
    , private Message::Subscriber<EditorCollection::GetStockCollectionNotification<Transition::Object>>
    , private Message::Publisher<EditorCollection::GetStockCollectionRequest<Transition::Object>>
{
    Q_OBJECT

public:
    explicit SlideshowDialog(QWidget* parent);
    ~SlideshowDialog() override;

    void setTimeline(Timeline::Object const* timeline);

public slots:
    void accept() override;
    void updateTransitionDurationAvailability(int index);
    void updateSlideDurationAvailability();

protected:
    void showEvent(QShowEvent* event) override;

private:
    using Timeline::View::publish;
    using Message::Publisher<EditorCollection::GetStockCollectionRequest<Transition::Object>>::publish;

    void notify(EditorCollection::GetStockCollectionNotification<Transition::Object> const& answer) override;

    // Random, none, and the stock transitions by name; without an answer of the collection the
    // first two alone.
    void showStockTransitions();
    Timeline::Object const* timeline() const;
    void clearTransitions(Timeline::Object const* target, long long slideDuration);
    void addTransitions(Timeline::Object const* target, long long transitionDuration);

    Ui_SlideshowDialog* form;
    // The stock transitions of the last answer; the combo box refers to them by index.
    std::deque<Transition::Object const*> stockTransitions;
};
