#pragma once

#include "Media/Details/AudioViewBase.h"
#include "Media/Details/FileViewBase.h"
#include "Media/Details/VideoViewBase.h"

namespace Media {

// The typed view of one kind of media record. The formats need nothing beyond their view
// bases: a view that cares about one field compares old and new values in its
// videoChanged or audioChanged callback. The file view tells when a file opens, closes or
// fails.
template <class T>
class View;

template <>
class View<Video> : public Details::VideoViewBase
{
};

template <>
class View<Audio> : public Details::AudioViewBase
{
};

// Arrival and leaving count as changes from and to a default record, so a file that is
// already opened (or failed) when the view first sees it reports fileOpened (or fileFailed),
// and an opened file that leaves reports fileClosed.
template <>
class View<File> : public Details::FileViewBase
{
protected:
    virtual void fileOpened(File const* file);
    virtual void fileClosed(File const* file);
    virtual void fileFailed(File const* file);
    virtual void fileOpened();
    virtual void fileClosed();
    virtual void fileFailed();

    using Details::FileViewBase::fileChanged;

    // Only the isOpened and isFailed transitions are compared.
    void fileChanged(File const* file, File const* old, File const* now) override;
};

} // namespace Media
