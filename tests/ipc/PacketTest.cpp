/*
 * Checks the packet format of the bus from both sides: bodies and packets are built with the
 * library's own functions, damaged at known offsets or put together by hand, and read back. One
 * table of streams drives both the reader that pulls from a device and the buffer that is fed
 * bytes as they arrive, so the two must agree on what a stream holds. Further tables cover the
 * status and message bodies, and the last test covers the buffer's sense of time, using made-up
 * time points instead of real waiting.
 */
#include "IOUtils.h"
#include "Packet.h"

#include "LogCapture.h"

#include <QBuffer>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

using namespace Zanvel;
using namespace Zanvel::Bazaar;

namespace {

// A read-only device over fixed bytes; it never waits.
class Bytes
{
public:
    explicit Bytes(QByteArray const& bytes)
        : data_(bytes)
        , buffer_(&data_)
    {
        buffer_.open(QIODevice::ReadOnly);
    }

    QBuffer* device() { return &buffer_; }
    QByteArray rest() { return buffer_.readAll(); }

private:
    // Declared ahead of the buffer, which keeps a pointer to it and so needs it to be constructed
    // first and destroyed last.
    QByteArray data_;
    QBuffer buffer_;
};

// Compares only the beginning of each error, so a case need not spell out the numbers that follow.
bool logged(LogCapture const& log, std::string const& start)
{
    auto const texts = log.texts(google::GLOG_ERROR);
    return std::any_of(texts.begin(), texts.end(), [&](std::string const& text) { return text.rfind(start, 0) == 0; });
}

QByteArray statusPacket()
{
    return CreatePacket("x", commandStatus, CreateBodyStatus({"a", "bb"}));
}

// Works on its own copy and overwrites as many bytes as it puts in, so the offsets of the later
// fields stay the same.
QByteArray replaced(QByteArray bytes, int offset, QByteArray const& with)
{
    return bytes.replace(offset, with.size(), with);
}

QByteArray flipped(QByteArray bytes, int offset)
{
    // One changed bit is enough: a CRC detects every single-bit error.
    bytes[offset] = static_cast<char>(bytes[offset] ^ 0x01);
    return bytes;
}

// A header with the given fields and a valid checksum, then the given body bytes.
QByteArray rawPacket(QByteArray const& header, QByteArray const& body = QByteArray())
{
    // The checksum is computed over the header as given, however malformed. A bad length inside it
    // therefore gets past the checksum test and reaches the code that parses the fields.
    return signature + PackNumber<int>(header.size()) + CalcCRC(header) + header + body;
}

} // namespace

// Numbers are packed with the lowest byte first, and the checksum bytes follow the same order:
// 0x906E is stored as 6e 90.
TEST(BusBytes, ChecksumOfTheCheckStringIsTheFrameCheckSequence)
{
    EXPECT_EQ(CalcCRC("123456789"), QByteArray::fromHex("6e90"));
    EXPECT_EQ(PackNumber<int>(0x01020304), QByteArray::fromHex("04030201"));
    EXPECT_EQ(PackNumber<long long>(-2), QByteArray::fromHex("feffffffffffffff"));
    EXPECT_EQ(PackNumber<unsigned short>(0x906E), QByteArray::fromHex("6e90"));
}

TEST(BusBytes, ShortReadReturnsWhatCameAndSaysSo)
{
    Bytes bytes("abc");
    LogCapture log;
    EXPECT_EQ(ReadDataWithTimeout(bytes.device(), 4, 10), QByteArray("abc"));
    EXPECT_TRUE(logged(log, "Could't read 4 bytes. Have read only 3 (TIMEOUT)"));
}

