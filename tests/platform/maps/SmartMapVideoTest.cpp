/*
 * These tests place streams of plain colours and decoded video on a SmartMapVideo and check what a
 * reader gets back: length, frame times, colours, sizes and pixel formats. Placing a stream or
 * effect returns a handle, and the piece or effect stays on the map only as long as that handle
 * lives, so the tests hold handles in variables even where they never use them again. Start and z
 * value are changed through the handle, and the next read shows the change. Times count from the
 * map's start, and a piece covers its start but not its end.
 */
#include "MapTestStreams.h"
#include "MediaGenerator.h"
#include "SharedTestMedia.h"

#include "Zanvel/Proc/DataVideoFF.h"
#include "Zanvel/Proc/DecodingStreamVideo.h"
#include "Zanvel/Proc/EffectCrossDissolve.h"
#include "Zanvel/Proc/EffectImageBlender.h"
#include "Zanvel/Proc/EffectResizer.h"
#include "Zanvel/Proc/ProcException.h"
#include "Zanvel/Proc/SmartMapVideo.h"
#include "Zanvel/Proc/TimeToProgress.h"


#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Zanvel::Proc::EffectCrossDissolve;
using Zanvel::Proc::EffectImageBlender;
using Zanvel::Proc::FilterException;
using Zanvel::Proc::IDataVideo;
using Zanvel::Proc::IMappedEffect;
using Zanvel::Proc::IMappedStreamVideo;
using Zanvel::Proc::IStreamVideo;
using Zanvel::Proc::SmartMapVideo;

// Places a stream and sets its start and z value through the new handle. The caller must keep the
// result: dropping it takes the piece off again.
boost::intrusive_ptr<IMappedStreamVideo> place(SmartMapVideo& map, boost::intrusive_ptr<IStreamVideo> const& stream,
                                               long long start, int zValue = 0)
{
    boost::intrusive_ptr<IMappedStreamVideo> piece = map.PlaceStream(stream);
    piece->SetStart(start);
    piece->SetZValue(zValue);
    return piece;
}

// Returns the colour seen at exactly the given time. The frame must carry the requested time even
// when that lies inside a piece, so 100 ms into the red piece gives a frame stamped 100 ms, not 0.
Colour colourAt(SmartMapVideo& map, long long time)
{
    boost::intrusive_ptr<IDataVideo> frame = FrameAt(map, time);
    EXPECT_TRUE(frame) << "no frame at " << time;
    // EXPECT_TRUE only records the failure and a function with a result can't use ASSERT_TRUE, so
    // the null frame has to be caught here before it is dereferenced.
    if (!frame)
        return Colour{-1, -1, -1, -1};
    EXPECT_EQ(frame->GetTime(), time);
    return PixelOf(*frame);
}

// Red 0 .. 400 ms, a gap, blue 600 .. 1000 ms, green 800 .. 1200 ms over the blue.
class SmartMapVideoTest : public ::testing::Test
{
protected:
    // Declared before the handles, because members are built in this order and the handles are
    // made from the map. GoogleTest builds a new fixture for each test, so a test may move or drop
    // pieces freely.
    boost::intrusive_ptr<SmartMapVideo> map = SmartMapVideo::Create();
    boost::intrusive_ptr<IMappedStreamVideo> red = place(*map, ColourStream(kRed, 400 * kMs), 0);
    boost::intrusive_ptr<IMappedStreamVideo> blue = place(*map, ColourStream(kBlue, 400 * kMs), 600 * kMs);
    boost::intrusive_ptr<IMappedStreamVideo> green = place(*map, ColourStream(kGreen, 400 * kMs), 800 * kMs);
};

