/*
 * Turns a checksum into packet bytes and reads a given number of bytes from a device, with a limit
 * on each wait.
 */
#include "IOUtils.h"

#include <QIODevice>

#include <glog/logging.h>

namespace Zanvel {

QByteArray CalcCRC(QByteArray const& data)
{
    return PackNumber<unsigned short>(qChecksum(data.constData(), static_cast<uint>(data.size())));
}

QByteArray ReadDataWithTimeout(QIODevice* device, long long size, int msecs)
{
    QByteArray result;
    while (result.size() < size)
    {
        // Waits only when nothing is buffered, so bytes already there are read even with a limit
        // of 0.
        if (device->bytesAvailable() <= 0 && !device->waitForReadyRead(msecs))
            break;
        // Only what is there: an announced size allocates nothing before its bytes come.
        QByteArray const chunk = device->read(qMin(size - result.size(), device->bytesAvailable()));
        // A failed read gives nothing; stopping here keeps the loop from spinning.
        if (chunk.isEmpty())
            break;
        result.append(chunk);
    }
    if (result.size() < size)
        LOG(ERROR) << "Could't read " << size << " bytes. Have read only " << result.size() << " (TIMEOUT)";
    return result;
}

} // namespace Zanvel
