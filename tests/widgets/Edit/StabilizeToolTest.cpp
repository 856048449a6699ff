/*
 * Checks the stabilize tool: which clips it accepts, what its panel says, and which requests it
 * sends. The tool doesn't stabilize anything here; it sends messages, and a subscriber in the test
 * collects them in place of the handler. Whether a clip counts as stabilized depends on the file
 * it plays and the path of its stabilized copy, so the fixture sets up clips where these two
 * agree, differ or are empty.
 */
#include "EditFixture.h"

#include "Edit/StabilizeControlEditor.h"

#include "Media/File.h"
#include "Message/Subscriber.h"
#include "Stabilization/ClipStabilizeRequest.h"
#include "Types/String.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <deque>
#include <utility>
#include <vector>

namespace {

using namespace EditToolTest;

// Hears the stabilize requests about every clip, as the stabilization handler does.
class StabilizeRequests : public Message::Subscriber<Stabilization::ClipStabilizeRequest>
{
public:
    // Agent is a virtual base, so this class, being the most derived one, has to initialize it
    // itself; an initializer in Subscriber would be ignored.
    StabilizeRequests()
        : Message::Details::Agent("StabilizeRequests")
    {
        // The null clip stands for every clip, and the cast gives it the clip pointer type.
        subscribe(static_cast<Timeline::Clip const*>(nullptr));
    }

    void notify(Stabilization::ClipStabilizeRequest const& request) override
    {
        received.emplace_back(request.target, request.stabilize);
    }

    std::vector<std::pair<Timeline::Clip const*, bool>> received;
};

// Paths that outlive the document and the files that point to them.
Types::String const* keptPath(QString const& path)
{
    // A deque doesn't move its elements when it grows at the end, so pointers handed out earlier
    // stay valid; a vector could reallocate and leave them dangling. Each call adds a new string,
    // even for a path seen before.
    static std::deque<Types::String> paths;
    paths.emplace_back(path);
    return &paths.back();
}

class StabilizeToolTest : public EditFixture
{
protected:
    StabilizeToolTest()
    {
        Document* const content = draft();
        // The two paths have the same text but are separate strings, so the tool has to compare
        // their contents and not the pointers to recognize the stabilized copy.
        stabilized = place(*content, playing("/media/walk.stabilized.mp4", "/media/walk.stabilized.mp4"),
                           Timeline::VideoTrack, 0, 4000);
        shaky = place(*content, playing("/media/run.mp4", ""), Timeline::VideoTrack, 4000, 4000);
        // This clip has a stabilized path but plays another file, so having such a path is not
        // enough to count as stabilized.
        other = place(*content, playing("/media/jump.mp4", "/media/walk.stabilized.mp4"), Timeline::VideoTrack, 8000, 4000);
        Clip* const missing = video(8000);
        // Apart from this flag it is an ordinary video clip, so its refusal can be put down to the
        // flag.
        missing->broken = true;
        broken = place(*content, missing, Timeline::OverlayTrack, 0, 4000);
        picture = place(*content, photo(), Timeline::VideoTrack, 12000, 3000);
        music = place(*content, sound(9000), Timeline::MusicTrack, 0, 9000);
        document = offer(content);
        tool->agent().setTimeline(document);
    }

    // A video clip that plays the file at the path, with its stabilized copy at the other.
    static Clip* playing(QString const& path, QString const& stabilizedPath)
    {
        auto* const file = new Media::File;
        file->path = keptPath(path);
        Clip* const clip = video(8000);
        clip->file = file;
        clip->pathStabilized = keptPath(stabilizedPath);
        return clip;
    }

    QString text() const
    {
        return tool.control<QLabel>("label")->text();
    }

    bool canApply() const
    {
        return tool.control<QPushButton>("applyButton")->isEnabled();
    }

    Clip const* stabilized = nullptr;
    Clip const* shaky = nullptr;
    Clip const* other = nullptr;
    Clip const* broken = nullptr;
    Clip const* picture = nullptr;
    Clip const* music = nullptr;
    // Declared before the tool, so the subscriber is listening before the tool exists and is
    // destroyed after it.
    StabilizeRequests requests;
    ShownTool<StabilizeControlEditor> tool{nullptr};
};

TEST_F(StabilizeToolTest, ThePanelTellsWhetherTheClipPlaysItsStabilizedCopy)
{
    QString const waiting = "Stabilization will take some time.\nYou will see a new icon on your video once it is stabilized.";
    struct Row
    {
        char const* name;
        Clip const* clip;
        bool applied;
    };
    // The three rows cover equal paths, an empty stabilized path, and a path that belongs to a
    // different file.
    Row const rows[] = {
        {"stabilized", stabilized, true}, {"never stabilized", shaky, false}, {"another file", other, false}};
    for (Row const& row : rows)
    {
        SCOPED_TRACE(row.name);
        select({row.clip});
        EXPECT_EQ(tool->isApplied(), row.applied);
        EXPECT_EQ(text(), row.applied ? QString("Your video was stabilized") : waiting);
        EXPECT_EQ(canApply(), !row.applied);
        // Translating again must pick the text for the current state, and not fall back to the
        // waiting text for a stabilized clip.
        tool->retranslate();
        EXPECT_EQ(text(), row.applied ? QString("Your video was stabilized") : waiting);
    }
}

// The second click comes before the delayed apply has been waited for and must not lead to a
// second request. The list is read right after clear(), so the request for the original has to be
// sent before that call returns.
TEST_F(StabilizeToolTest, ApplyAsksOnceForTheClipAndClearAsksForTheOriginal)
{
    select({shaky});
    pumpAWhile();
    auto* const apply = tool.control<QPushButton>("applyButton");
    QTest::mouseClick(apply, Qt::LeftButton);
    QTest::mouseClick(apply, Qt::LeftButton);
    waitForApply();
    tool->clear();
    using Request = std::pair<Timeline::Clip const*, bool>;
    EXPECT_EQ(requests.received, (std::vector<Request>{{shaky, true}, {shaky, false}}));
}

TEST_F(StabilizeToolTest, OnlyOneVideoClipWithAPlayableFileIsAccepted)
{
    // The clip shaky passes alone, so the pair in the last row is refused for having two clips.
    std::pair<ClipSet, bool> const rows[] = {{{shaky}, true},    {{broken}, false},        {{picture}, false},
                                             {{music}, false},   {{shaky, other}, false}};
    for (auto const& [selection, accepted] : rows)
    {
        select(selection);
        EXPECT_EQ(tool->isEnabled(), accepted);
    }
}

} // namespace
