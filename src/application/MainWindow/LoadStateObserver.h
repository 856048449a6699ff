#pragma once

#include "TimelineProvider.h"

#include "State/LoadStateView.h"
#include "Util/Scheduler.h"

// Takes part in every project load: once a load has started it asks, from the event loop, what
// to do about each missing media file, then lets the load finish; it reports failed and
// obsolete projects and, when the load is over, missing stabilized copies.
class MainWindow::TimelineProvider::LoadStateObserver
    : public QObject
    , public State::LoadStateView<Timeline::Object>
{
    Q_OBJECT

public:
    using Record = State::LoadState<Timeline::Object>;

    explicit LoadStateObserver(TimelineProvider* provider);
    ~LoadStateObserver() override;

    // Abandons every load in progress (the user answered Abort to a missing file).
    void abort();

protected:
    using State::LoadStateView<Timeline::Object>::loadStateChanged;
    using State::LoadStateView<Timeline::Object>::loadStateRemoved;
    void loadStateChanged(Record const* record, Record const* old, Record const* now) override;
    void loadStateRemoved(Record const* record) override;

private:
    void resolve();
    void resolveMissing(Record const* record);
    bool isGone(Record const* record) const;

    TimelineProvider* provider;
    Zanvel::Util::Scheduler<LoadStateObserver> scheduler;
};
