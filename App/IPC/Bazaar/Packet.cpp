#include "Packet.h"

#include "IOUtils.h"

#include <QIODevice>
#include <QString>

#include <glog/logging.h>

namespace Zanvel {
namespace Bazaar {

namespace {

char const rawSignature[] = "<ZANVEL:BAZAAR:IPC:1.0>";

// Reads little-endian numbers and length-prefixed fields from a byte array, checking each one
// against the bytes that are there.
class FieldReader
{
public:
    explicit FieldReader(QByteArray const& bytes, int offset = 0)
        : bytes_(bytes)
        , offset_(offset)
    {
    }

    template <class T>
    bool number(T& value)
    {
        if (remaining() < static_cast<long long>(sizeof(T)))
            return false;
        unsigned long long bits = 0;
        for (std::size_t i = 0; i < sizeof(T); ++i)
            bits |= static_cast<unsigned long long>(static_cast<unsigned char>(bytes_[offset_ + static_cast<int>(i)])) << (8 * i);
        value = static_cast<T>(bits);
        offset_ += static_cast<int>(sizeof(T));
        return true;
    }

    // A 32-bit length and that many bytes.
    bool field(QByteArray& value)
    {
        int const start = offset_;
        int length = 0;
        if (!number(length) || length < 0 || remaining() < length)
        {
            offset_ = start;
            return false;
        }
        value = bytes_.mid(offset_, length);
        offset_ += length;
        return true;
    }

    long long remaining() const { return static_cast<long long>(bytes_.size()) - offset_; }

private:
    QByteArray const& bytes_;
    int offset_;
};

QByteArray lengthField(QByteArray const& bytes)
{
    return PackNumber<int>(bytes.size()) + bytes;
}

unsigned short checksumOf(QByteArray const& bytes)
{
    return qChecksum(bytes.constData(), static_cast<uint>(bytes.size()));
}

// Where the reader takes its bytes from.
class Source
{
public:
    virtual ~Source() = default;
    // Consumes bytes up to and including the next signature; false when the stream runs dry.
    virtual bool skipToSignature() = 0;
    // `size` bytes; fewer only when no more come, after `msecs` of silence on a device.
    virtual QByteArray take(long long size, int msecs) = 0;
};

// A device that is waited for: the reader blocks while bytes are on their way.
class DeviceSource : public Source
{
public:
    explicit DeviceSource(QIODevice* device)
        : device_(device)
    {
    }

    // A packet that begins right where the stream stands is taken in one read; otherwise the
    // stream is read one byte at a time, never past the signature.
    bool skipToSignature() override
    {
        if (device_->peek(signature.size()) == signature)
            return device_->read(signature.size()).size() == signature.size();
        int position = 0;
        while (position < signature.size())
        {
            if (device_->bytesAvailable() <= 0 && !device_->waitForReadyRead(1000))
                return false;
            QByteArray const byte = ReadDataWithTimeout(device_, 1, 30000);
            if (byte.isEmpty())
                return false;
            if (byte[0] == signature[position])
                ++position;
            else
                position = byte[0] == signature[0] ? 1 : 0;
        }
        return true;
    }

    QByteArray take(long long size, int msecs) override { return ReadDataWithTimeout(device_, size, msecs); }

private:
    QIODevice* device_;
};

// Bytes that have come so far; running out of them means waiting for more, not a broken packet.
class BufferSource : public Source
{
public:
    // The bytes end inside a packet: reading goes on once `wanted` bytes are there. Bytes
    // before `keepFrom` can be dropped meanwhile.
    struct Starved
    {
        int wanted;
        int keepFrom;
    };

    explicit BufferSource(QByteArray const& bytes)
        : bytes_(bytes)
    {
    }

    // Garbage before a signature is dropped; a tail that may begin one is kept.
    bool skipToSignature() override
    {
        int const found = bytes_.indexOf(signature);
        if (found >= 0)
        {
            start_ = found;
            position_ = found + signature.size();
            return true;
        }
        int keep = bytes_.lastIndexOf(signature[0]);
        if (keep < 0 || !signature.startsWith(bytes_.mid(keep)))
            keep = bytes_.size();
        throw Starved{bytes_.size() + 1, keep};
    }

    QByteArray take(long long size, int) override
    {
        if (bytes_.size() - position_ < size)
            throw Starved{static_cast<int>(position_ + size), start_};
        QByteArray const taken = bytes_.mid(position_, static_cast<int>(size));
        position_ += static_cast<int>(size);
        return taken;
    }

