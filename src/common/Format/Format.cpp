/*
 * Turns times, numbers and media formats into the short texts shown to the user. Two ways of
 * writing time live side by side: time() and timeMs() build a QTime and pass it through clockText,
 * which picks the pattern by size, while formatFull and formatSignificant work on the unsigned
 * length of a span and put the sign back in front. The public overloads for media records and for
 * plain frame or sample data unpack their fields and meet in shared helpers, so both spell a
 * format alike. No state is kept between calls.
 */
#include "Format/Format.h"

#include "Media/Audio.h"
#include "Media/Video.h"

#include "Zanvel/Conf/LayoutRecord.h"
#include "Zanvel/Core/LocalizationManager.h"
#include "Zanvel/Util/StringConversion.h"
#include "Zanvel/Util/UnitText.h"

#include <QCoreApplication>
#include <QObject>
#include <QStringList>

#include <limits>
#include <utility>

namespace Format {

namespace {

// These two are the bounds at which clockText changes its form: 3599 seconds read "59:59", 3600
// read "01:00:00".
int const secondsPerHour = 3600;
int const secondsPerDay = 86400;
long long const millisecondsPerDay = 86400000;

// Unsigned like the result of magnitude(), so that divisions and remainders of a span never mix
// signed and unsigned operands.
unsigned long long const millisecondsPerHour = 3600000;
unsigned long long const millisecondsPerMinute = 60000;
unsigned long long const millisecondsPerSecond = 1000;

// The span's pattern of each unit: its size, the size of the next larger unit (0 for none) and
// its text.
struct SignificantUnit
{
    // Milliseconds in one of this unit; used as a divisor, so it must not be zero.
    unsigned long long size;
    // A span is first reduced modulo this value, which removes what the larger units already show.
    unsigned long long within;
    char const* pattern;
};

// The order of the rows is the order of the parts in formatSignificant's text. The macro merely
// marks the patterns for translation; they are looked up when the text is built, and the context
// named there has to match the one here.
SignificantUnit const significantUnits[] = {
    {millisecondsPerHour, 0, QT_TRANSLATE_NOOP("QTranslator", "%1h")},
    {millisecondsPerMinute, millisecondsPerHour, QT_TRANSLATE_NOOP("QTranslator", "%1m")},
    {millisecondsPerSecond, millisecondsPerMinute, QT_TRANSLATE_NOOP("QTranslator", "%1s")},
    {1, millisecondsPerSecond, QT_TRANSLATE_NOOP("QTranslator", "%1ms")},
};

QString const minutesAndSeconds = "mm:ss";
QString const withMilliseconds = "mm:ss.zzz";

// A clock text of `seconds` whose minutes, seconds (and milliseconds) come from `clock`.
QString clockText(long long seconds, QTime const& clock, QString const& pattern)
{
    // Below an hour the hours are left out altogether rather than shown as "00".
    if (seconds < secondsPerHour)
        return clock.toString(pattern);
    if (seconds < secondsPerDay)
        return clock.toString("hh:" + pattern);
    // The clock wraps at midnight: from a day on, the hours come from the count.
    return QString("%1:%2").arg(seconds / secondsPerHour).arg(clock.toString(pattern));
}

// Width and height reduced by their greatest common divisor. A frame without height has no
// ratio: it shows as 0:0 rather than failing.
std::pair<long long, long long> reducedRatio(long long width, long long height)
{
    // boost::rational throws on a zero denominator, so this test has to come before the ratio is
    // built.
    if (height == 0)
        return {0, 0};
    // The constructor reduces the fraction: 1920 by 1080 share the divisor 120 and become 16:9.
    boost::rational<long long> const ratio(width, height);
    return {ratio.numerator(), ratio.denominator()};
}

QString frameText(long long width, long long height)
{
    std::pair<long long, long long> const ratio = reducedRatio(width, height);
    return QString("%1x%2 %3:%4")
        .arg(QString::number(width), QString::number(height), QString::number(ratio.first),
            QString::number(ratio.second));
}

double frameRateOf(Media::Video const& video)
{
    // A zero denominator yields the rate 0, which prettyNumber then shows as "0".
    if (video.frameRateD == 0)
        return 0.0;
    return static_cast<double>(video.frameRateN) / static_cast<double>(video.frameRateD);
}

// Needs no zero test, unlike the overload above: a boost::rational cannot hold a zero denominator.
double frameRateOf(boost::rational<long long> const& frameRate)
{
    return static_cast<double>(frameRate.numerator())
        / static_cast<double>(frameRate.denominator());
}

// The layout's display name, translated in the domain "core" (fetched anew on every call).
QString layoutName(int channelLayout)
{
    Zanvel::Core::Localizer const core = Zanvel::Core::GetLocalizationManagerForDomain("core");
    std::string const& name
        = Zanvel::Conf::LayoutRecord::Find(static_cast<Zanvel::Conf::ChannelLayout>(channelLayout))
              .name;
    return Zanvel::Util::fromUtf8(core.manager->Translate(name, core.domain));
}

QString projectText(long long width, long long height, double frameRate, long long sampleRate,
    int channelLayout)
{
    // One arg() call fills the five places in a single pass, so a "%" sequence inside a translated
    // name is not taken for a placeholder.
    return QString("%1 %2 %3, %4 %5")
        .arg(frameText(width, height), prettyNumber(frameRate, 'f', 2), QObject::tr("FPS"),
            Zanvel::Util::FormatSampleRate(sampleRate), layoutName(channelLayout));
}

QString audioText(long long sampleRate, int channelLayout, long long lowerBitrate,
    long long upperBitrate)
{
    QString bitrate = Zanvel::Util::FormatBitrate(lowerBitrate);
    // Equal bounds give a single rate. The bounds are shown in the order given, without sorting.
    if (lowerBitrate != upperBitrate)
        bitrate += " - " + Zanvel::Util::FormatBitrate(upperBitrate);
    return QString("%1 %2 %3").arg(bitrate, Zanvel::Util::FormatSampleRate(sampleRate), layoutName(channelLayout));
}

// The length of a span; also that of the most negative one, which has no positive counterpart.
unsigned long long magnitude(long long milliseconds)
{
    // Converting first and subtracting in unsigned arithmetic avoids the overflow of negating the
    // lowest value: -1500 wraps to 2^64 - 1500, and zero minus that wraps back to 1500.
    return milliseconds < 0 ? 0ULL - static_cast<unsigned long long>(milliseconds)
                            : static_cast<unsigned long long>(milliseconds);
}

QString signOf(long long milliseconds)
{
    return milliseconds < 0 ? QStringLiteral("-") : QString();
}

QString paddedNumber(unsigned long long value, int digits)
{
    // The width is a minimum: 5 in two digits gives "05", while 100 keeps its three digits.
    return QStringLiteral("%1").arg(value, digits, 10, QLatin1Char('0'));
}

} // namespace

QString formatFull(long long milliseconds, bool withMilliseconds)
{
    unsigned long long const span = magnitude(milliseconds);
    // Each remainder drops the larger units before the division: 3723004 ms give 1 hour, 123004 /
    // 60000 = 2 minutes and 3004 / 1000 = 3 seconds, so "01:02:03", or "01:02:03.004" with
    // milliseconds.
    QString text = signOf(milliseconds) + paddedNumber(span / millisecondsPerHour, 2) + ':'
        + paddedNumber(span % millisecondsPerHour / millisecondsPerMinute, 2) + ':'
        + paddedNumber(span % millisecondsPerMinute / millisecondsPerSecond, 2);
    if (withMilliseconds)
        text += '.' + paddedNumber(span % millisecondsPerSecond, 3);
    return text;
}

QString formatSignificant(long long milliseconds)
{
    unsigned long long const span = magnitude(milliseconds);
    QStringList parts;
    for (SignificantUnit const& unit : significantUnits) {
        // For 90000 ms the hours count 0 and are skipped, the minutes count 1, the seconds 30000 /
        // 1000 = 30 and the milliseconds 0, which leaves "1m 30s".
        unsigned long long const count = (unit.within ? span % unit.within : span) / unit.size;
        if (count != 0)
            parts.append(QCoreApplication::translate("QTranslator", unit.pattern).arg(count));
    }
    // The sign goes in front of the joined text once, not before each part.
    return parts.isEmpty() ? QString() : signOf(milliseconds) + parts.join(' ');
}

QString time(int seconds)
{
    // addSecs wraps at midnight, so clockText also gets the plain count: 90061 seconds leave the
    // clock at 01:01:01, and 90061 / 3600 = 25 gives "25:01:01".
    return clockText(seconds, QTime(0, 0, 0, 0).addSecs(seconds), minutesAndSeconds);
}

// Taking the milliseconds within their day (rather than their low 32 bits) keeps the clock
// right beyond 24.8 days too.
QTime msToQTime(long long milliseconds)
{
    // The remainder has to be taken before the cast, as it always fits an int: 90061000 becomes
    // 3661000, which is 01:01:01.
    return QTime(0, 0, 0, 0).addMSecs(static_cast<int>(milliseconds % millisecondsPerDay));
}

QString timeMs(long long milliseconds)
{
    // 61500 ms read "01:01.500" and 61000 ms read "01:01".
    QString const& pattern = milliseconds % 1000 != 0 ? withMilliseconds : minutesAndSeconds;
    return clockText(milliseconds / 1000, msToQTime(milliseconds), pattern);
}

// Values outside the int range have no whole-number form here and keep the given format.
QString prettyNumber(double value, char format, int precision)
{
    double const lowest = static_cast<double>(std::numeric_limits<int>::min());
    double const highest = static_cast<double>(std::numeric_limits<int>::max());
    // Written as a negated range test so that NaN, which fails every comparison, also takes this
    // way out. The half is added to the upper test because the value plus one half is cast to int
    // below, and a cast out of range is undefined.
    if (!(value >= lowest && value + 0.5 <= highest))
        return QString::number(value, format, precision);
    int const whole = static_cast<int>(value);
    // 25.3 cuts to 25 and 25.8 also cuts to 25, so it shows "25"; 29.97 cuts to 29 but 30.47 to
    // 30, so it keeps its decimals.
    if (whole == static_cast<int>(value + 0.5))
        return QString::number(whole);
    return QString::number(value, format, precision);
}

QString projectSettings(Media::Video const* video, Media::Audio const* audio)
{
    return projectText(video->width, video->height, frameRateOf(*video), audio->sampleRate,
        audio->channelLayout);
}

QString projectSettings(Zanvel::Conf::FrameInfo const& frame,
    boost::rational<long long> const& frameRate, Zanvel::Conf::SampleInfo const& sample)
{
    return projectText(frame.width, frame.height, frameRateOf(frameRate), sample.sampleRate,
        sample.channelLayout);
}

QString videoSettings(Media::Video const* video)
{
    return frameText(video->width, video->height);
}

QString videoSettings(Zanvel::Conf::FrameInfo const& frame)
{
    return frameText(frame.width, frame.height);
}

QString audioSettings(Media::Audio const* audio, long long lowerBitrate, long long upperBitrate)
{
    return audioText(audio->sampleRate, audio->channelLayout, lowerBitrate, upperBitrate);
}

QString audioSettings(Zanvel::Conf::SampleInfo const& sample, long long lowerBitrate,
    long long upperBitrate)
{
    return audioText(sample.sampleRate, sample.channelLayout, lowerBitrate, upperBitrate);
}

} // namespace Format