TEST_F(SmartMapVideoTest, ReadsEachPieceOverItsTimeAndLeavesTheGapTransparent)
{
    // The length is the end of the last piece: green starts at 800 ms and lasts 400 ms.
    EXPECT_EQ(map->GetDuration(), 1200 * kMs);
    struct Span
    {
        long long from;
        long long to;
        Colour colour;
    };
    // The spans touch without holes from 0 to 1200 ms. Blue is listed only up to 800 ms, because
    // green covers its last 200 ms.
    std::vector<Span> const expected{{0, 400 * kMs, kRed},
                                     {400 * kMs, 600 * kMs, kTransparent},
                                     {600 * kMs, 800 * kMs, kBlue},
                                     {800 * kMs, 1200 * kMs, kGreen}};
    long long time = 0;
    while (boost::intrusive_ptr<IDataVideo> frame = map->Read()) {
        ASSERT_EQ(frame->GetTime(), time) << "frames follow each other";
        // A frame of zero length would leave the time where it is, so the test stops at once.
        ASSERT_GT(frame->GetDuration(), 0);
        for (Span const& span : expected) {
            // The upper bound is excluded: 400 ms belongs to the gap, not to red.
            if (time >= span.from && time < span.to) {
                EXPECT_LE(time + frame->GetDuration(), span.to) << "a frame does not reach over a piece's edge";
                EXPECT_TRUE(Near(PixelOf(*frame), span.colour)) << "at " << time << ": " << PixelOf(*frame);
            }
        }
        time += frame->GetDuration();
    }
    // Catches a map that stops delivering too early, which the checks inside the loop would not
    // notice.
    EXPECT_EQ(time, 1200 * kMs);
}

TEST_F(SmartMapVideoTest, SeekThenReadGivesTheFrameAtThatTime)
{
    // The times jump back and forth, so the answers can't come from reading straight on. 1199 ms
    // is the last millisecond of the map.
    for (long long const time : {900 * kMs, 100 * kMs, 700 * kMs, 500 * kMs, 1199 * kMs}) {
        // The first bound above the time decides: 500 ms is not below 400 but is below 600, so it
        // falls in the gap.
        Colour const expected = time < 400 * kMs ? kRed : time < 600 * kMs ? kTransparent : time < 800 * kMs ? kBlue : kGreen;
        EXPECT_TRUE(Near(colourAt(*map, time), expected)) << time;
    }
    // Seeking to the very end is allowed; the read after it then returns null.
    Seek(*map, 1200 * kMs);
    EXPECT_FALSE(map->Read()) << "nothing after the last piece";
}

TEST_F(SmartMapVideoTest, HigherZValueLiesAboveWhateverStartsLater)
{
    // At 900 ms both blue (600 to 1000) and green (800 to 1200) are present, so the order alone
    // decides what shows.
    EXPECT_TRUE(Near(colourAt(*map, 900 * kMs), kGreen)) << "equal z values: the later start lies above";
    // One step above green's 0 is enough to outweigh green's later start.
    blue->SetZValue(1);
    EXPECT_TRUE(Near(colourAt(*map, 900 * kMs), kBlue));
    green->SetZValue(2);
    EXPECT_TRUE(Near(colourAt(*map, 900 * kMs), kGreen));
}

TEST_F(SmartMapVideoTest, ReleasingAHandleTakesItsPieceOff)
{
    // With green gone, blue's end sets the length, 600 + 400 = 1000 ms, and blue is uncovered at
    // 900 ms.
    green.reset();
    EXPECT_EQ(map->GetDuration(), 1000 * kMs);
    EXPECT_TRUE(Near(colourAt(*map, 900 * kMs), kBlue));
    blue.reset();
    red.reset();
    EXPECT_EQ(map->GetDuration(), 0);
    Seek(*map, 0);
    EXPECT_FALSE(map->Read());
}

TEST_F(SmartMapVideoTest, MovingAPieceReadsItAtItsNewPlace)
{
    // Red now covers 400 to 800 ms. The check at 500 ms stays clear of blue, which overlaps it
    // from 600 ms on.
    red->SetStart(400 * kMs);
    EXPECT_EQ(red->GetStart(), 400 * kMs);
    EXPECT_TRUE(Near(colourAt(*map, 100 * kMs), kTransparent));
    EXPECT_TRUE(Near(colourAt(*map, 500 * kMs), kRed));
    // A start before the map's beginning is refused with an exception.
    EXPECT_THROW(red->SetStart(-1), FilterException);
}

