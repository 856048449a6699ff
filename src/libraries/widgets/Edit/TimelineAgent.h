#pragma once

#include "Edit/ClipSet.h"

#include "State/View.h"
#include "Timeline/View.h"

#include <QObject>

#include <string>

// Follows one timeline document for an editor: it reports when the clip selection changes and
// when the document or any of its clips changes (but not for a clip's new picture in the
// timeline), and makes the editor's edits of the document and its clips. At most one document
// is observed at a time.
class TimelineAgent
    : public QObject
    , protected Timeline::View
    , protected Message::Publisher<State::Transaction<Timeline::Object>>
{
    Q_OBJECT

public:
    using ClipChain = Timeline::ClipView::SetterChain;
    using TimelineChain = Message::View<Timeline::Object>::SetterChain;

    // Gathers the edits of its lifetime into one undo step of the document the agent observes
    // when it begins; nothing when it observes none.
    class Transaction
    {
    public:
        explicit Transaction(TimelineAgent& agent);
        ~Transaction();
        Transaction(Transaction const&) = delete;
        Transaction& operator=(Transaction const&) = delete;

    private:
        TimelineAgent& agent;
        Timeline::Object const* document;
    };

    explicit TimelineAgent(std::string const& name);
    ~TimelineAgent() override;

    // Observes the document in place of the former one; null observes none.
    void setTimeline(Timeline::Object const* timeline);
    // The observed document, null when none.
    Timeline::Object const* timeline() const;
    // Whether the observed document holds the clip; false without a document.
    bool holds(Timeline::Clip const* clip) const;

    // The clips the selection holds now.
    ClipSet const& selectedClips() const;

    // A scoped edit of one clip of the document (see Timeline::ClipView::clipChange).
    ClipChain clipChange(Timeline::Clip const* clip);
    // A scoped edit of the observed document; it commits nothing without one.
    TimelineChain timelineChange();

signals:
    void selectionUpdated();
    void dataUpdated();

protected:
    using Selection::View<Timeline::Clip>::changed;
    void changed(Selection::Object<Timeline::Clip> const* current,
                 Selection::Change<Timeline::Clip> const& change) override;
    using Timeline::ClipView::clipChanged;
    void clipChanged(Timeline::Clip const* clip, Timeline::Clip const* old) override;
    using Timeline::View::timelineChanged;
    void timelineChanged(Timeline::Object const* timeline) override;

private:
    void sendTransaction(Timeline::Object const* document, std::uint32_t action);
};
