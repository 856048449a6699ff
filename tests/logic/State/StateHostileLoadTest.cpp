#include "StateTestSupport.h"

#include "Project/Bundle.h"

#include "BeatDetection/Object.h"
#include "Composition/Marker.h"
#include "Composition/Object.h"
#include "Composition/Range.h"
#include "Effect/Object.h"
#include "Title/Preset.h"
#include "Transition/Object.h"
#include "Types/String.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace StateTest;
using Timeline::Clip;

// Every part that the document's clips own, whatever its kind, as whole objects.
std::vector<void const*> partsOf(Document const* document)
{
    std::vector<void const*> parts;
    for (auto const& entry : document->clips)
    {
        Clip const& clip = *entry.first;
        std::vector<Serialize::ISerializable const*> owned{clip.transition, clip.overlay, clip.rhythm};
        owned.insert(owned.end(), clip.effects.begin(), clip.effects.end());
        for (Serialize::ISerializable const* part : owned)
        {
            if (part != nullptr)
                parts.push_back(dynamic_cast<void const*>(part));
        }
    }
    return parts;
}

// A project written from objects on the stack, so that it can refer to one object from
// wherever a hostile file could.
struct HostileProject
{
    HostileProject()
    {
        for (Clip* clip : {&first, &second})
        {
            clip->type = Clip::VideoClip;
            clip->sourceDuration = 5000;
        }
        firstFile.length = 5000;
        secondFile.length = 5000;
        first.file = &firstFile;
        second.file = &secondFile;
        place(first, Timeline::VideoTrack, 0);
        place(second, Timeline::VideoTrack, 5000);
    }

    void place(Clip& clip, int track, long long start)
    {
        Timeline::ClipTiming timing;
        timing.track = track;
        timing.timestamp = start;
        timing.duration = 5000;
        timing.sourceDuration = 5000;
        document.clips[&clip] = timing;
    }

    // Both clips play existing files with the tracks they were written with.
    void playFiles(QString const& firstPath, QString const& secondPath)
    {
        firstText = Types::String(firstPath);
        secondText = Types::String(secondPath);
        firstFile.path = &firstText;
        secondFile.path = &secondText;
        first.pathOriginal = &firstText;
        second.pathOriginal = &secondText;
        firstFile.videoTracks = {&firstTrack};
        secondFile.videoTracks = {&secondTrack};
    }

    Types::String firstText;
    Types::String secondText;
    Types::String stabilizedText;
    Media::File::Track::Video firstTrack;
    Media::File::Track::Video secondTrack;
    Composition::Range range;
    Composition::Marker marker;
    Composition::Object composition;
    Media::File firstFile;
    Media::File secondFile;
    Clip first;
    Clip second;
    Document document;
};

class StateHostileLoads : public DocumentState
{
protected:
    LoadObserver observer;
};

// Clips of a project file may name one transition, effect, title preset or rhythm together.
// Loaded into a document that already has clips, each clip gets parts of its own, so that
// starting a new project deletes every part once.
TEST_F(StateHostileLoads, LoadedClipsGetPartsOfTheirOwn)
{
    Transition::Object transition;
    Effect::Object effect;
    BeatDetection::Object rhythm;
    Overlay::Preset preset;
    HostileProject project;
    Clip firstTitle;
    Clip secondTitle;
    for (Clip* clip : {&project.first, &project.second})
    {
        clip->file = nullptr;
        clip->transition = &transition;
        clip->effects = {&effect, &effect};
        clip->rhythm = &rhythm;
    }
    for (Clip* clip : {&firstTitle, &secondTitle})
    {
        clip->type = Clip::TitleClip;
        clip->unlimitedDuration = true;
        clip->overlay = &preset;
    }
    project.place(firstTitle, Timeline::TitleTrack, 0);
    project.place(secondTitle, Timeline::TitleTrack, 6000);
    project.document.links[&secondTitle] = Timeline::Link(&project.second, 1000);
    QString const bundle = settings.path("shared.pelproj");
    ASSERT_TRUE(State::WriteBundle(bundle, &project.document));

    Document const* const document = documentWith({1000, 2000});
    StateWatcher watcher;
    watcher.follow(document);
    watcher.load(document, bundle);
    ASSERT_NE(observer.current(), nullptr);
    ASSERT_FALSE(observer.current()->isFailed);
    observer.finish();
    pumpAWhile();
    ASSERT_EQ(document->clips.size(), 4u);

    // Two transitions, four effects, two rhythms and two title presets, each a clip's own.
    std::vector<void const*> const parts = partsOf(document);
    EXPECT_EQ(parts.size(), 10u);
    EXPECT_EQ(std::set<void const*>(parts.begin(), parts.end()).size(), parts.size());

    watcher.saveLoad(document, SaveLoad::Prepare);
    watcher.saveLoad(document, SaveLoad::Ready);
    pumpAWhile();
    EXPECT_TRUE(document->clips.empty());
}