TEST(BusPacket, RoundTripKeepsEveryFieldAndTheDocumentedSizes)
{
    QByteArray const body = CreateBodyStatus({"a", "bb"});
    QByteArray const packet = statusPacket();
    // 50 is what surrounds the body: 23 bytes of signature, 4 of header size, 2 of header checksum
    // and a header of 21. That header is 4 + 1 for the context, 4 + 6 for the command, 4 for the
    // body size and 2 for the body checksum.
    EXPECT_EQ(packet.size(), 50 + body.size());
    Bytes bytes(packet);
    Packet const read = ReadPacket(bytes.device());
    EXPECT_TRUE(read.IsComplete());
    EXPECT_EQ(read.headerSize, 21);
    EXPECT_EQ(read.context, QByteArray("x"));
    EXPECT_EQ(read.command, commandStatus);
    EXPECT_EQ(read.body, body);
}

struct ReaderCase
{
    // Becomes part of the test's name, so it must be unique in its table and hold only letters,
    // digits and underscores.
    char const* name;
    QByteArray stream;
    bool complete;
    // The size as read from the stream, even when it is refused: -5 is reported as -5. It stays 0
    // when the stream ends before the size does.
    int headerSize;
    QByteArray command;
    // The beginning of an expected error; null here means that the log is not checked, not that it
    // must be empty.
    char const* logLine;
    // Whether a valid packet after the case is still found; without it the case ends the stream.
    bool followingFound;
    bool oversized = false;
};

class BusPacketReader : public ::testing::TestWithParam<ReaderCase>
{
};

TEST_P(BusPacketReader, ReadsOrRefusesAsTheFormatSays)
{
    ReaderCase const& c = GetParam();
    Bytes bytes(c.followingFound ? c.stream + statusPacket() : c.stream);
    LogCapture log;
    Packet const first = ReadPacket(bytes.device());
    EXPECT_EQ(first.IsComplete(), c.complete);
    EXPECT_EQ(first.headerSize, c.headerSize);
    EXPECT_EQ(first.command, c.command);
    EXPECT_EQ(first.oversized, c.oversized);
    if (!first.IsComplete())
    {
        // A refused packet carries no body even if the bytes were there, as with a flipped body
        // byte, so damaged data cannot be taken for a message.
        EXPECT_TRUE(first.body.isEmpty());
    }
    if (c.logLine != nullptr)
    {
        EXPECT_TRUE(logged(log, c.logLine)) << c.logLine;
    }
    Packet const second = ReadPacket(bytes.device());
    // The second read shows where the first one stopped. Had it consumed too much after a refusal,
    // the valid packet behind it would be lost.
    EXPECT_EQ(second.IsComplete() && second.command == commandStatus, c.followingFound);
}

// Fed one byte at a time, the buffer finds in a stream what the reader finds in it, and where
// the reader runs dry it waits.
TEST_P(BusPacketReader, BufferFedByteByByteFindsWhatTheReaderFinds)
{
    ReaderCase const& c = GetParam();
    QByteArray const stream = c.followingFound ? c.stream + statusPacket() : c.stream;
    PacketBuffer buffer;
    // The clock's zero point; only the differences from it matter, so no real time has to pass.
    PacketBuffer::Clock::time_point const start;
    std::vector<Packet> found;
    LogCapture log;
    for (char const byte : stream)
    {
        buffer.Append(QByteArray(1, byte), start);
        Packet packet;
        // One append may complete more than one packet or none, so the buffer is asked until it
        // has no more to give.
        while (buffer.Next(packet))
            found.push_back(packet);
    }
    if (!c.followingFound)
    {
        EXPECT_TRUE(found.empty());
        // The reader reports a cut-off packet, while the buffer gives out nothing and counts as
        // stalled once the time is up. An empty stream never stalls, having begun no packet. The
        // log line is not checked on this path, since the buffer is still waiting.
        EXPECT_EQ(buffer.Stalled(start + std::chrono::seconds(2), std::chrono::seconds(1)), !c.stream.isEmpty());
        return;
    }
    // A refused packet is handed out too, exactly once, ahead of the valid one that follows it.
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0].IsComplete(), c.complete);
    EXPECT_EQ(found[0].headerSize, c.headerSize);
    EXPECT_EQ(found[0].command, c.command);
    EXPECT_EQ(found[0].oversized, c.oversized);
    if (c.logLine != nullptr)
    {
        EXPECT_TRUE(logged(log, c.logLine)) << c.logLine;
    }
    EXPECT_TRUE(found[1].IsComplete() && found[1].command == commandStatus);
    EXPECT_EQ(buffer.Size(), 0);
}