TEST(SmartMapVideo, EmptyMapLastsNothingAndDeliversNothing)
{
    boost::intrusive_ptr<SmartMapVideo> map = SmartMapVideo::Create();
    EXPECT_EQ(map->GetDuration(), 0);
    EXPECT_FALSE(map->Read());
    EXPECT_EQ(map->GetFormatCodec()->GetFrameInfo().width, 0u);
}

TEST(SmartMapVideo, ScalesPiecesToTheLargestFrameSize)
{
    boost::intrusive_ptr<SmartMapVideo> map = SmartMapVideo::Create();
    auto small = place(*map, ColourStream(kRed, 200 * kMs, 4, 2), 0);
    auto large = place(*map, ColourStream(kBlue, 200 * kMs, 16, 12), 200 * kMs);
    // Width and height follow the 16 by 12 piece, although it only starts after the small one has
    // ended.
    EXPECT_EQ(map->GetFormatCodec()->GetFrameInfo().width, 16u);
    EXPECT_EQ(map->GetFormatCodec()->GetFrameInfo().height, 12u);
    boost::intrusive_ptr<IDataVideo> frame = FrameAt(*map, 0);
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->GetFrameInfo().width, 16u);
    EXPECT_EQ(frame->GetFrameInfo().height, 12u);
    // The far corner of the 16 by 12 frame lies outside a 4 by 2 picture, so red there shows that
    // the small piece was enlarged to fill the frame.
    EXPECT_TRUE(Near(PixelOf(*frame, 15, 11), kRed));

    large.reset();
    // The size is not kept from the past: once the large piece is off, the small one sets it
    // again.
    EXPECT_EQ(map->GetFormatCodec()->GetFrameInfo().width, 4u) << "the large piece was taken off";
}

TEST(SmartMapVideo, BlenderLaysPiecesOverEachOtherInZOrder)
{
    boost::intrusive_ptr<SmartMapVideo> map = SmartMapVideo::Create();
    // Both pieces start at 0, so only the z values order them; they may be negative and need not
    // follow each other.
    auto bottom = place(*map, ColourStream(kRed, 400 * kMs), 0, -1);
    auto top = place(*map, ColourStream(Colour{0, 0, 255, 128}, 200 * kMs), 0, 3);
    EXPECT_TRUE(Near(colourAt(*map, 0), Colour{0, 0, 255, 128})) << "without a blender the top piece shows alone";

    // The two times are the start and end of the window, not a start and a length.
    boost::intrusive_ptr<IMappedEffect> blender = map->PlaceEffect(new EffectImageBlender, 0, 400 * kMs);
    // The top piece has alpha 128, so it adds 255 * 128 / 255 = 128 of blue and lets 255 - 128 =
    // 127 of red through. Over an opaque piece the result is opaque.
    EXPECT_TRUE(Near(colourAt(*map, 0), Colour{127, 0, 128, 255}));
    // The blender's window runs on to 400 ms, but the top piece ended at 200 ms; a single piece
    // passes through unchanged.
    EXPECT_TRUE(Near(colourAt(*map, 300 * kMs), kRed)) << "the bottom piece alone after the top one ends";

    // Moves the half-transparent piece from 3 to -2, below the red piece at -1.
    top->SetZValue(-2);
    EXPECT_TRUE(Near(colourAt(*map, 0), kRed)) << "the opaque piece now lies above";
    // With the blender gone, the top piece must show with its own alpha of 128 again instead of
    // the mixed colour.
    blender.reset();
    top->SetZValue(3);
    EXPECT_TRUE(Near(colourAt(*map, 0), Colour{0, 0, 255, 128})) << "the blender acts while its handle lives";
}

