#pragma once

#include "Timeline/Clip.h"

#include "Message/Instantiation.h"
#include "Message/ViewBase.h"

namespace Timeline {
namespace Details {

// The clip view base: the view's callbacks renamed clipAdded, clipRemoved, clipChanged, and a
// scoped edit of one clip.
class ClipViewBase : public ::Message::View<Timeline::Clip>
{
    MESSAGE_VIEW_BASE_MEMBERS(clip, Timeline::Clip)

    // Edits a copy of the clip and commits it when the chain ends: a view that owns the clip
    // takes the copy at once, any other asks the clip's owner. A null clip stands for the
    // clip of lowest identity the view holds; a view that holds none gets a chain that
    // commits nothing.
    SetterChain clipChange(Timeline::Clip const* clip)
    {
        if (clip == nullptr && !records.empty())
            clip = records.begin()->first;
        return SetterChain(*this, clip);
    }
};

} // namespace Details

// The name classes give the base where they derive from it.
using ClipView = Details::ClipViewBase;

} // namespace Timeline

MESSAGE_EXTERN_RECORD_TEMPLATES(Timeline::Clip)
