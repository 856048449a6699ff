#pragma once

#include <QByteArray>
#include <QString>
#include <QVector>

#include <chrono>

class QIODevice;

namespace Zanvel {
namespace Bazaar {

// The fixed start of every packet on the bus.
extern QByteArray const signature;
extern QByteArray const commandStatus;
extern QByteArray const commandResult;
extern QByteArray const commandMessage;

// What a reader accepts: a packet announcing more is refused unread, and its connection closed.
constexpr int maxHeaderSize = 64 * 1024;
constexpr int maxBodySize = 16 * 1024 * 1024;
// Signature, header size and header checksum.
constexpr int packetPrefixSize = 29;
constexpr int minHeaderSize = 14;
// The longest packet a reader takes.
constexpr int maxPacketSize = packetPrefixSize + maxHeaderSize + maxBodySize;

// One packet as the reader found it.
struct Packet
{
    int headerSize = 0;
    unsigned short headerChecksum = 0;
    QByteArray context;
    QByteArray command;
    int bodySize = 0;
    unsigned short bodyChecksum = 0;
    // Empty unless it was read whole and passed its checksum.
    QByteArray body;
    // The packet announced a header or body beyond the bounds above.
    bool oversized = false;

    // Receivers act on complete packets only.
    bool IsComplete() const;
};

struct BodyMessage
{
    long long id = 0;
    QByteArray name;
    QByteArray data;
};

struct BodyStatus
{
    QVector<QByteArray> members;
};

struct BodyResult
{
    long long id = 0;
    QByteArray code;
    QByteArray description;
};

QByteArray CreatePacket(QByteArray const& context, QByteArray const& command, QByteArray const& body);
// Finds, reads and checks the next packet; blocks while it waits for bytes.
Packet ReadPacket(QIODevice* device);

// The bytes of one connection as they come, and the packets they make up. It never waits: a
// packet is read, as ReadPacket reads it, once all of its bytes are there.
class PacketBuffer
{
public:
    using Clock = std::chrono::steady_clock;

    void Append(QByteArray const& bytes, Clock::time_point now);
    // The next packet whose bytes have all come, complete or not; false while the bytes end
    // inside one. Bytes before a signature are dropped.
    bool Next(Packet& packet);
    // Whether the bytes end inside a packet whose first byte came more than `limit` ago, and
    // that has not kept coming at a megabyte a second since: a large packet sent at once may
    // take longer than the limit on a busy machine, a packet that drips may not.
    bool Stalled(Clock::time_point now, Clock::duration limit) const;
    int Size() const { return bytes_.size(); }

private:
    QByteArray bytes_;
    // Below this many bytes the packet under way is not complete yet.
    int wanted_ = 0;
    // When the first of the bytes held came, and when the last did.
    Clock::time_point since_;
    Clock::time_point lastAppend_;
};

QByteArray CreateBodyMessage(long long id, QByteArray const& name, QByteArray const& data);
QByteArray CreateBodyStatus(QVector<QByteArray> const& members);
QByteArray CreateBodyResult(long long id, QByteArray const& code);

BodyMessage ParseBodyMessage(QByteArray const& body);
// An empty list when the body is broken; never a partial one.
BodyStatus ParseBodyStatus(QByteArray const& body);
BodyResult ParseBodyResult(QByteArray const& body);

// Name bytes as text, up to their first zero byte.
QString DecodeName(QByteArray const& bytes);

} // namespace Bazaar
} // namespace Zanvel