TEST(SmartMapVideo, MapsPlacedInMapsAreReadAtTheirLocalTimes)
{
    boost::intrusive_ptr<SmartMapVideo> inner = SmartMapVideo::Create();
    auto red = place(*inner, ColourStream(kRed, 200 * kMs), 0);
    auto blue = place(*inner, ColourStream(kBlue, 200 * kMs), 200 * kMs);
    boost::intrusive_ptr<SmartMapVideo> outer = SmartMapVideo::Create();
    // A map is itself a stream, so it can be placed like one. It takes up 1000 to 1400 ms here,
    // and its z value of -1 puts it below green, which covers 1250 to 1330 ms.
    auto nested = place(*outer, inner, 1000 * kMs, -1);
    auto green = place(*outer, ColourStream(kGreen, 80 * kMs), 1250 * kMs);

    EXPECT_EQ(outer->GetDuration(), 1400 * kMs);
    // The inner map is read at the outer time less its start: 1100 gives 100, in red, and 1350
    // gives 350, in blue. At 1350 ms green has ended, so the nested map shows again.
    EXPECT_TRUE(Near(colourAt(*outer, 1100 * kMs), kRed));
    EXPECT_TRUE(Near(colourAt(*outer, 1260 * kMs), kGreen));
    EXPECT_TRUE(Near(colourAt(*outer, 1350 * kMs), kBlue));
}

// A map placed in another lasts as long as it does at each read: a piece placed in it while the
// outer map is being read makes the outer map longer, and the next read goes on into it.
TEST(SmartMapVideo, AMapInAMapThatGrowsIsReadOnToItsNewEnd)
{
    boost::intrusive_ptr<SmartMapVideo> inner = SmartMapVideo::Create();
    auto red = place(*inner, ColourStream(kRed, 200 * kMs), 0);
    boost::intrusive_ptr<SmartMapVideo> outer = SmartMapVideo::Create();
    auto nested = place(*outer, inner, 0);

    // Starts the read before the inner map grows; at this point both maps end at 200 ms.
    boost::intrusive_ptr<IDataVideo> const first = outer->Read();
    ASSERT_TRUE(first);
    EXPECT_TRUE(Near(PixelOf(*first), kRed));
    auto blue = place(*inner, ColourStream(kBlue, 200 * kMs), 200 * kMs);
    boost::intrusive_ptr<IDataVideo> last;
    // The loop ends on the null after the last frame, so the last real frame is kept in its own
    // variable.
    while (boost::intrusive_ptr<IDataVideo> next = outer->Read())
        last = next;
    ASSERT_TRUE(last);
    EXPECT_EQ(last->GetTime() + last->GetDuration(), 400 * kMs);
    EXPECT_TRUE(Near(PixelOf(*last), kBlue));
    EXPECT_EQ(outer->GetDuration(), 400 * kMs);
}

TEST(SmartMapVideo, CrossDissolveTurnsTheOutgoingPieceIntoTheIncomingOne)
{
    boost::intrusive_ptr<SmartMapVideo> map = SmartMapVideo::Create();
    auto outgoing = place(*map, ColourStream(kRed, 1000 * kMs), 0);
    auto incoming = place(*map, ColourStream(kBlue, 1000 * kMs), 600 * kMs);
    boost::intrusive_ptr<EffectCrossDissolve> dissolve = new EffectCrossDissolve;
    dissolve->SetTimeInterval(0, 1000000, &Zanvel::Proc::TimeToProgress::Linear);
    // The window is exactly the overlap of the two pieces: incoming starts at 600 ms and outgoing
    // ends at 1000 ms.
    auto placed = map->PlaceEffect(dissolve, 600 * kMs, 1000 * kMs);

    EXPECT_TRUE(Near(colourAt(*map, 560 * kMs), kRed));
    // Without the effect, blue would show here because it starts later; red shows that the effect
    // already decides the picture.
    EXPECT_TRUE(Near(colourAt(*map, 600 * kMs), kRed)) << "progress 0 at the window's start";
    // Progress is (800 - 600) / (1000 - 600) = 0.5, so the 255 is shared between red and blue as
    // 127 and 128.
    EXPECT_TRUE(Near(colourAt(*map, 800 * kMs), Colour{127, 0, 128, 255})) << "half way";
    EXPECT_TRUE(Near(colourAt(*map, 1000 * kMs), kBlue)) << "the incoming piece after the window";

    long long time = 600 * kMs;
    Seek(*map, time);
    // Starts below 0, so that the first frame, which may hold no blue at all, still counts as a
    // rise.
    int previousBlue = -1;
    while (time < 1000 * kMs) {
        boost::intrusive_ptr<IDataVideo> frame = map->Read();
        ASSERT_TRUE(frame);
        Colour const colour = PixelOf(*frame);
        EXPECT_GT(colour.blue, previousBlue) << "the incoming piece shows more with every frame, at " << time;
        // What blue gains red must lose; the tolerance of 1 is for rounding.
        EXPECT_NEAR(colour.red + colour.blue, 255, 1);
        previousBlue = colour.blue;
        time += frame->GetDuration();
    }
}

