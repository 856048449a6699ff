/*
 * Builds a bundle around the stored project text of each older format version, loads it and
 * compares a plain-text description of the timeline with one expected text shared by all versions.
 * The describe functions turn records into that text, so a difference shows up as a readable line
 * rather than as a pointer. LoadedTimeline runs the load in its constructor and frees the records
 * in its destructor. Each loaded project is then saved and reopened to show that nothing visible
 * is lost. A last test damages one stored text in several ways and expects each load to throw.
 */
#include "Effect/AutoEnhance.h"
#include "Effect/ChromaKey.h"
#include "Effect/Transpose.h"
#include "Media/File.h"
#include "Project/Bundle.h"
#include "Project/DeserializeHolder.h"
#include "Timeline/Clip.h"
#include "Timeline/Object.h"
#include "Title/Preset.h"
#include "Transition/DirectCrossFade.h"
#include "Transition/Ripple.h"
#include "Types/String.h"
#include "serialize/IDeserializer.h"
#include "serialize/ObjectStorage.h"

#include "ZipFiles.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <tuple>

namespace {

std::string textOf(Types::String const* text)
{
    return text ? text->toStdString() : "none";
}

// Prints the archive name and tag of a transition, and adds fields only for the two kinds it tests
// for; another kind shows just name and tag.
std::string describeTransition(Transition::Object const* transition)
{
    if (!transition)
        return "none";
    std::ostringstream out;
    out << transition->GetNameInArchive() << " \"" << transition->tag << "\"";
    if (auto const* fade = dynamic_cast<Transition::DirectCrossFade const*>(transition))
        out << " direction " << fade->direction << " smooth part " << fade->smoothPart;
    if (auto const* ripple = dynamic_cast<Transition::Ripple const*>(transition))
        out << " amplitude " << ripple->amplitude << " period " << ripple->period;
    return out.str();
}

// Unlike the transition, the effect must not be null: it is dereferenced at once. An example of
// the result is "Effect::Transpose 35/35 angle 90".
std::string describeEffect(Effect::Object const* effect)
{
    std::ostringstream out;
    out << effect->GetNameInArchive() << " " << effect->id << "/" << effect->uniqueId;
    if (auto const* transpose = dynamic_cast<Effect::Transpose const*>(effect))
        out << " angle " << transpose->angle;
    if (auto const* key = dynamic_cast<Effect::ChromaKey const*>(effect))
        out << " tolerance " << key->hueTolerance;
    if (auto const* enhance = dynamic_cast<Effect::AutoEnhance const*>(effect))
        out << " magic " << enhance->magicEnhance;
    return out.str();
}

// A null preset gives "none", while a preset without items gives an empty text, so the two stay
// distinguishable.
std::string describeOutlines(Overlay::Preset const* preset)
{
    if (!preset)
        return "none";
    std::ostringstream out;
    for (Overlay::Item const& item : preset->items)
        out << "width " << item.outline.width << (item.outline.enabled ? " on" : " off") << ";";
    return out.str();
}

// What the user sees of the timeline, clip by clip in the order of tracks and starts.
std::string describeTimeline(::Timeline::Object const* timeline)
{
    if (!timeline)
        return "no timeline";
    // Keyed by track, then start, so the text does not depend on the order in which the timeline
    // holds its clips: track 16 at 5000 comes before track 80 at 0. Two clips with the same track
    // and start would leave only the later one in the text.
    std::map<std::tuple<int, long long>, std::string> clips;
    for (auto const& [clip, timing] : timeline->clips) {
        std::ostringstream out;
        out << "track " << timing.track << " at " << timing.timestamp << " for " << timing.duration << ": type "
            << clip->type << ", file " << (clip->file ? textOf(clip->file->path) : "none") << ", original "
            << textOf(clip->pathOriginal) << ", transition " << describeTransition(clip->transition)
            << ", outlines " << describeOutlines(clip->overlay) << ", effects";
        for (Effect::Object const* effect : clip->effects)
            out << " [" << describeEffect(effect) << "]";
        clips[{timing.track, timing.timestamp}] = out.str();
    }
    std::string text;
    for (auto const& entry : clips)
        text += entry.second + "\n";
    return text;
}

// The records a read created; they point to each other and none owns another.
void deleteTimeline(::Timeline::Object const* timeline)
{
    if (!timeline)
        return;
    // Several clips may point to the same record, so the pointers go through a set of the common
    // base type and each record is deleted once.
    std::set<Serialize::ISerializable const*> records;
    for (auto const& entry : timeline->clips) {
        ::Timeline::Clip const* clip = entry.first;
        records.insert({clip->file, clip->transition, clip->overlay});
        records.insert(clip->effects.begin(), clip->effects.end());
        records.insert(clip);
    }
    // Clips without a file, transition or overlay have put a null into the set.
    records.erase(nullptr);
    for (Serialize::ISerializable const* record : records)
        delete record;
    delete timeline;
}

// Loads a project and owns what the load created. An exception from the load leaves the
// constructor, which the test of damaged projects relies on.
struct LoadedTimeline
{
    explicit LoadedTimeline(QString const& path)
    {
        // The holder lives only for this constructor, while the storage is a member and outlasts
        // the records freed in the destructor.
        State::DeserializeHolder holder(path, storage);
        Serialize::ISerializable* root = nullptr;
        static_cast<Serialize::IDeserializer&>(holder) & root;
        // A root of another type is deleted here and leaves a null timeline, which
        // describeTimeline reports as "no timeline".
        timeline = dynamic_cast<::Timeline::Object*>(root);
        if (!timeline)
            delete root;
    }
    ~LoadedTimeline() { deleteTimeline(timeline); }

