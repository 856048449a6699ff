#pragma once

#include "Preview/Controller.h"
#include "Preview/View.h"

#include "Composition/CompositionView.h"
#include "Composition/MarkerView.h"
#include "Composition/Object.h"
#include "Composition/Range.h"
#include "Composition/RangeView.h"
#include "Composition/RangeLinks.h"
#include "Connection/Synchronizer.h"
#include "Connection/View.h"
#include "Media/File.h"
#include "Media/Source.h"
#include "Media/Video.h"
#include "Media/VideoTrack.h"
#include "Media/View.h"
#include "Types/String.h"

#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace PreviewTest {

// Owns every media file that is added, as the media controller does, and frees a file when it
// handles its Remove request. The test opens or fails the files by hand.
class FakeMediaOwner : public Media::View<Media::File>
{
public:
    FakeMediaOwner()
        : Message::Details::Agent("FakeMediaOwner")
    {
        owner.adder.subscribe(nullptr);
    }

    ~FakeMediaOwner() override
    {
        std::vector<Media::File*> remaining;
        for (auto const& entry : records)
            remaining.push_back(entry.second);
        records.clear();
        for (Media::File* file : remaining)
            delete file;
    }

    // Opens the file with a composition of the given length; with a picture unless told not.
    void open(Media::File const* file, long long length, bool withPicture = true, bool still = false,
              bool withSound = false)
    {
        auto& made = *compositions.emplace_back(std::make_unique<Opened>());
        made.root.to = length;
        made.composition.range = &made.root;
        if (withPicture)
            made.composition.video = &made.video;
        if (withSound)
            made.composition.audio = &made.audio;
        made.track.isImage = still;
        SetterChain chain(*this, file);
        chain->isOpening = false;
        chain->isOpened = true;
        chain->composition = &made.composition;
        chain->videoTracks = {&made.track};
    }

    void close(Media::File const* file)
    {
        SetterChain chain(*this, file);
        chain->isOpened = false;
        chain->composition = nullptr;
    }

    void fail(Media::File const* file)
    {
        SetterChain chain(*this, file);
        chain->isOpening = false;
        chain->isFailed = true;
    }

    // The files held, by their paths, in no set order: the view keeps its records by address.
    std::vector<std::string> paths() const
    {
        std::vector<std::string> result;
        for (auto const& entry : records)
            result.push_back(entry.first->path != nullptr ? entry.first->path->toStdString() : std::string());
        return result;
    }

    // The video output of the composition that a file opened with.
    static Media::Video const* pictureOf(Media::File const* file)
    {
        return file->composition->video;
    }

    int removals = 0;

protected:
    void addRequested(Media::File* file) override
    {
        if (file->path != nullptr)
        {
            paths_.push_back(std::make_unique<Types::String>(*file->path));
            file->path = paths_.back().get();
        }
        Media::View<Media::File>::addRequested(file);
    }

    void removeRequested(Media::File* file) override
    {
        ++removals;
        Media::View<Media::File>::removeRequested(file);
        delete file;
    }

private:
    struct Opened
    {
        Composition::Range root;
        Composition::Object composition;
        Media::Video video;
        Media::Audio audio;
        Media::File::Track::Video track;
    };
    std::vector<std::unique_ptr<Opened>> compositions;
    std::vector<std::unique_ptr<Types::String>> paths_;
};

// Takes every composition that is added and applies its changes, as the composition controller
// does; it also owns a play-position marker that the test can give a composition.
class FakeCompositionOwner
    : public Composition::CompositionView
    , public Composition::MarkerView
{
public:
    FakeCompositionOwner()
        : Message::Details::Agent("FakeCompositionOwner")
    {
        CompositionView::owner.adder.subscribe(nullptr);
        marker.position = 1234;
        marker.user = true;
        MarkerView::doAdd(&marker, true);
    }

    ~FakeCompositionOwner() override
    {
        CompositionView::records.clear();
        MarkerView::records.clear();
    }

    // The one composition held, or null.
    Composition::Object const* composition() const
    {
        return CompositionView::records.empty() ? nullptr : CompositionView::records.begin()->first;
    }

    void giveMarker(Composition::Object const* target)
    {
        CompositionView::SetterChain chain(*this, target);
        chain->marker = &marker;
        chain->markers.insert(&marker);
    }

    int removedCompositions = 0;
    Composition::Marker marker;

protected:
    void removeRequested(Composition::Object* removed) override
    {
        ++removedCompositions;
        CompositionView::removeRequested(removed);
    }
};

// Holds a record of its kind as the main window does, and records the callbacks it hears.
template <class T>
class Holder : public Preview::View<T>
{
public:
    using Record = Preview::Object<T>;

    explicit Holder(std::deque<std::string> const& paths, long long duration)
        : Message::Details::Agent("Holder")
    {
        for (std::string const& path : paths)
        {
            texts.push_back(std::make_unique<Types::String>(QString::fromStdString(path)));
            auto* const file = new Media::File;
            file->path = texts.back().get();
            record.files.push_back(file);
        }
        record.duration = duration;
    }

    void add()
    {
        typename Message::View<Record>::SetterChain(*this, &record, false);
    }

    void remove()
    {
        this->doRemove(&record);
    }

    void setTarget(T const* target)
    {
        this->previewChange(&record)->target = target;
    }

    Media::File const* file(std::size_t index) const
    {
        return record.files.at(index);
    }

    Record record;
    std::vector<std::string> calls;

protected:
    void targetChanged(Record const*, T const* before) override
    {
        calls.push_back(before == nullptr ? "target(null)" : "target(old)");
    }

    void compositionChanged(Record const*, Composition::Object const* before) override
    {
        calls.push_back(before == nullptr ? "composition(null)" : "composition(old)");
    }

    void previewAdded() override
    {
        calls.push_back("added");
    }

    void previewRemoved() override
    {
        calls.push_back("removed");
    }

private:
    std::vector<std::unique_ptr<Types::String>> texts;
};

// Lists the ranges it is asked about, so that it hears every link other views make for them,
// and records the links that come and go.
template <class B>
class LinkReader : public Connection::View<Composition::Range, B>
{
public:
    LinkReader()
        : Message::Details::Agent("LinkReader")
    {
    }

    std::vector<B const*> linksOf(Composition::Range const* range)
    {
        if (this->table().src2tgt.count(range) == 0)
            this->addSource(range);
        auto const& targets = this->targetsOf(range);
        return {targets.begin(), targets.end()};
    }

    // "+" or "-" for each link that came or went, in order.
    std::vector<std::string> events;

protected:
    void connectionAdded(Composition::Range const*, B const*) override
    {
        events.push_back("+");
    }

    void connectionRemoved(Composition::Range const*, B const*) override
    {
        events.push_back("-");
    }
};

// The ranges of a composition other than its root, in order of their start.
std::vector<Composition::Range const*> pictureRangesOf(Composition::Object const& composition);

} // namespace PreviewTest
