#pragma once

#include "Composition/Object.h"
#include "Composition/View.h"

#include "Composition/RangeLinks.h"
#include "Connection/View.h"
#include "Media/Audio.h"
#include "Media/EmptyStream.h"
#include "Media/Source.h"
#include "Media/Video.h"
#include "Stream/View.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace StreamTest {

using VideoRecord = Stream::Object<Media::Video, Zanvel::Proc::IStreamVideo>;
using AudioRecord = Stream::Object<Media::Audio, Zanvel::Proc::IStreamAudio>;

// Runs the event loop until `done` holds; gives up after a generous bound so that a broken
// hand-shake fails the test instead of hanging it. Returns whether `done` held.
bool pumpUntil(std::function<bool()> const& done, int limitMs = 10000);

// Lets every timer that is due now, and the work it schedules, run: several scheduler
// windows, so that anything pending has happened when it returns.
void settle();

// The provider of decoded track streams: it takes the stream requests for the tracks it
// serves and answers them with black video or silence, at once or when told to.
template <class T, class IStreamT>
class TrackProvider : public Stream::View<T, IStreamT>
{
public:
    using Record = Stream::Object<T, IStreamT>;

    TrackProvider()
        : Message::Details::Agent("TrackProvider")
    {
        this->owner.adder.subscribe(nullptr);
    }

    void serve(T const* track)
    {
        tracks.insert(track);
    }

    // Answers every record that waits for its stream, or only those of the priority.
    void answerWaiting(std::optional<typename Record::Priority> priority = std::nullopt)
    {
        std::vector<Record const*> waiting;
        for (auto const& [record, owned] : this->records)
        {
            if (owned != nullptr && record->impl == nullptr && (!priority || record->priority == *priority))
                waiting.push_back(record);
        }
        for (Record const* record : waiting)
        {
            typename Message::View<Record>::SetterChain chain(*this, record);
            fill(*chain);
        }
    }

    int requestsFor(T const* track) const
    {
        auto const entry = requests.find(track);
        return entry == requests.end() ? 0 : entry->second;
    }

    // The stream last given for a request of the track; null before any answer.
    boost::intrusive_ptr<IStreamT> answerFor(T const* track) const
    {
        boost::intrusive_ptr<IStreamT> answer;
        for (auto const& [record, owned] : this->records)
        {
            if (record->source == track && record->impl != nullptr)
                answer = record->impl;
        }
        return answer;
    }

    bool answerAtOnce = true;
    // With answerAtOnce, whether the answer is written after the request was taken, as the media
    // controller gives a stream it has at hand: the requester hears no change then.
    bool answerSilently = false;
    // Whether the answers carry a preview stream too.
    bool withPreviews = false;
    std::map<T const*, int> requests;
    // The sizes that the requests asked their still pictures to cover.
    std::set<std::pair<unsigned, unsigned>> covers;
    // The priority of each request, in the order they came.
    std::vector<typename Record::Priority> priorities;
    // The requests that wanted no preview.
    int withoutPreview = 0;
    int removals = 0;

protected:
    void addRequested(Record* record) override
    {
        if (tracks.count(record->source) == 0)
            return;
        ++requests[record->source];
        covers.insert({record->coverWidth, record->coverHeight});
        priorities.push_back(record->priority);
        withoutPreview += record->wantsPreview ? 0 : 1;
        if (answerAtOnce && !answerSilently)
            fill(*record);
        Stream::View<T, IStreamT>::addRequested(record);
        if (answerAtOnce && answerSilently)
            fill(*record);
    }

    void removeRequested(Record* record) override
    {
        ++removals;
        Stream::View<T, IStreamT>::removeRequested(record);
    }

private:
    static long long constexpr trackLengthUs = 600000000;
    static long long constexpr previewLengthUs = 1000000;

    void fill(Record& record) const
    {
        record.impl = EmptyStream::create(record.source, trackLengthUs);
        if (withPreviews)
            record.preview = EmptyStream::create(record.source, previewLengthUs);
        record.isAvailable = true;
    }

    std::set<T const*> tracks;
};

