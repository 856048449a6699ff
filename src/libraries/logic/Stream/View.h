#pragma once

#include "Stream/Details/ObjectViewBase.h"

namespace Stream {

// A view of stream records that reports a change field by field, in this order and each only
// when its field differs: source, impl, version, isUsing, isAvailable. A change of preview or
// previewTime alone reports nothing. Each callback with a record calls its counterpart
// without one.
template <class T, class IStreamT>
class View : public ObjectViewBase<Object<T, IStreamT>>
{
public:
    using StreamObject = Object<T, IStreamT>;

protected:
    virtual void sourceChanged(StreamObject const*)
    {
        sourceChanged();
    }

    virtual void implChanged(StreamObject const*)
    {
        implChanged();
    }

    virtual void versionChanged(StreamObject const*)
    {
        versionChanged();
    }

    virtual void isUsing(StreamObject const*, bool now)
    {
        isUsing(now);
    }

    virtual void isAvailable(StreamObject const*, bool now)
    {
        isAvailable(now);
    }

    virtual void sourceChanged()
    {
    }

    virtual void implChanged()
    {
    }

    virtual void versionChanged()
    {
    }

    virtual void isUsing(bool)
    {
    }

    virtual void isAvailable(bool)
    {
    }

    using ObjectViewBase<StreamObject>::changed;

    // Takes the place of the base's forwarding to streamChanged(object, old, now).
    void changed(StreamObject const* object, StreamObject const* old, StreamObject const* now) override
    {
        if (old->source != now->source)
            sourceChanged(object);
        if (old->impl != now->impl)
            implChanged(object);
        if (old->version != now->version)
            versionChanged(object);
        if (old->isUsing != now->isUsing)
            isUsing(object, now->isUsing);
        if (old->isAvailable != now->isAvailable)
            isAvailable(object, now->isAvailable);
    }
};

} // namespace Stream
