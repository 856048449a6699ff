/*
 * Formats rates as a number and a translated unit, with both public functions sharing one scaling
 * loop.
 */
#include "Zanvel/Util/UnitText.h"

#include <QObject>
#include <QStringList>

namespace Zanvel {
namespace Util {
namespace {

// Each unit is a thousand times the one before.
QString scaledText(long long value, QStringList const& units)
{
    double scaled = static_cast<double>(value);
    int unit = 0;
    // 1411200 is divided twice and reads "1.411 Mbps"; 999 stays "999 bps". The last unit takes
    // whatever is left, so the index stays within the list.
    while (unit + 1 < units.size() && (scaled >= 1000.0 || scaled <= -1000.0)) {
        scaled /= 1000.0;
        ++unit;
    }
    return QString("%1 %2").arg(QString::number(scaled, 'g', 4), units[unit]);
}

} // namespace

QString FormatSampleRate(long long sampleRate)
{
    return scaledText(sampleRate, {QObject::tr("Hz"), QObject::tr("kHz"), QObject::tr("MHz")});
}

QString FormatBitrate(long long bitrate)
{
    return scaledText(bitrate, {QObject::tr("bps"), QObject::tr("kbps"), QObject::tr("Mbps")});
}

} // namespace Util
} // namespace Zanvel
