#pragma once

#include <QByteArray>
#include <QString>
#include <QVector>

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
// The polls read a connection once it holds at least this many bytes.
constexpr int minBufferedForRead = 48;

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
