#pragma once

#include "Zanvel/Conf/FrameInfo.h"
#include "Zanvel/Conf/SampleInfo.h"

#include <QString>
#include <QTime>

#include <boost/rational.hpp>

namespace Media {
class Audio;
class Video;
} // namespace Media

// The short texts in which times, numbers and media formats are shown to the user. The record
// pointers must not be null.
namespace Format {

// "mm:ss" below an hour, "hh:mm:ss" below a day, then the whole hours and ":mm:ss".
QString time(int seconds);

// The time of day that many milliseconds after midnight, wrapping at midnight.
QTime msToQTime(long long milliseconds);

// As time(), with ".zzz" milliseconds appended when they are not zero.
QString timeMs(long long milliseconds);

// "hh:mm:ss" of a span of milliseconds, each part at least two digits and the hours not
// limited to a day, with ".zzz" appended when `withMilliseconds`; a negative span reads as its
// length with a leading "-".
QString formatFull(long long milliseconds, bool withMilliseconds);

// The parts of a span that are not zero, largest first and joined by spaces: "1h 2m 3s 4ms",
// "1m 30s", "750ms"; empty for 0, a leading "-" for a negative span. The unit patterns are
// translated in the context "QTranslator".
QString formatSignificant(long long milliseconds);

// The value as a whole number when its fraction is below one half, otherwise as
// QString::number(value, format, precision).
QString prettyNumber(double value, char format, int precision);

// "1280x720 16:9 29.97 FPS, <sample rate> <channel layout>".
QString projectSettings(Media::Video const* video, Media::Audio const* audio);
QString projectSettings(Zanvel::Conf::FrameInfo const& frame,
    boost::rational<long long> const& frameRate, Zanvel::Conf::SampleInfo const& sample);

// "1920x1080 16:9": the frame size and its reduced ratio.
QString videoSettings(Media::Video const* video);
QString videoSettings(Zanvel::Conf::FrameInfo const& frame);

// "<bit rate> <sample rate> <channel layout>"; the bit rate is a range when its bounds differ.
QString audioSettings(Media::Audio const* audio, long long lowerBitrate, long long upperBitrate);
QString audioSettings(Zanvel::Conf::SampleInfo const& sample, long long lowerBitrate,
    long long upperBitrate);

} // namespace Format