// The signature fills bytes 0 to 22, the header size stands at 23 and the header checksum at 27.
// The header has 22 bytes: 4 + 1 for the context, 4 + 7 for the command, 4 for the body size and 2
// for the body checksum, so the body starts at 51. The header size lies outside both checksums, so
// a case can replace it without making either one wrong.
QByteArray const validPacket = CreatePacket("x", commandMessage, CreateBodyMessage(1, "to", "data"));
// Offsets in a packet of context "x": header from 29, command length at 34, body size at 45.
constexpr int headerStart = 29;

// The smallest header is 4 + 4 + 4 + 2 = 14 bytes, with empty context and command; HeaderOf13 is
// one short of it. FlippedHeaderByte hits offset 34 and turns the command length 7 into 6 while
// the stored checksum stays. HeaderEndsRightAfterCommand has 4 + 4 + 7 + 3 = 18 bytes, leaving 3
// where the body size and checksum need 6. Lengths such as 0x7fffffff overflow an int if an offset
// is added to them before the comparison. Sizes over the bounds are refused as oversized, and
// reading still resumes at the next packet.
INSTANTIATE_TEST_SUITE_P(
    EdgeCases, BusPacketReader,
    ::testing::Values(
        ReaderCase{"GarbageBefore", "garbage<ZAN" + validPacket, true, 22, commandMessage, nullptr, true},
        ReaderCase{"RestartedSignature", "<ZAN" + validPacket, true, 22, commandMessage, nullptr, true},
        ReaderCase{"EmptyContextAndCommand", CreatePacket("", "", "body"), false, 14, "", nullptr, true},
        ReaderCase{"HeaderOf13", rawPacket(QByteArray(13, 'h')), false, 13, "", nullptr, true},
        ReaderCase{"NegativeHeaderSize", replaced(validPacket, 23, PackNumber<int>(-5)), false, -5, "", nullptr, true},
        ReaderCase{"FlippedHeaderByte", flipped(validPacket, headerStart + 5), false, 22, "", "Invalid header checksum ",
                   true},
        ReaderCase{"FlippedBodyByte", flipped(validPacket, validPacket.size() - 1), false, 22, commandMessage,
                   "Invalid body checksum ", true},
        ReaderCase{"BodyOfThreeBytes", CreatePacket("x", commandStatus, "abc"), false, 21, commandStatus, nullptr, true},
        ReaderCase{"ContextLengthPastHeader", rawPacket(PackNumber<int>(100) + QByteArray(10, 'c')), false, 14, "",
                   "Can't parse a context name", true},
        ReaderCase{"NegativeContextLength", rawPacket(PackNumber<int>(-1) + QByteArray(10, 'c')), false, 14, "",
                   "Can't parse a context name", true},
        ReaderCase{"CommandLengthPastHeader",
                   rawPacket(PackNumber<int>(0) + PackNumber<int>(0x7fffffff) + QByteArray(6, 'c')), false, 14, "",
                   "Can't parse a command", true},
        ReaderCase{"HeaderEndsRightAfterCommand", rawPacket(PackNumber<int>(0) + PackNumber<int>(7) + "MESSAGE" + "abc"),
                   false, 18, "", "Can't parse a command", true},
        ReaderCase{"HeaderSizeOverBound", replaced(validPacket, 23, PackNumber<int>(maxHeaderSize + 1)), false,
                   maxHeaderSize + 1, "", "The header size ", true, true},
        ReaderCase{"BodySizeOverBound",
                   rawPacket(PackNumber<int>(0) + PackNumber<int>(7) + "MESSAGE" + PackNumber<int>(0x7fffffff)
                             + PackNumber<unsigned short>(0)),
                   false, 21, commandMessage, "The body size ", true, true},
        ReaderCase{"TruncatedHeaderSize", signature + "ab", false, 0, "", "Can't read a header size: 0", false},
        ReaderCase{"TruncatedHeaderChecksum", signature + PackNumber<int>(22) + "a", false, 22, "",
                   "Can't read a header checksum: 0", false},
        ReaderCase{"TruncatedBody", validPacket.left(validPacket.size() - 2), false, 22, commandMessage,
                   "Invalid body checksum ", false},
        ReaderCase{"NothingAtAll", "", false, 0, "", nullptr, false}),
    [](::testing::TestParamInfo<ReaderCase> const& info) { return std::string(info.param.name); });