TEST(SmartMapVideo, RefusesWhatItCannotPlace)
{
    boost::intrusive_ptr<SmartMapVideo> map = SmartMapVideo::Create();
    EXPECT_THROW(map->PlaceStream(nullptr), FilterException);
    // The effect is refused when it is placed, not later when a frame is read.
    EXPECT_THROW(map->PlaceEffect(new Zanvel::Proc::EffectResizer, 0, 10), FilterException)
        << "an effect of single frames cannot mix pieces";
    // The window ends before it starts.
    EXPECT_THROW(map->PlaceEffect(new EffectImageBlender, 10, 0), FilterException);
    // An effect takes only settings of its own kind; those of a cross dissolve are refused by the
    // blender.
    EXPECT_THROW(EffectImageBlender().SetSettings(Zanvel::Proc::SettingsTransitionCrossDissolve()), FilterException);
}

// A long map keeps open only the pieces around its read position.
TEST(SmartMapVideo, ReleasesAPieceOnceReadPastAndReadsItAgainAfterASeekBack)
{
    boost::intrusive_ptr<SmartMapVideo> map = SmartMapVideo::Create();
    // The counters are held by their own type, so the test can read the number of releases while
    // the map uses them as plain streams, and after the map has let them go.
    boost::intrusive_ptr<ReleaseCounter<IStreamVideo>> red(new ReleaseCounter<IStreamVideo>(ColourStream(kRed, 400 * kMs)));
    boost::intrusive_ptr<ReleaseCounter<IStreamVideo>> blue(new ReleaseCounter<IStreamVideo>(ColourStream(kBlue, 400 * kMs)));
    auto redPiece = place(*map, red, 0);
    auto bluePiece = place(*map, blue, 400 * kMs);

    Seek(*map, 0);
    // Makes the loop run at least once. It stops at the first frame that starts at 400 ms or
    // later, which is blue's.
    long long lastTime = -1;
    while (lastTime < 400 * kMs) {
        boost::intrusive_ptr<IDataVideo> const frame = map->Read();
        ASSERT_TRUE(frame);
        lastTime = frame->GetTime();
    }
    EXPECT_EQ(red->releases, 1) << "the red piece lies behind the read position";
    EXPECT_EQ(blue->releases, 0) << "the blue piece is being read";

    // Reading on to the null at the end is what releases blue, though its handle is still held.
    while (map->Read()) {
    }
    EXPECT_EQ(red->releases, 1) << "a piece is released once for each time it is read";
    EXPECT_EQ(blue->releases, 1);

    // Red is open again after this, so dropping its handle below adds a second release; blue was
    // not reopened and stays at 1.
    EXPECT_TRUE(Near(colourAt(*map, 100 * kMs), kRed)) << "a seek back reads the released piece again";
    bluePiece.reset();
    EXPECT_EQ(blue->releases, 1) << "a piece that was not read since its release has nothing to give back";
    redPiece.reset();
    EXPECT_EQ(red->releases, 2) << "a piece that is taken off while read gives back its data";
}

