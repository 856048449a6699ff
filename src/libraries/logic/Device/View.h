#pragma once

#include "Device/Details/OutputViewBase.h"

namespace Device {

// A view of output records that reports a change field by field. Each callback with a record
// calls its twin without one.
template <class R>
class View;

// Reports, in this order and each at most once: playback, padding, geometry, full screen.
template <>
class View<Output<Media::Video>> : public OutputViewBase<Media::Video>
{
public:
    using Record = Output<Media::Video>;

protected:
    virtual void playbackChanged(Record const*)
    {
        playbackChanged();
    }

    virtual void paddingChanged(Record const*)
    {
        paddingChanged();
    }

    virtual void geometryChanged(Record const*)
    {
        geometryChanged();
    }

    virtual void fullScreenChanged(Record const*)
    {
        fullScreenChanged();
    }

    virtual void playbackChanged()
    {
    }

    virtual void paddingChanged()
    {
    }

    virtual void geometryChanged()
    {
    }

    virtual void fullScreenChanged()
    {
    }

    using OutputViewBase<Media::Video>::outputChanged;

    // Takes the place of the base's empty outputChanged(record, old, now).
    void outputChanged(Record const* record, Record const* old, Record const* now) override
    {
        if (old->playback != now->playback)
            playbackChanged(record);
        if (old->paddingColor != now->paddingColor)
            paddingChanged(record);
        if (old->width != now->width || old->height != now->height)
            geometryChanged(record);
        if (old->fullScreen != now->fullScreen)
            fullScreenChanged(record);
    }
};

// Reports playback, then volume (any difference of the doubles, NaN included).
template <>
class View<Output<Media::Audio>> : public OutputViewBase<Media::Audio>
{
public:
    using Record = Output<Media::Audio>;

protected:
    virtual void playbackChanged(Record const*)
    {
        playbackChanged();
    }

    virtual void volumeChanged(Record const*)
    {
        volumeChanged();
    }

    virtual void playbackChanged()
    {
    }

    virtual void volumeChanged()
    {
    }

    using OutputViewBase<Media::Audio>::outputChanged;

    void outputChanged(Record const* record, Record const* old, Record const* now) override
    {
        if (old->playback != now->playback)
            playbackChanged(record);
        if (old->volume != now->volume)
            volumeChanged(record);
    }
};

using VideoOutputView = View<Output<Media::Video>>;
using AudioOutputView = View<Output<Media::Audio>>;

} // namespace Device