struct StatusCase
{
    char const* name;
    QByteArray body;
    QVector<QByteArray> members;
};

class BusStatusBody : public ::testing::TestWithParam<StatusCase>
{
};

// One bad entry discards the whole list, including names already read, so a damaged status never
// passes for a shorter membership.
TEST_P(BusStatusBody, ParsesWholeOrNotAtAll)
{
    EXPECT_EQ(ParseBodyStatus(GetParam().body).members, GetParam().members);
}

// A body is a count, then a length and the bytes for each name. {"a", "bbb"} takes 4 + 5 + 7 = 16
// bytes; with the last one cut off, the second name has two of its three bytes and "a" must go as
// well. "A" and "a" stay two members, in the order given.
INSTANTIATE_TEST_SUITE_P(
    EdgeCases, BusStatusBody,
    ::testing::Values(StatusCase{"TwoNames", CreateBodyStatus({"A", "a"}), {"A", "a"}},
                      StatusCase{"Empty", "", {}},
                      StatusCase{"CountZero", PackNumber<int>(0), {}},
                      StatusCase{"CountMinusOne", PackNumber<int>(-1) + PackNumber<int>(0), {}},
                      // 4K + 4 wraps to 4 in 32 bits.
                      StatusCase{"CountTwoToTheThirty", PackNumber<int>(1 << 30) + PackNumber<int>(0), {}},
                      StatusCase{"TruncatedSecondEntry", CreateBodyStatus({"a", "bbb"}).chopped(1), {}},
                      StatusCase{"NegativeNameLength", PackNumber<int>(1) + PackNumber<int>(-4), {}}),
    [](::testing::TestParamInfo<StatusCase> const& info) { return std::string(info.param.name); });

struct MessageCase
{
    char const* name;
    QByteArray body;
    long long id;
    QByteArray recipient;
    QByteArray data;
    // Unlike in the reader's table, null here demands that no error at all was logged.
    char const* logLine;
};

class BusMessageBody : public ::testing::TestWithParam<MessageCase>
{
};

// Unlike a status, a message keeps the fields ahead of the broken one: the id survives a bad name,
// and both survive bad data.
TEST_P(BusMessageBody, KeepsWhatParsedAndSaysWhatDidNot)
{
    MessageCase const& c = GetParam();
    LogCapture log;
    BodyMessage const message = ParseBodyMessage(c.body);
    EXPECT_EQ(message.id, c.id);
    EXPECT_EQ(message.name, c.recipient);
    EXPECT_EQ(message.data, c.data);
    if (c.logLine != nullptr)
    {
        EXPECT_TRUE(logged(log, c.logLine));
    }
    else
    {
        EXPECT_TRUE(log.texts(google::GLOG_ERROR).empty());
    }
}

// In DataPastBody the id, the name length and the name take 8 + 4 + 1 = 13 bytes, and the last 4
// promise 2^30 bytes that never come. A body of three bytes is too short even for the id, which
// reads as 0, and the error names the client name.
INSTANTIATE_TEST_SUITE_P(
    EdgeCases, BusMessageBody,
    ::testing::Values(
        MessageCase{"Whole", CreateBodyMessage(7, "to", "data"), 7, "to", "data", nullptr},
        MessageCase{"TrailingBytesIgnored", CreateBodyMessage(7, "to", "data") + "xyz", 7, "to", "data", nullptr},
        MessageCase{"NamePastBody", PackNumber<long long>(9) + PackNumber<int>(50) + "abc", 9, "", "",
                    "Can't parse a client name"},
        MessageCase{"DataPastBody", PackNumber<long long>(9) + PackNumber<int>(1) + "n" + PackNumber<int>(1 << 30), 9,
                    "n", "", "Can't parse a message"},
        MessageCase{"ShorterThanId", QByteArray("abc"), 0, "", "", "Can't parse a client name"}),
    [](::testing::TestParamInfo<MessageCase> const& info) { return std::string(info.param.name); });

