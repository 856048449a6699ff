#include "Zanvel/Util/BackgroundHash.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QList>

namespace {

struct HashCase
{
    char const* name;
    QList<QByteArray> pieces;
};

// The digest, worked out from libcrypto's functions as they are looked up, is the SHA-256 of
// all the pieces in their order, whatever their sizes.
TEST(BackgroundHash, TheDigestOfThePiecesIsTheSha256OfTheirWhole)
{
    QByteArray large(3 * 1024 * 1024 + 7, '\0');
    for (int i = 0; i < large.size(); ++i)
        large[i] = static_cast<char>(i * 31 % 251);
    HashCase const cases[] = {
        {"no piece", {}},
        {"one piece", {"abc"}},
        {"pieces with an empty one", {"a", "", "bc"}},
        {"a large piece and a small one", {large, "tail"}},
    };
    for (HashCase const& test : cases)
    {
        Zanvel::Util::BackgroundHash hash;
        QByteArray whole;
        for (QByteArray const& piece : test.pieces)
        {
            hash.add(piece);
            whole += piece;
        }
        EXPECT_EQ(hash.result().toHex(), QCryptographicHash::hash(whole, QCryptographicHash::Sha256).toHex())
            << test.name;
    }
}

} // namespace
