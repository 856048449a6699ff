/*
 * Checks the slideshow, slide and audio records on their own, without controllers or messages:
 * what their archive holds, what a copy and a removal keep, and how the rule methods change
 * durations and positions. The archive tests write records made on the stack through the
 * SerializeTest helpers and compare the result with literal token lists, or read it back into new
 * records. The duration tests set fields, call a rule method and compare the fields afterwards.
 * Durations and positions are in milliseconds.
 */
#include "RecordingArchive.h"

#include "Slideshow/Audio.h"
#include "Slideshow/Object.h"
#include "Slideshow/Slide.h"

#include "serialize/ObjectStorage.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using Texts = std::vector<std::string>;

// Gives the record's id as text, so an id of 7 becomes "#7"; the copy test uses it to show that
// equal content does not mean an equal id.
std::string refOf(Serialize::ISerializable const& record)
{
    return "#" + std::to_string(record.GetObjectId().value());
}

TEST(SlideshowRecords, DefaultSlideshowArchivesItsFieldsInOrderWithoutTotals)
{
    Slideshow::Object slideshow;
    // The two totals are given values other than zero so that they would show up if they were
    // archived; neither 123 nor 456 is in the expected lists.
    slideshow.slideshowDuration = 123;
    slideshow.audioTotalDuration = 456;
    Texts const expected = {"{Slideshow::Object", "slides:", "[0", "]", "audios:", "[0", "]",
                            "slideDefaultDuration:", "4000", "slideMinDuration:", "2000",
                            "transitionMaxDuration:", "2000", "transitionPack:", "0",
                            "adjustSlidesToBeats:", "1", "}"};
    SerializeTest::Recording const recording = SerializeTest::writeArchive(&slideshow);
    EXPECT_EQ(SerializeTest::describeBody(recording, "Slideshow::Object"), expected);
    // This list records the archive calls with their value types, which the text form above hides:
    // transitionPack goes out as an int, the durations as int64 and the flag as a bool. A changed
    // type breaks it even when the text stays equal.
    Texts const kinds = {"body Slideshow::Object", "name slides", "array 0", "array end", "name audios", "array 0",
                         "array end", "name slideDefaultDuration", "int64 4000", "name slideMinDuration",
                         "int64 2000", "name transitionMaxDuration", "int64 2000", "name transitionPack", "int 0",
                         "name adjustSlidesToBeats", "bool true", "end Slideshow::Object"};
    SerializeTest::BodyArchive body;
    slideshow.Serialize(body);
    EXPECT_EQ(SerializeTest::callList(body.recording()), kinds);
}

TEST(SlideshowRecords, SlideAndAudioArchiveTheirStoredFieldsInOrder)
{
    Slideshow::Slide slide;
    slide.angle = 90;
    slide.duration = 3000;
    Slideshow::Audio audio;
    // sourceDuration and volume are set but missing from audioBody, because the archive does not
    // hold them.
    audio.sourceDuration = 9000;
    audio.startPosition = 100;
    audio.endPosition = 8000;
    audio.volume = 40;
    Texts const slideBody = {"{Slideshow::Slide", "name:", "null", "file:", "#0", "preview:", "image:null",
                             "angle:", "90", "duration:", "3000", "isBroken:", "0", "}"};
    Texts const audioBody = {"{Slideshow::Audio", "name:", "null", "file:", "#0", "startPosition:", "100",
                             "endPosition:", "8000", "isBroken:", "0", "}"};
    EXPECT_EQ(SerializeTest::describeBody(SerializeTest::writeArchive(&slide), "Slideshow::Slide"), slideBody);
    EXPECT_EQ(SerializeTest::describeBody(SerializeTest::writeArchive(&audio), "Slideshow::Audio"), audioBody);
}

TEST(SlideshowRecords, RoundTripKeepsListsAndStoredFieldsAndResetsRunTimeValues)
{
    Slideshow::Slide first;
    first.angle = 270;
    Slideshow::Slide second;
    second.isBroken = true;
    Slideshow::Audio audio;
    audio.sourceDuration = 60000;
    audio.endPosition = 30000;
    audio.volume = 50;
    Slideshow::Object slideshow;
    // One slide is listed twice, to see that reading gives a single record for both entries and
    // not two equal ones.
    slideshow.slides = {&first, &second, &first};
    slideshow.audios = {&audio};
    slideshow.slideDefaultDuration = 5000;
    slideshow.transitionPack = Transition::Geometric;
    slideshow.adjustSlidesToBeats = false;
    slideshow.slideshowDuration = 10000;

    Serialize::ObjectStorage storage;
    std::unique_ptr<Serialize::ISerializable> root(
        SerializeTest::readArchive(SerializeTest::writeArchive(&slideshow), storage));
    auto const* read = dynamic_cast<Slideshow::Object const*>(root.get());
    ASSERT_NE(read, nullptr);
    ASSERT_EQ(read->slides.size(), 3u);
    EXPECT_EQ(read->slides[0], read->slides[2]);
    EXPECT_EQ(read->slides[0]->angle, 270);
    EXPECT_TRUE(read->slides[1]->isBroken);
    ASSERT_EQ(read->audios.size(), 1u);
    EXPECT_EQ(read->audios[0]->endPosition, 30000);
    // Values outside the archive come back as defaults: the 60000 set above is read as 0 and the
    // volume of 50 as 100.
    EXPECT_EQ(read->audios[0]->sourceDuration, 0);
    EXPECT_EQ(read->audios[0]->volume, 100);
    EXPECT_EQ(read->slideDefaultDuration, 5000);
    EXPECT_EQ(read->transitionPack, Transition::Geometric);
    EXPECT_FALSE(read->adjustSlidesToBeats);
    EXPECT_EQ(read->slideshowDuration, 0);
    // root frees the slideshow, while the records in its lists are freed here. slides[2] is the
    // same record as slides[0], so it must not be deleted again.
    delete read->slides[0];
    delete read->slides[1];
    delete read->audios[0];
}