    Serialize::ObjectStorage storage;
    ::Timeline::Object* timeline = nullptr;
};

// Every fixture holds the same project, each in the form its version stored: the video clip
// turned by 90 degrees and keyed, the ripple made from a stock preset, the title's outline.
std::string const expectedTimeline =
    "track 16 at 0 for 5000: type 1, file /media/a.mp4, original /media/a.mp4, transition "
    "Transition::DirectCrossFade \"DirectCrossFadeCustom\" direction 2 smooth part 3, outlines none, effects "
    "[Effect::AutoEnhance 1/32770 magic 1] [Effect::ChromaKey 15/15 tolerance 60] "
    "[Effect::Transpose 35/35 angle 90] [Effect::Cutaway 14/32769]\n"
    "track 16 at 5000 for 5000: type 1, file /media/a.mp4, original /media/a.mp4, transition "
    "Transition::Ripple \"Warp2WavesLeftDown\" amplitude 48 period 24, outlines none, effects\n"
    "track 80 at 0 for 3000: type 4, file none, original none, transition none, outlines width 3 on;, effects\n"
    "track 96 at 0 for 8000: type 2, file /media/a.mp4, original /media/a.mp4, transition none, outlines none, "
    "effects\n";

class FixtureProject : public ::testing::TestWithParam<int> {};

TEST_P(FixtureProject, opensAsItsAuthorSawItAndSavesAsTheCurrentVersion)
{
    int const version = GetParam();
    QByteArray const xml = ProjectTest::readFile(QStringLiteral(PROJECT_FIXTURES "/version%1.xml").arg(version));
    ASSERT_FALSE(xml.isEmpty());
    QTemporaryDir folder;
    QString const oldPath = folder.filePath("old.pelproj");
    // The fixtures are bare XML, so the bundle is put together here, with a version entry that
    // makes the load treat the text as that version.
    ProjectTest::writeZip(oldPath,
                          {{"versions.xml", ProjectTest::versionFile(QString::number(version))}, {"project.xml", xml}});

    LoadedTimeline const old(oldPath);
    EXPECT_EQ(describeTimeline(old.timeline), expectedTimeline);

    QString const savedPath = folder.filePath("saved.pelproj");
    ASSERT_TRUE(State::WriteBundle(savedPath, old.timeline));
    EXPECT_EQ(State::GetBundleVersion(savedPath), 10);
    LoadedTimeline const reopened(savedPath);
    // Compared with the first load and not with the expected text, so this check speaks about
    // saving and reopening alone.
    EXPECT_EQ(describeTimeline(reopened.timeline), describeTimeline(old.timeline));
}

// The end of the range is excluded, so versions 2 to 9 run; 10 is the version that a save writes.
INSTANTIATE_TEST_SUITE_P(Versions, FixtureProject, ::testing::Range(2, 10));

// One way to damage the text: the first occurrence of before is replaced by after, or, when after
// is empty, the text ends just in front of it.
struct DamagedOldProject
{
    char const* what;
    QByteArray before;
    QByteArray after;
};

// An upgraded document meets the checks of any archive: a damaged old project fails the load
// with a reason, whatever the steps made of it.
TEST(FixtureProjects, aDamagedOldProjectFailsTheLoad)
{
    QByteArray const xml = ProjectTest::readFile(QStringLiteral(PROJECT_FIXTURES "/version3.xml"));
    QByteArray const firstEntry = "<oid type=\"ObjectRef\" value=\"10\"/>";
    DamagedOldProject const cases[] = {
        {"one object predeclared twice", "<oid type=\"ObjectRef\" value=\"1\"/>", firstEntry},
        {"cut off", "<RootRef", ""},
        {"an object of no known kind", "\"AutoEnhance\"", "\"Vanished\""},
        {"nested past the limit", "<RootRef", QByteArray("<a>").repeated(300) + QByteArray("</a>").repeated(300) + "<RootRef"},
    };
    QTemporaryDir folder;
    QString const path = folder.filePath("old.pelproj");
    for (DamagedOldProject const& damaged : cases) {
        QByteArray broken = xml;
        int const at = broken.indexOf(damaged.before);
        // Without a match the case would load an undamaged project, so a changed fixture stops the
        // test here.
        ASSERT_GE(at, 0) << damaged.what;
        broken = damaged.after.isEmpty() ? broken.left(at) : broken.replace(at, damaged.before.size(), damaged.after);
        ProjectTest::writeZip(path, {{"versions.xml", ProjectTest::versionFile("3")}, {"project.xml", broken}});
        EXPECT_THROW(LoadedTimeline{path}, std::exception) << damaged.what;
    }
}

} // namespace
