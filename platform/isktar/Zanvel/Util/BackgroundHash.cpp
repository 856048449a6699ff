#include "Zanvel/Util/BackgroundHash.h"

#include <openssl/evp.h>

#include <new>

namespace Zanvel {
namespace Util {

BackgroundHash::BackgroundHash()
    : hash(EVP_MD_CTX_new())
{
    if (hash == nullptr || EVP_DigestInit_ex(hash, EVP_sha256(), nullptr) != 1)
    {
        EVP_MD_CTX_free(hash);
        throw std::bad_alloc();
    }
    worker = std::thread(&BackgroundHash::run, this);
}

BackgroundHash::~BackgroundHash()
{
    stop();
    EVP_MD_CTX_free(hash);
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
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_DigestFinal_ex(hash, digest, &length);
    return QByteArray(reinterpret_cast<char const*>(digest), static_cast<int>(length));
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
            if (pieces.empty())
                return;
            piece = std::move(pieces.front());
            pieces.pop_front();
        }
        EVP_DigestUpdate(hash, piece.constData(), static_cast<std::size_t>(piece.size()));
    }
}

} // namespace Util
} // namespace Zanvel