TEST(SlideshowRecords, CopySharesTheRecordsAndTotalsUnderANewId)
{
    Slideshow::Slide slide;
    Slideshow::Object slideshow;
    slideshow.slides = {&slide};
    slideshow.slideshowDuration = 4000;
    Slideshow::Object const copy(slideshow);
    EXPECT_EQ(copy.slides.front(), &slide);
    EXPECT_EQ(copy.slideshowDuration, 4000);
    EXPECT_NE(refOf(copy), refOf(slideshow));
}

TEST(SlideshowRecords, RemoveSlideDropsEveryEntryOfItAndKeepsTheOrder)
{
    Slideshow::Slide a;
    Slideshow::Slide b;
    Slideshow::Slide c;
    Slideshow::Slide absent;
    Slideshow::Object slideshow;
    slideshow.slides = {&a, &b, &c, &b};
    slideshow.removeSlide(&absent);
    EXPECT_EQ(slideshow.slides, (std::deque<Slideshow::Slide const*>{&a, &b, &c, &b}));
    slideshow.removeSlide(&b);
    EXPECT_EQ(slideshow.slides, (std::deque<Slideshow::Slide const*>{&a, &c}));
}

TEST(SlideshowRecords, NewRecordsStartAtTheirDefaults)
{
    Slideshow::Audio const audio;
    Slideshow::Slide const slide;
    EXPECT_EQ(audio.volume, 100);
    EXPECT_FALSE(audio.isBroken);
    EXPECT_EQ(slide.angle, 0);
    EXPECT_EQ(slide.duration, 0);
}

// One case: three durations to set, then the values that applyDurationRules() must leave in them.
struct DurationRow {
    long long slideDefault;
    long long transitionMax;
    long long slideMin;
    long long expectedDefault;
    long long expectedTransition;
    long long expectedMin;
};

TEST(SlideshowDurations, DurationsAreBroughtIntoTheirBounds)
{
    // The default and the minimum are raised to at least 10. The transition is held to the default
    // less 10, but to no less than 10: 5000 beside a default of 4000 becomes 3990, while a default
    // of 15 would allow 5 and gives 10.
    std::vector<DurationRow> const rows = {
        {5, 2000, 2000, 10, 10, 2000},
        {4000, 5000, 2000, 4000, 3990, 2000},
        {15, 2000, 2000, 15, 10, 2000},
        {4000, 2000, 3, 4000, 2000, 10},
        {4000, -50, 2000, 4000, 10, 2000},
    };
    for (DurationRow const& row : rows)
    {
        Slideshow::Object slideshow;
        slideshow.slideDefaultDuration = row.slideDefault;
        slideshow.transitionMaxDuration = row.transitionMax;
        slideshow.slideMinDuration = row.slideMin;
        slideshow.applyDurationRules();
        EXPECT_EQ(slideshow.slideDefaultDuration, row.expectedDefault) << row.slideDefault;
        EXPECT_EQ(slideshow.transitionMaxDuration, row.expectedTransition) << row.slideDefault;
        EXPECT_EQ(slideshow.slideMinDuration, row.expectedMin) << row.slideDefault;
    }
}

TEST(SlideshowDurations, TotalCountsSlidesThatAreNotBrokenAndHalfATransitionWithAPack)
{
    Slideshow::Slide a;
    Slideshow::Slide broken;
    broken.isBroken = true;
    Slideshow::Slide c;
    Slideshow::Object slideshow;
    slideshow.slides = {&a, &broken, &c};
    slideshow.transitionPack = Transition::Crossfades;
    slideshow.applyDurationRules();
    // The two slides that are not broken last 4000 each, and the pack adds half of the 2000
    // transition once: 8000 + 1000 = 9000.
    EXPECT_EQ(slideshow.slideshowDuration, 9000);
    slideshow.transitionPack = Transition::NoTransitions;
    slideshow.applyDurationRules();
    EXPECT_EQ(slideshow.slideshowDuration, 8000);
}

TEST(SlideshowDurations, AudioTotalSumsTheUsedPartsOfMusicThatIsNotBroken)
{
    Slideshow::Audio first;
    first.startPosition = 1000;
    first.endPosition = 5000;
    Slideshow::Audio broken;
    broken.endPosition = 7000;
    broken.isBroken = true;
    Slideshow::Audio third;
    third.endPosition = 2500;
    Slideshow::Object slideshow;
    slideshow.audios = {&first, &broken, &third};
    slideshow.applyAudioTotal();
    // The first gives 5000 - 1000 = 4000 and the third 2500; the 7000 of the broken one is left
    // out.
    EXPECT_EQ(slideshow.audioTotalDuration, 6500);
}

TEST(SlideshowDurations, AudioPositionsStayInsideTheFile)
{
    Slideshow::Audio audio;
    audio.sourceDuration = 60000;
    audio.startPosition = -500;
    audio.endPosition = 70000;
    audio.clampPositions();
    EXPECT_EQ(audio.startPosition, 0);
    EXPECT_EQ(audio.endPosition, 60000);
    // Both positions now lie inside the file but in the wrong order: the start stands and the end
    // moves up to it, which leaves a part of length 0.
    audio.startPosition = 50000;
    audio.endPosition = 40000;
    audio.clampPositions();
    EXPECT_EQ(audio.startPosition, 50000);
    EXPECT_EQ(audio.endPosition, 50000);
}

} // namespace
