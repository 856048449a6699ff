/*
 * Compares the Format functions with exact texts, mostly in tables: clock times, spans, numbers,
 * and summaries of video and audio settings. Summaries are asked for both from media records,
 * built by video() and audio(), and from the preset structures, and the two must read alike. Two
 * tests install a translator on the application; they format while it is active and remove it
 * before they compare, so that a failure cannot carry it into later tests.
 */
#include "Format/Format.h"

#include "Media/Audio.h"
#include "Media/Video.h"

#include "Zanvel/Core/LocalizationManager.h"

#include <QCoreApplication>
#include <QTranslator>

#include <gtest/gtest.h>

#include <limits>

namespace {

struct Case
{
    // Seconds in the test of Format::time, milliseconds in the others, hence the wide type.
    long long input;
    char const* text;
};

TEST(FormatTime, ClockTexts)
{
    // Hours appear only from 3600 s on and are not folded into days: 90061 s is 25 hours, 1 minute
    // and 1 second.
    Case const cases[] = {{0, "00:00"}, {59, "00:59"}, {3599, "59:59"}, {3600, "01:00:00"},
        {86399, "23:59:59"}, {86400, "24:00:00"}, {90061, "25:01:01"}};
    for (Case const& c : cases)
        EXPECT_EQ(Format::time(static_cast<int>(c.input)), c.text) << c.input << " s";
}

TEST(FormatTimeMs, ClockTextsWithMilliseconds)
{
    // Milliseconds are shown only when they are not zero, so 61000 gives "01:01" but 1500 gives
    // "00:01.500".
    Case const cases[] = {{0, "00:00"}, {1500, "00:01.500"}, {61000, "01:01"},
        {3600000, "01:00:00"}, {3600001, "01:00:00.001"}, {90000000, "25:00:00"},
        {90000500, "25:00:00.500"},
        // Beyond 2^31 ms the minutes and seconds still come out right.
        {2592001500LL, "720:00:01.500"}};
    for (Case const& c : cases)
        EXPECT_EQ(Format::timeMs(c.input), c.text) << c.input << " ms";
}

TEST(FormatMsToQTime, WrapsAtMidnight)
{
    EXPECT_EQ(Format::msToQTime(0), QTime(0, 0, 0, 0));
    EXPECT_EQ(Format::msToQTime(3723004), QTime(1, 2, 3, 4));
    // Whole days are dropped, as QTime holds less than 24 hours: 90000500 minus 86400000 leaves
    // 3600500 ms, one hour and a half second.
    EXPECT_EQ(Format::msToQTime(90000500), QTime(1, 0, 0, 500));
    // Exactly 30 days and 1500 ms, a count that no longer fits into 32 signed bits.
    EXPECT_EQ(Format::msToQTime(2592001500LL), QTime(0, 0, 1, 500));
}

TEST(FormatFull, HoursMinutesSecondsAndMilliseconds)
{
    struct FullCase
    {
        long long milliseconds;
        bool withMilliseconds;
        char const* text;
    };
    // Hours have at least two digits and grow as needed. Without milliseconds the rest is cut and
    // not rounded, so 3725999 still ends in :05. The smallest long long has no positive
    // counterpart in its type, so a plain change of sign could not give its length.
    FullCase const cases[] = {
        {0, false, "00:00:00"}, {5000, false, "00:00:05"}, {3725000, false, "01:02:05"},
        {36000000, false, "10:00:00"}, {360000000, false, "100:00:00"}, {750, true, "00:00:00.750"},
        {3725042, true, "01:02:05.042"}, {3725999, false, "01:02:05"},
        // A span before the start reads as its length behind a minus, not as negative parts.
        {-1500, true, "-00:00:01.500"}, {-3725000, false, "-01:02:05"},
        {std::numeric_limits<long long>::min(), true, "-2562047788015:12:55.808"},
    };
    for (FullCase const& c : cases)
        EXPECT_EQ(Format::formatFull(c.milliseconds, c.withMilliseconds), c.text) << c.milliseconds << " ms";
}

TEST(FormatSignificant, PartsThatAreNotZero)
{
    // Zero parts are left out even in the middle, as in "1h 4ms", and zero as a whole gives an
    // empty text. A minus stands once, in front of all parts.
    Case const cases[] = {{0, ""}, {40, "40ms"}, {750, "750ms"}, {1000, "1s"}, {1500, "1s 500ms"},
        {60000, "1m"}, {90000, "1m 30s"}, {420000, "7m"}, {3600000, "1h"}, {3723004, "1h 2m 3s 4ms"},
        {3600004, "1h 4ms"}, {360000000, "100h"}, {-1500, "-1s 500ms"}};
    for (Case const& c : cases)
        EXPECT_EQ(Format::formatSignificant(c.input), c.text) << c.input << " ms";
}

// The unit patterns are translated before the numbers go in.
TEST(FormatSignificant, UnitsAreTranslated)
{
    class UnitTranslator : public QTranslator
    {
    public:
        QString translate(char const* context, char const* source, char const*, int) const override
        {
            // Only this context is answered. A null text tells Qt that there is no translation
            // here, so it goes on to the source text.
            if (QByteArray(context) != "QTranslator")
                return QString();
            return QByteArray(source) == "%1h" ? QStringLiteral("%1 Std.") : QString();
        }
        // A QTranslator that has loaded no file counts as empty unless this is overridden.
        bool isEmpty() const override { return false; }
    } translator;
    QCoreApplication::installTranslator(&translator);
    // One hour and one minute: the hour takes the translated pattern, while the minute has no
    // translation and keeps "1m".
    QString const text = Format::formatSignificant(3660000);
    QCoreApplication::removeTranslator(&translator);
    EXPECT_EQ(text, "1 Std. 1m");
}

TEST(FormatPrettyNumber, WholeBelowOneHalfOtherwiseFormatted)
{
    struct NumberCase
    {
        double value;
        char const* text;
    };
    // A fraction below one half is dropped and the whole number shown, so 7.49 gives "7". From one
    // half on the value keeps two decimals, so 12.5 gives "12.50" and 23.976 is rounded to
    // "23.98". A small negative value must give "0" without a minus.
    NumberCase const cases[] = {{15.0, "15"}, {23.976, "23.98"}, {12.5, "12.50"}, {7.49, "7"},
        {0.3, "0"}, {12.3, "12"}, {12.7, "12.70"}, {29.97, "29.97"}, {-0.3, "0"},
        // Beyond the int range there is no whole form: the value keeps the format.
        {3e9, "3000000000.00"}};
    for (NumberCase const& c : cases)
        EXPECT_EQ(Format::prettyNumber(c.value, 'f', 2), c.text) << c.value;
}

// The default rate of 30000/1001 reads as 29.97 frames per second in the summaries.
Media::Video video(int width, int height, int frameRateN = 30000, int frameRateD = 1001)
{
    Media::Video record;
    record.width = width;
    record.height = height;
    record.frameRateN = frameRateN;
    record.frameRateD = frameRateD;
    return record;
}

Media::Audio audio(int sampleRate, Zanvel::Conf::ChannelLayout layout)
{
    Media::Audio record;
    record.sampleRate = sampleRate;
    record.channelLayout = layout;
    return record;
}

TEST(FormatVideoSettings, FrameSizeAndReducedRatio)
{
    struct SizeCase
    {
        int width;
        int height;
        char const* text;
    };
    // The ratio is divided by the greatest common divisor: 1440 and 1080 share 360, giving 4:3,
    // and 720 and 576 share 144, giving 5:4. A width of zero reduces to 0:1.
    SizeCase const cases[] = {{1920, 1080, "1920x1080 16:9"}, {1440, 1080, "1440x1080 4:3"},
        {720, 576, "720x576 5:4"}, {0, 720, "0x720 0:1"},
        // No height, no ratio: shown, not thrown.
        {1920, 0, "1920x0 0:0"}, {0, 0, "0x0 0:0"}};
    for (SizeCase const& c : cases)
    {
        Media::Video const record = video(c.width, c.height);
        EXPECT_EQ(Format::videoSettings(&record), c.text);
        // The same numbers go through the preset overload, which must not differ from the one for
        // records, not even for a zero height.
        Zanvel::Conf::FrameInfo const frame{static_cast<std::uint32_t>(c.width),
            static_cast<std::uint32_t>(c.height)};
        EXPECT_EQ(Format::videoSettings(frame), c.text);
    }
}

TEST(FormatProjectSettings, SummaryOfRecords)
{
    Media::Audio const stereo = audio(44100, Zanvel::Conf::CH_LAYOUT_STEREO);

    Media::Video const hd = video(1280, 720);
    EXPECT_EQ(Format::projectSettings(&hd, &stereo), "1280x720 16:9 29.97 FPS, 44.1 kHz Stereo");

    Media::Video const pal = video(720, 576, 25, 1);
    Media::Audio const mono = audio(48000, Zanvel::Conf::CH_LAYOUT_MONO);
    EXPECT_EQ(Format::projectSettings(&pal, &mono), "720x576 5:4 25 FPS, 48 kHz Mono");

    // A zero denominator must show as 0 FPS and not end in a division by zero.
    Media::Video const noRate = video(1920, 1080, 30, 0);
    EXPECT_EQ(Format::projectSettings(&noRate, &stereo), "1920x1080 16:9 0 FPS, 44.1 kHz Stereo");

    Media::Video const noHeight = video(1920, 0);
    EXPECT_EQ(Format::projectSettings(&noHeight, &stereo),
        "1920x0 0:0 29.97 FPS, 44.1 kHz Stereo");
}

TEST(FormatProjectSettings, PresetSummaryMatchesTheRecordSummary)
{
    Zanvel::Conf::SampleInfo const sample{44100, Zanvel::Conf::CH_LAYOUT_STEREO};
    EXPECT_EQ(Format::projectSettings(Zanvel::Conf::FrameInfo{1280, 720},
                  boost::rational<long long>(30000, 1001), sample),
        "1280x720 16:9 29.97 FPS, 44.1 kHz Stereo");
    EXPECT_EQ(Format::projectSettings(Zanvel::Conf::FrameInfo{1920, 1080},
                  boost::rational<long long>(24000, 1001), sample),
        "1920x1080 16:9 23.98 FPS, 44.1 kHz Stereo");
    // boost::rational reduces 50/2 to 25/1, and a whole rate is shown without decimals.
    EXPECT_EQ(Format::projectSettings(Zanvel::Conf::FrameInfo{1920, 1080},
                  boost::rational<long long>(50, 2), sample),
        "1920x1080 16:9 25 FPS, 44.1 kHz Stereo");
}

TEST(FormatAudioSettings, OneBitRateOrARange)
{
    Media::Audio const stereo = audio(48000, Zanvel::Conf::CH_LAYOUT_STEREO);
    // Equal lower and upper bit rates are shown once; the next line has different ones and gets a
    // range.
    EXPECT_EQ(Format::audioSettings(&stereo, 128000, 128000), "128 kbps 48 kHz Stereo");
    EXPECT_EQ(Format::audioSettings(&stereo, 96000, 320000), "96 kbps - 320 kbps 48 kHz Stereo");

    Zanvel::Conf::SampleInfo const mono{22050, Zanvel::Conf::CH_LAYOUT_MONO};
    EXPECT_EQ(Format::audioSettings(mono, 64000, 64000), "64 kbps 22.05 kHz Mono");
    // Large rates change the unit: 1500000 reads as 1.5 Mbps, not as 1500 kbps.
    EXPECT_EQ(Format::audioSettings(mono, 1500000, 1500000), "1.5 Mbps 22.05 kHz Mono");
}

// Translates the layout names of the domain "core" only.
class CoreTranslator : public QTranslator
{
public:
    bool isEmpty() const override
    {
        return false;
    }

    QString translate(char const* context, char const* sourceText, char const* = nullptr,
        int = -1) const override
    {
        // The escapes are the UTF-8 bytes of the accented letter. Each escape ends at the next
        // character that is not a hex digit, which "r" and "o" are not.
        if (QString(context) == "core" && QString(sourceText) == "Stereo")
            return QString::fromUtf8("St\xC3\xA9r\xC3\xA9o");
        return QString();
    }
};

TEST(FormatAudioSettings, LayoutNameIsTranslatedInTheCoreDomain)
{
    CoreTranslator translator;
    QCoreApplication::installTranslator(&translator);
    // Must come before the formatting, so that the layout name is looked up in the domain for
    // which the translator answers.
    Zanvel::Core::GetLocalizationManager().AddDomain("core");

    Media::Audio const stereo = audio(48000, Zanvel::Conf::CH_LAYOUT_STEREO);
    QString const text = Format::audioSettings(&stereo, 128000, 128000);

    QCoreApplication::removeTranslator(&translator);
    EXPECT_EQ(text, QString::fromUtf8("128 kbps 48 kHz St\xC3\xA9r\xC3\xA9o"));
}

} // namespace