TEST(BusResultBody, ReadsCodeAndDescriptionAndSaysWhatBroke)
{
    BodyResult const result = ParseBodyResult(CreateBodyResult(5, "NO RECIPIENT"));
    EXPECT_EQ(result.id, 5);
    EXPECT_EQ(result.code, QByteArray("NO RECIPIENT"));
    EXPECT_TRUE(result.description.isEmpty());

    LogCapture log;
    // The length promises three bytes and only two follow, so no part of the code is kept.
    EXPECT_TRUE(ParseBodyResult(PackNumber<long long>(5) + PackNumber<int>(3) + "OK").code.isEmpty());
    EXPECT_TRUE(logged(log, "Can't parse an error code"));
    // Here the code is whole and only the description is missing, so the code must survive the
    // error.
    EXPECT_EQ(ParseBodyResult(PackNumber<long long>(5) + PackNumber<int>(2) + "OK" + PackNumber<int>(9)).code,
              QByteArray("OK"));
    EXPECT_TRUE(logged(log, "Can't parse an error description"));
}

TEST(BusPacketBuffer, StallsOnlyInsideAPacketAndOnlyPastTheLimit)
{
    using std::chrono::milliseconds;
    PacketBuffer buffer;
    PacketBuffer::Clock::time_point const start;
    milliseconds const limit(1000);
    QByteArray const packet = statusPacket();
    Packet read;
    // An empty buffer waits for nothing, however late it is asked.
    EXPECT_FALSE(buffer.Stalled(start + milliseconds(5000), limit));

    buffer.Append(packet.left(10), start);
    EXPECT_FALSE(buffer.Next(read));
    // The limit itself still counts as in time; one millisecond more does not.
    EXPECT_FALSE(buffer.Stalled(start + limit, limit));
    EXPECT_TRUE(buffer.Stalled(start + limit + milliseconds(1), limit));
    buffer.Append(packet.mid(10), start + milliseconds(900));
    EXPECT_TRUE(buffer.Next(read));
    EXPECT_TRUE(read.IsComplete());
    // Once the packet has been taken out, the time its first bytes arrived must no longer count.
    EXPECT_FALSE(buffer.Stalled(start + milliseconds(5000), limit));

    // A packet still coming at a megabyte a second or more has the time it needs.
    QByteArray const large = CreatePacket("x", commandMessage, CreateBodyMessage(1, "to", QByteArray(3 * 1000 * 1000, 'b')));
    buffer.Append(large.left(2 * 1000 * 1000), start);
    // With two of the three million body bytes in, the bound lies between 2900 and 3100 ms, far
    // past the plain limit of 1000 ms, so a large packet is not given up while it keeps a fair
    // pace.
    EXPECT_FALSE(buffer.Stalled(start + milliseconds(2900), limit));
    EXPECT_TRUE(buffer.Stalled(start + milliseconds(3100), limit));
    buffer.Append(large.mid(2 * 1000 * 1000), start + milliseconds(2900));
    EXPECT_TRUE(buffer.Next(read));
    EXPECT_TRUE(read.IsComplete());

    // Bytes that cannot begin a packet are not kept waiting.
    buffer.Append("no signature here", start);
    EXPECT_FALSE(buffer.Next(read));
    // Asking for a packet also discards the bytes that can start none; if they stayed, the buffer
    // would look stalled below.
    EXPECT_EQ(buffer.Size(), 0);
    EXPECT_FALSE(buffer.Stalled(start + milliseconds(5000), limit));
}