// A decoded video on a map: each frame carries its number, so the local time it was read at
// shows in the picture.
TEST(SmartMapVideo, ReadsADecodedPieceAtTheMapTimeLessItsStart)
{
    boost::intrusive_ptr<IStreamVideo> video =
        Zanvel::Proc::DecodingStreamVideo::Open(SharedTestMedia("video_only.mp4"), 0); // 25 fps, 75 frames
    boost::intrusive_ptr<SmartMapVideo> map = SmartMapVideo::Create();
    auto piece = place(*map, video, 1000 * kMs);
    // The map delivers BGRA here, with all channels in plane 0, so a pixel takes 4 bytes.
    auto counter = [](IDataVideo const& frame) {
        Zanvel::Proc::VideoPlanes const planes = frame.GetPlanes();
        return ReadFrameCounter(planes.data[0], static_cast<int>(frame.GetFrameInfo().width),
                                static_cast<int>(frame.GetFrameInfo().height), planes.lineSize[0], 4);
    };

    // At 25 fps a frame lasts 40 ms, so this is 2485 ms on the map and 1485 ms in the video, 5 ms
    // into frame 37.
    boost::intrusive_ptr<IDataVideo> frame = FrameAt(*map, 1000 * kMs + 37 * kFrameDuration + 5 * kMs);
    ASSERT_TRUE(frame);
    EXPECT_EQ(counter(*frame), 37);
    for (int number = 38; number < 42; ++number) {
        frame = map->Read();
        ASSERT_TRUE(frame);
        // Only the first frame after the seek starts off the grid; the next ones start on whole
        // frames again, such as 2520 ms for number 38.
        EXPECT_EQ(frame->GetTime(), 1000 * kMs + number * kFrameDuration);
        EXPECT_EQ(counter(*frame), number);
    }
    // The time before the first piece is a gap like any other: it gives a transparent frame, not
    // null.
    EXPECT_TRUE(Near(PixelOf(*FrameAt(*map, 500 * kMs)), kTransparent)) << "before the piece";
}

// For a reader that converts frames itself, a piece that shows alone at the map's size comes
// in its own format; a smaller piece, or pieces under a mixing effect, come as BGRA as always.
TEST(SmartMapVideo, KeepsTheFormatOfAPieceShownAloneWhenAskedTo)
{
    auto const formatAt = [](SmartMapVideo& map, long long time) {
        boost::intrusive_ptr<IDataVideo> const frame = FrameAt(map, time);
        EXPECT_TRUE(frame) << "at " << time;
        // -1 is AV_PIX_FMT_NONE, which matches neither expected format.
        return frame ? Zanvel::Proc::DataVideoFF::From(frame.get()).GetAVFrame().format : -1;
    };
    for (bool const keeps : {true, false}) {
        SCOPED_TRACE(keeps ? "keeping the pieces' formats" : "in BGRA");
        boost::intrusive_ptr<SmartMapVideo> map = SmartMapVideo::Create();
        map->SetKeepsPieceFormat(keeps);
        auto video = place(*map, Zanvel::Proc::DecodingStreamVideo::Open(SharedTestMedia("video_only.mp4"), 0), 0); // 3 s
        auto small = place(*map, ColourStream(kRed, 200 * kMs, 4, 2), 4000 * kMs);
        EXPECT_EQ(formatAt(*map, 100 * kMs), keeps ? AV_PIX_FMT_YUV420P : AV_PIX_FMT_BGRA);
        // The video ended at 3000 ms, so the small piece is alone here, yet it needs scaling and
        // comes as BGRA in both passes.
        EXPECT_EQ(formatAt(*map, 4100 * kMs), AV_PIX_FMT_BGRA) << "the small piece is scaled to the map's size";
        // The window covers 500 ms but not 1500 ms. Inside it the format is BGRA even though only
        // one piece is there to mix.
        boost::intrusive_ptr<IMappedEffect> blender = map->PlaceEffect(new EffectImageBlender, 0, 1000 * kMs);
        EXPECT_EQ(formatAt(*map, 500 * kMs), AV_PIX_FMT_BGRA) << "a mixing effect makes the picture";
        EXPECT_EQ(formatAt(*map, 1500 * kMs), keeps ? AV_PIX_FMT_YUV420P : AV_PIX_FMT_BGRA);
    }
}

} // namespace
