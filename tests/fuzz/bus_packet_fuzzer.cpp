// Feeds arbitrary bytes to the bus packet reader as a stream, to the buffer that the bus reads
// its connections through (in pieces, as a socket delivers them), and to the body parsers.
#include "Packet.h"

#include <QBuffer>
#include <QCoreApplication>

#include <glog/logging.h>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    // The reader logs every broken field; the fuzzer feeds little else.
    FLAGS_minloglevel = google::GLOG_FATAL;
    static QCoreApplication* const application = new QCoreApplication(*argc, *argv);
    Q_UNUSED(application);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size)
{
    QByteArray bytes(reinterpret_cast<char const*>(data), static_cast<int>(size));
    Zanvel::Bazaar::ParseBodyMessage(bytes);
    Zanvel::Bazaar::ParseBodyStatus(bytes);
    Zanvel::Bazaar::ParseBodyResult(bytes);

    Zanvel::Bazaar::PacketBuffer buffer;
    int const piece = size > 0 ? 1 + data[0] % 64 : 1;
    for (int start = 0; start < bytes.size(); start += piece)
    {
        buffer.Append(bytes.mid(start, piece), Zanvel::Bazaar::PacketBuffer::Clock::now());
        Zanvel::Bazaar::Packet packet;
        while (buffer.Next(packet))
            Zanvel::Bazaar::ParseBodyMessage(packet.body);
    }

    QBuffer stream(&bytes);
    stream.open(QIODevice::ReadOnly);
    while (stream.bytesAvailable() > 0)
    {
        Zanvel::Bazaar::Packet const packet = Zanvel::Bazaar::ReadPacket(&stream);
        if (!packet.IsComplete())
            continue;
        Zanvel::Bazaar::ParseBodyMessage(packet.body);
        Zanvel::Bazaar::ParseBodyStatus(packet.body);
        Zanvel::Bazaar::ParseBodyResult(packet.body);
    }
    return 0;
}
