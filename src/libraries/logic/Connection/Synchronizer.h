#pragma once

#include "Connection/RawObject.h"
#include "Connection/RawView.h"

#include <map>
#include <set>
#include <typeinfo>
#include <utility>

namespace Connection {

// The one owner of every connection table. Views register their tables with it and edit
// them by requests; it keeps, per target type, the links that views made and brings every
// registered table in line with them for the sources that the table lists. A link that one
// view makes or removes reaches every other view of the target type that lists its source
// before the request returns, and a view that starts listing a source receives its links.
// The links of a source live until no registered table lists it any more.
class Synchronizer : public RawView
{
public:
    // Orders type descriptors by their name strings, compared by address.
    struct TypeInfoComparator
    {
        bool operator()(std::type_info const* left, std::type_info const* right) const;
    };

    // Holds back what every synchronizer would publish to the other views while it lives: the
    // links made meanwhile reach the views that list their sources when the last hold ends,
    // one change per table for all of them in place of one change per link. The views that
    // make the links see their own tables change at once, and links withdrawn are published
    // at once too. GUI thread only.
    class Hold
    {
    public:
        Hold();
        ~Hold();
        Hold(Hold const&) = delete;
        Hold& operator=(Hold const&) = delete;
    };

    Synchronizer();
    ~Synchronizer();

private:
    using Links = RawObject::Links;
    using Pairs = std::set<std::pair<void const*, void const*>>;
    using PendingPairs = std::map<RawObject const*, Pairs>;

    class RequestScope;

    void addRequested(RawObject* table) override;
    void changeRequested(RawObject* table, RawObject* value) override;
    void removeRequested(RawObject* table) override;

    void sourceAdded(void const* source) override;
    void sourceRemoved(void const* source) override;
    void connectionAdded(void const* source, void const* target) override;
    void connectionRemoved(void const* source, void const* target) override;

    // Publishes now unless a hold is open and no link is being withdrawn.
    void publishUnlessHeld();
    void publishChanges();
    void publish(RawObject* table, Pairs const& additions, Pairs const& removals);

    // Gives the sources that `table` lists and `before` did not (null: none) their links.
    void addMasterLinks(RawObject& table, RawObject const* before);
    // Marks the tables of the current target type that list the source and whose links to
    // the target are `present`.
    void mark(void const* source, void const* target, bool present, PendingPairs& pending);
    void forgetSource(void const* source);
    void forgetTable(RawObject* table);
    bool isRegistered(RawObject const* table) const;
    Links& masterOf(RawObject const& table);

    bool m_trackingRemovals = true;
    RawObject* m_current = nullptr;
    std::set<RawObject*> m_dirty;
    std::map<std::type_info const*, Links, TypeInfoComparator> m_master;
    std::map<void const*, std::set<RawObject*>> m_sourceIndex;
    PendingPairs m_pendingAdds;
    PendingPairs m_pendingRemovals;
};

} // namespace Connection
