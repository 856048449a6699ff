#pragma once

#include "Preview/Controller.h"

#include "Preview/Details/PrivateComposition.h"

#include "Composition/RangeLinks.h"
#include "Connection/View.h"
#include "Media/Source.h"
#include "Media/View.h"

#include <QMap>

namespace Preview {

// The engine of one preview record of transitions, titles or effects: a private composition
// (800 x 450 at 30000/1001, stereo 44100 Hz) on which the record's sample pictures lie one after
// another on one level, each 40 ms later than the one before and ending 40 ms earlier than the
// next, over the record's length. The record gets the composition only together with a target
// and once every picture is in; a transition or title is then attached to the range of the
// first picture, an effect to the pictures' sources. A sample file that fails, opens a second
// time or has no picture keeps the preview from ever becoming ready. GUI thread only.
template <class T>
class SampleEngine
    : public Media::View<Media::File>
    , public Connection::View<Composition::Range, Media::Source<Media::Video>>
    , public Connection::View<Composition::Range, T>
    , public Details::PrivateComposition
    , public View<T>
{
public:
    using Record = Object<T>;

    explicit SampleEngine(Controller<T>& creator);
    ~SampleEngine() override;

    SampleEngine(SampleEngine const&) = delete;
    SampleEngine& operator=(SampleEngine const&) = delete;

    // Builds the composition, asks for the sample files and takes the record over.
    void init(Record* served);

    // Whether every sample file has opened with its picture in the composition.
    bool isCompositionValid() const;

protected:
    void fileOpened(Media::File const* file) override;
    void fileFailed(Media::File const* file) override;
    void addRequested(Record* served) override;
    void changeRequested(Record* current, Record* proposed) override;
    void removeRequested(Record* served) override;

private:
    using SourceLinks = Connection::View<Composition::Range, Media::Source<Media::Video>>;
    using TargetLinks = Connection::View<Composition::Range, T>;

    void addPicture(Media::File const* file);
    // Shows the target: on the first range, or (effects) in every picture's source.
    void attachTarget(T const* target);
    void reportFailure(Media::File const* file);
    void disconnectAll();

    Controller<T>& controller;
    Record* record = nullptr;
    Composition::Range const* firstRange = nullptr;
    QMap<Media::File const*, Media::Source<Media::Video>*> videoSources;
    // The range each opened sample file plays on.
    QMap<Media::File const*, Composition::Range const*> pictureRanges;
    // A sample file failed, opened twice or came without a picture.
    bool brokenFile = false;
};

} // namespace Preview

namespace Preview {

// An effect has no range of its own: it goes into every picture's source.
template <>
void SampleEngine<Effect::Object>::attachTarget(Effect::Object const* target);

} // namespace Preview

extern template class Preview::SampleEngine<Transition::Object>;
extern template class Preview::SampleEngine<Overlay::Preset>;
extern template class Preview::SampleEngine<Effect::Object>;