// Links of a project file may name their own slave as master; with no video clip to follow
// instead, such a link reached the undo records as it was. The load drops it.
TEST_F(StateHostileLoads, LinksOfAClipToItselfAreDropped)
{
    Document written;
    Clip overlay;
    Clip voice;
    Clip title;
    overlay.type = Clip::VideoClip;
    voice.type = Clip::AudioClip;
    title.type = Clip::TitleClip;
    int const tracks[] = {Timeline::OverlayTrack, Timeline::LinkedAudioTrack, Timeline::TitleTrack};
    Clip* const clips[] = {&overlay, &voice, &title};
    for (int i = 0; i < 3; ++i)
    {
        Timeline::ClipTiming timing;
        timing.track = tracks[i];
        timing.timestamp = 1000 * i;
        timing.duration = 3000;
        written.clips[clips[i]] = timing;
        written.links[clips[i]] = Timeline::Link(clips[i], 0);
    }
    QString const bundle = settings.path("self.pelproj");
    ASSERT_TRUE(State::WriteBundle(bundle, &written));

    Document const* const document = documentWith({1000, 2000});
    StateWatcher watcher;
    watcher.follow(document);
    watcher.load(document, bundle);
    observer.finish();
    pumpAWhile();
    EXPECT_EQ(document->clips.size(), 3u);
    EXPECT_TRUE(document->links.empty());
    watcher.saveLoad(document, SaveLoad::Prepare);
    watcher.saveLoad(document, SaveLoad::Ready);
    pumpAWhile();
    EXPECT_TRUE(document->clips.empty());
}

// Media file records whose tracks or compositions are reached from more than one place can not
// be deleted by their owners one by one: such a project fails to load, and everything it read
// is deleted once, whether the load ends finished or aborted, and also when the first reading
// already resets a file (a stabilized clip whose copy is gone).
TEST_F(StateHostileLoads, MediaFilesThatSharePartsFailTheLoad)
{
    QString const firstPath = media("first.mov");
    QString const secondPath = media("second.mov");
    QString const bundle = settings.path("hostile.pelproj");
    struct Case
    {
        char const* name;
        std::function<void(HostileProject&)> make;
    };
    Case const cases[] = {
        {"a file lists its track twice",
         [](HostileProject& project) { project.firstFile.videoTracks = {&project.firstTrack, &project.firstTrack}; }},
        {"a stabilized clip whose copy is gone plays a file that lists its track twice",
         [this](HostileProject& project) {
             project.stabilizedText = Types::String(settings.path("gone/steady.mov"));
             project.firstFile.path = &project.stabilizedText;
             project.first.pathStabilized = &project.stabilizedText;
             project.firstFile.videoTracks = {&project.firstTrack, &project.firstTrack};
         }},
        {"two files share a track",
         [](HostileProject& project) { project.secondFile.videoTracks = {&project.firstTrack}; }},
        {"two files share a composition",
         [](HostileProject& project) {
             project.composition.ranges = {&project.range};
             project.composition.markers = {&project.marker};
             project.firstFile.composition = &project.composition;
             project.secondFile.composition = &project.composition;
         }},
        {"a composition lists the track of another file",
         [](HostileProject& project) {
             project.composition.videos = {&project.secondTrack};
             project.firstFile.composition = &project.composition;
         }},
        {"a composition lists the project itself",
         [](HostileProject& project) {
             project.composition.videos = {&project.document};
             project.firstFile.composition = &project.composition;
         }},
    };
    Document const* const document = documentWith({1000, 2000});
    std::vector<Clip const*> const clips = videoTrack(document);
    StateWatcher watcher;
    watcher.follow(document);
    for (Case const& row : cases)
    {
        for (bool const aborted : {false, true})
        {
            SCOPED_TRACE(std::string(row.name) + (aborted ? ", aborted" : ", finished"));
            {
                HostileProject project;
                project.playFiles(firstPath, secondPath);
                row.make(project);
                ASSERT_TRUE(State::WriteBundle(bundle, &project.document));
            }
            observer.published.clear();
            watcher.load(document, bundle);
            ASSERT_FALSE(observer.published.empty());
            EXPECT_TRUE(observer.published.front().isFailed);
            if (aborted)
                observer.abort();
            else
                observer.finish();
            pumpAWhile();
            EXPECT_EQ(observer.current(), nullptr);
            EXPECT_EQ(videoTrack(document), clips);
        }
    }
}

} // namespace
