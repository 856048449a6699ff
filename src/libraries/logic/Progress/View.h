#pragma once

#include "Progress/Details/ObjectViewBase.h"

namespace Progress {

// A view of progress records that tells when the user cancelled one: `canceled` fires when a
// watched record's isCanceled turns on, and when the view starts to watch a record that is
// already cancelled.
class View : protected Details::ObjectViewBase
{
protected:
    virtual void canceled(Progress::Object const* object);

    using Details::ObjectViewBase::progressChanged;

    void progressChanged(Progress::Object const* object, Progress::Object const* old,
                         Progress::Object const* now) override;
};

} // namespace Progress
