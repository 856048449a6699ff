#pragma once

#include <QByteArray>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

struct evp_md_ctx_st;

namespace Zanvel {
namespace Util {

struct DigestLibrary;

// The SHA-256 of data that arrives in pieces, worked out on a thread of its own while more
// data arrives. One owner thread adds the pieces and asks for the result. The digest is
// libcrypto's, which uses the processor's SHA instructions: several times faster than a local
// network, where Qt's own stays below it. Throws std::runtime_error when libcrypto cannot be
// loaded.
class BackgroundHash
{
public:
    BackgroundHash();
    ~BackgroundHash();

    BackgroundHash(BackgroundHash const&) = delete;
    BackgroundHash& operator=(BackgroundHash const&) = delete;

    void add(QByteArray const& piece);
    // Waits for every piece to be hashed; nothing may be added afterwards.
    QByteArray result();

private:
    void run();
    void stop();

    std::mutex mutex;
    std::condition_variable changed;
    // Guarded by mutex: pieces not hashed yet, and whether the owner has added its last one.
    std::deque<QByteArray> pieces;
    bool closing = false;
    // Set before the worker starts; only read afterwards.
    DigestLibrary const* const digest;
    // Used by the worker thread only, and by the owner once the worker has ended.
    evp_md_ctx_st* const hash;
    std::thread worker;
};

} // namespace Util
} // namespace Zanvel