    int position() const { return position_; }

private:
    QByteArray const& bytes_;
    int start_ = 0;
    int position_ = 0;
};

// Context, command, body size and body checksum from a checked header.
void parseHeader(QByteArray const& header, Packet& packet)
{
    FieldReader reader(header);
    if (!reader.field(packet.context))
    {
        LOG(ERROR) << "Can't parse a context name";
        packet.context.clear();
        return;
    }
    QByteArray command;
    int bodySize = 0;
    unsigned short bodyChecksum = 0;
    if (!reader.field(command) || !reader.number(bodySize) || !reader.number(bodyChecksum))
    {
        LOG(ERROR) << "Can't parse a command";
        return;
    }
    packet.command = command;
    packet.bodySize = bodySize;
    packet.bodyChecksum = bodyChecksum;
}

void readBody(Source& source, Packet& packet)
{
    if (packet.bodySize > maxBodySize)
    {
        LOG(ERROR) << "The body size " << packet.bodySize << " is beyond " << maxBodySize;
        packet.oversized = true;
        return;
    }
    QByteArray const body = source.take(packet.bodySize, 30000);
    unsigned short const computed = checksumOf(body);
    if (computed == packet.bodyChecksum && body.size() == packet.bodySize)
        packet.body = body;
    else
        LOG(ERROR) << "Invalid body checksum " << computed << " (expected: " << packet.bodyChecksum << ")";
}

// Finds, reads and checks the next packet of the source.
Packet readFrom(Source& source)
{
    Packet packet;
    if (!source.skipToSignature())
        return packet;

    QByteArray const sizeBytes = source.take(4, 500);
    int headerSize = 0;
    if (!FieldReader(sizeBytes).number(headerSize))
    {
        LOG(ERROR) << "Can't read a header size: " << 0;
        return packet;
    }
    QByteArray const checksumBytes = source.take(2, 500);
    unsigned short headerChecksum = 0;
    if (!FieldReader(checksumBytes).number(headerChecksum))
        LOG(ERROR) << "Can't read a header checksum: " << 0;

    packet.headerSize = headerSize;
    packet.headerChecksum = headerChecksum;
    if (headerSize < minHeaderSize)
        return packet;
    if (headerSize > maxHeaderSize)
    {
        LOG(ERROR) << "The header size " << headerSize << " is beyond " << maxHeaderSize;
        packet.oversized = true;
        return packet;
    }

    QByteArray const header = source.take(headerSize, 30000);
    unsigned short const computed = checksumOf(header);
    if (computed != headerChecksum)
    {
        LOG(ERROR) << "Invalid header checksum " << computed << " (expected: " << headerChecksum << ")";
        return packet;
    }
    parseHeader(header, packet);
    if (!packet.command.isEmpty() && packet.bodySize >= 4)
        readBody(source, packet);
    return packet;
}

} // namespace

QByteArray const signature(rawSignature, static_cast<int>(sizeof(rawSignature) - 1));
QByteArray const commandStatus("STATUS");
QByteArray const commandResult("RESULT");
QByteArray const commandMessage("MESSAGE");

bool Packet::IsComplete() const
{
    return headerSize >= minHeaderSize && !command.isEmpty() && bodySize >= 4 && body.size() >= 4;
}

QByteArray CreatePacket(QByteArray const& context, QByteArray const& command, QByteArray const& body)
{
    QByteArray const header = lengthField(context) + lengthField(command) + PackNumber<int>(body.size()) + CalcCRC(body);
    return signature + PackNumber<int>(header.size()) + CalcCRC(header) + header + body;
}

Packet ReadPacket(QIODevice* device)
{
    DeviceSource source(device);
    return readFrom(source);
}

void PacketBuffer::Append(QByteArray const& bytes, Clock::time_point now)
{
    if (bytes.isEmpty())
        return;
    if (bytes_.isEmpty())
        since_ = now;
    bytes_.append(bytes);
    lastAppend_ = now;
}

bool PacketBuffer::Next(Packet& packet)
{
    if (bytes_.size() < wanted_)
        return false;
    BufferSource source(bytes_);
    try
    {
        packet = readFrom(source);
    }
    catch (BufferSource::Starved const& starved)
    {
        bytes_.remove(0, starved.keepFrom);
        wanted_ = starved.wanted - starved.keepFrom;
        if (bytes_.isEmpty())
            wanted_ = 0;
        return false;
    }
    bytes_.remove(0, source.position());
    wanted_ = 0;
    // What is left came with the last bytes at the latest.
    since_ = lastAppend_;
    return true;
}

bool PacketBuffer::Stalled(Clock::time_point now, Clock::duration limit) const
{
    // A microsecond a byte: a megabyte a second.
    Clock::duration const earned = std::chrono::microseconds(bytes_.size());
    return !bytes_.isEmpty() && now - since_ > limit + earned;
}

QByteArray CreateBodyMessage(long long id, QByteArray const& name, QByteArray const& data)
{
    return PackNumber<long long>(id) + lengthField(name) + lengthField(data);
}

QByteArray CreateBodyStatus(QVector<QByteArray> const& members)
{
    QByteArray body = PackNumber<int>(members.size());
    for (QByteArray const& member : members)
        body += lengthField(member);
    return body;
}

QByteArray CreateBodyResult(long long id, QByteArray const& code)
{
    return PackNumber<long long>(id) + lengthField(code) + lengthField(QByteArray());
}

BodyMessage ParseBodyMessage(QByteArray const& body)
{
    BodyMessage message;
    FieldReader reader(body);
    if (!reader.number(message.id) || !reader.field(message.name))
    {
        LOG(ERROR) << "Can't parse a client name";
        return message;
    }
    if (!reader.field(message.data))
        LOG(ERROR) << "Can't parse a message";
    return message;
}

BodyStatus ParseBodyStatus(QByteArray const& body)
{
    FieldReader reader(body);
    int count = 0;
    if (!reader.number(count) || count <= 0 || reader.remaining() < 4LL * count)
        return {};
    BodyStatus status;
    status.members.reserve(count);
    for (int i = 0; i < count; ++i)
    {
        QByteArray name;
        if (!reader.field(name))
            return {};
        status.members.push_back(name);
    }
    return status;
}

BodyResult ParseBodyResult(QByteArray const& body)
{
    BodyResult result;
    FieldReader reader(body);
    if (!reader.number(result.id) || !reader.field(result.code))
    {
        LOG(ERROR) << "Can't parse an error code";
        return result;
    }
    if (!reader.field(result.description))
        LOG(ERROR) << "Can't parse an error description";
    return result;
}

QString DecodeName(QByteArray const& bytes)
{
    int const end = bytes.indexOf('\0');
    return QString::fromUtf8(end < 0 ? bytes : bytes.left(end));
}

} // namespace Bazaar
} // namespace Zanvel
