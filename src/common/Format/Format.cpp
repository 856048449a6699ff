#include "Format/Format.h"

#include "Media/Audio.h"
#include "Media/Video.h"

#include "Zanvel/Conf/LayoutRecord.h"
#include "Zanvel/Core/LocalizationManager.h"
#include "Zanvel/Util/StringConversion.h"
#include "Zanvel/Util/UnitText.h"

#include <QObject>

#include <limits>
#include <utility>

namespace Format {

namespace {

int const secondsPerHour = 3600;
int const secondsPerDay = 86400;
long long const millisecondsPerDay = 86400000;

QString const minutesAndSeconds = "mm:ss";
QString const withMilliseconds = "mm:ss.zzz";

// A clock text of `seconds` whose minutes, seconds (and milliseconds) come from `clock`.
QString clockText(long long seconds, QTime const& clock, QString const& pattern)
{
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
    if (height == 0)
        return {0, 0};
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
    if (video.frameRateD == 0)
        return 0.0;
    return static_cast<double>(video.frameRateN) / static_cast<double>(video.frameRateD);
}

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
    return QString("%1 %2 %3, %4 %5")
        .arg(frameText(width, height), prettyNumber(frameRate, 'f', 2), QObject::tr("FPS"),
            Zanvel::Util::FormatSampleRate(sampleRate), layoutName(channelLayout));
}

QString audioText(long long sampleRate, int channelLayout, long long lowerBitrate,
    long long upperBitrate)
{
    QString bitrate = Zanvel::Util::FormatBitrate(lowerBitrate);
    if (lowerBitrate != upperBitrate)
        bitrate += " - " + Zanvel::Util::FormatBitrate(upperBitrate);
    return QString("%1 %2 %3").arg(bitrate, Zanvel::Util::FormatSampleRate(sampleRate), layoutName(channelLayout));
}

} // namespace

QString time(int seconds)
{
    return clockText(seconds, QTime(0, 0, 0, 0).addSecs(seconds), minutesAndSeconds);
}

// Taking the milliseconds within their day (rather than their low 32 bits) keeps the clock
// right beyond 24.8 days too.
QTime msToQTime(long long milliseconds)
{
    return QTime(0, 0, 0, 0).addMSecs(static_cast<int>(milliseconds % millisecondsPerDay));
}

QString timeMs(long long milliseconds)
{
    QString const& pattern = milliseconds % 1000 != 0 ? withMilliseconds : minutesAndSeconds;
    return clockText(milliseconds / 1000, msToQTime(milliseconds), pattern);
}

// Values outside the int range have no whole-number form here and keep the given format.
QString prettyNumber(double value, char format, int precision)
{
    double const lowest = static_cast<double>(std::numeric_limits<int>::min());
    double const highest = static_cast<double>(std::numeric_limits<int>::max());
    if (!(value >= lowest && value + 0.5 <= highest))
        return QString::number(value, format, precision);
    int const whole = static_cast<int>(value);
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
