#pragma once

#include "Connection/RawObject.h"
#include "Message/Instantiation.h"
#include "Message/View.h"

namespace Connection {

// A view of connection tables that reports every notification about a table as the list of
// its differences: sources, targets and connections that came and went.
class RawView : public Message::View<RawObject>
{
protected:
    RawView();

    using Message::View<RawObject>::added;
    using Message::View<RawObject>::removed;
    using Message::View<RawObject>::changed;

    void added(RawObject const* table) override;
    void removed(RawObject const* table) override;
    void changed(RawObject const* table, RawObject const* old) override;

    // Compares two tables (null for an empty one) and calls one callback per difference:
    // all sources added, then targets added, connections added, connections removed, sources
    // removed and targets removed, each group in ascending address order.
    virtual void process(RawObject const* current, RawObject const* old);

    virtual void sourceAdded(void const* source);
    virtual void sourceRemoved(void const* source);
    virtual void targetAdded(void const* target);
    virtual void targetRemoved(void const* target);
    virtual void connectionAdded(void const* source, void const* target);
    virtual void connectionRemoved(void const* source, void const* target);
};

} // namespace Connection

MESSAGE_EXTERN_RECORD_TEMPLATES(Connection::RawObject)