// A consumer of a composition output: it requests the stream, remembers every change it was
// told of and removes its request when it ends.
template <class T, class IStreamT>
class Consumer : public Stream::View<T, IStreamT>
{
public:
    using Record = Stream::Object<T, IStreamT>;

    struct Seen
    {
        bool isAvailable;
        long long version;
        bool hasStream;
    };

    explicit Consumer(T const* output)
        : Message::Details::Agent("Consumer")
        , record(new Record)
    {
        record->source = output;
        this->doAdd(record.get(), false);
    }

    ~Consumer() override
    {
        remove();
    }

    void remove()
    {
        if (this->streamIsObserved(record.get()))
            this->doRemove(record.get());
    }

    void use(bool using_)
    {
        typename Message::View<Record>::SetterChain chain(*this, record.get());
        chain->isUsing = using_;
    }

    void play(bool playing)
    {
        typename Message::View<Record>::SetterChain chain(*this, record.get());
        chain->isPlaying = playing;
    }

    // Asks for a change from a copy of the record taken earlier.
    void requestFrom(Record const& staleCopy)
    {
        Record value(staleCopy);
        this->doChange(record.get(), &value);
    }

    bool isAvailable() const
    {
        return record->isAvailable;
    }

    std::unique_ptr<Record> record;
    std::vector<Seen> seen;

protected:
    void streamChanged(Record const* changed, Record const*) override
    {
        seen.push_back({changed->isAvailable, changed->version, changed->impl != nullptr});
    }
};

using VideoConsumer = Consumer<Media::Video, Zanvel::Proc::IStreamVideo>;
using AudioConsumer = Consumer<Media::Audio, Zanvel::Proc::IStreamAudio>;

// Builds a composition as its creators do: it owns the ranges and the output formats, adds
// the composition for the controller to take (or owns it itself when no controller runs),
// lists every record in it and connects clip sources to the ranges.
class CompositionBuilder
    : public Composition::View
    , public Connection::View<Composition::Range, Media::Source<Media::Video>>
    , public Connection::View<Composition::Range, Media::Source<Media::Audio>>
{
public:
    using VideoLinks = Connection::View<Composition::Range, Media::Source<Media::Video>>;
    using AudioLinks = Connection::View<Composition::Range, Media::Source<Media::Audio>>;

    // `lengthMs` is the root range's length.
    CompositionBuilder(long long lengthMs, bool ownComposition);
    ~CompositionBuilder() override;

    Composition::Object const* composition() const
    {
        return created;
    }

    Composition::Range const* addRange(long long from, long long to, int level, int zValue = 0);
    void move(Composition::Range const* range, long long from, long long to);
    void removeRange(Composition::Range const* range);
    // Drops the range from the composition and frees it at once, as a clip engine does.
    void freeRange(Composition::Range const* range);
    void addVideoOutput(Media::Video* output);
    void removeVideoOutput(Media::Video const* output);
    void changeVideoFormat(Media::Video const* output, int width);
    void addAudioOutput(Media::Audio* output);

    template <class Source>
    void connect(Composition::Range const* range, Source const* source);
    template <class Source>
    void disconnect(Composition::Range const* range, Source const* source);
    // Both in one commit.
    void replaceSource(Composition::Range const* range, Media::Source<Media::Video> const* old,
                       Media::Source<Media::Video> const* replacement);

    // Edits the composition through a change (a request to its owner, or applied at once).
    void edit(std::function<void(Composition::Object&)> const& change);

    Media::Video video;
    Media::Audio audio;
    Composition::Range root;

private:
    Composition::Object* created = nullptr;
    std::vector<std::unique_ptr<Composition::Range>> ranges;
};

template <class Source>
void CompositionBuilder::connect(Composition::Range const* range, Source const* source)
{
    Connection::View<Composition::Range, Source>::addConnection(range, source);
}

template <class Source>
void CompositionBuilder::disconnect(Composition::Range const* range, Source const* source)
{
    Connection::View<Composition::Range, Source>::removeConnection(range, source);
}

// A clip source playing `lengthMs` of a track from its start.
template <class T>
Media::Source<T> clipOf(T const* track, long long lengthMs)
{
    Media::Source<T> source;
    source.source = track;
    source.to = lengthMs;
    return source;
}

} // namespace StreamTest
