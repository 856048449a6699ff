#include "Zanvel/Util/BackgroundHash.h"

namespace Zanvel {
namespace Util {

BackgroundHash::BackgroundHash()
    : hash(QCryptographicHash::Sha256)
    , worker(&BackgroundHash::run, this)
{
}

BackgroundHash::~BackgroundHash()
{
    stop();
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
    return hash.result();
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
        hash.addData(piece);
    }
}

} // namespace Util
} // namespace Zanvel
