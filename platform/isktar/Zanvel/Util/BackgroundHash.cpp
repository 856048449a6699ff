/*
 * Hashes queued pieces on a worker thread, in the order they were added. add() puts a piece in the
 * queue and wakes run(), which feeds it to the digest context; stop() marks the end and joins the
 * worker, after which the owner may use the context.
 */
#include "Zanvel/Util/BackgroundHash.h"

#include "Zanvel/Util/DigestLibrary.h"

#include <stdexcept>

namespace Zanvel {
namespace Util {

BackgroundHash::BackgroundHash()
    : digest(DigestLibrary::get())
    , hash(digest != nullptr ? digest->newContext() : nullptr)
{
    // The destructor does not run when a constructor throws, so the context is freed here.
    if (hash == nullptr || digest->init(hash, digest->sha256(), nullptr) != 1)
    {
        if (hash != nullptr)
            digest->freeContext(hash);
        throw std::runtime_error("SHA-256 is not available");
    }
    worker = std::thread(&BackgroundHash::run, this);
}

BackgroundHash::~BackgroundHash()
{
    // Pieces still queued are hashed before this returns. After result() the worker is already
    // joined and stop() does no more waiting.
    stop();
    digest->freeContext(hash);
}

void BackgroundHash::add(QByteArray const& piece)
{
    {
        std::lock_guard<std::mutex> const lock(mutex);
        pieces.push_back(piece);
    }
    changed.notify_one();
}

QByteArray BackgroundHash::result()
{
    stop();
    unsigned char value[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    digest->finish(hash, value, &length);
    return QByteArray(reinterpret_cast<char const*>(value), static_cast<int>(length));
}

void BackgroundHash::stop()
{
    {
        std::lock_guard<std::mutex> const lock(mutex);
        closing = true;
    }
    changed.notify_one();
    if (worker.joinable())
        worker.join();
}

void BackgroundHash::run()
{
    for (;;)
    {
        QByteArray piece;
        {
            std::unique_lock<std::mutex> lock(mutex);
            changed.wait(lock, [this]() { return closing || !pieces.empty(); });
            // Closing alone does not end the loop: the queue is emptied first.
            if (pieces.empty())
                return;
            piece = std::move(pieces.front());
            pieces.pop_front();
        }
        // Hashed outside the lock, so add() need not wait for it.
        digest->update(hash, piece.constData(), static_cast<std::size_t>(piece.size()));
    }
}

} // namespace Util
} // namespace Zanvel
