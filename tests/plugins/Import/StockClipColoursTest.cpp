#include "../../../src/plugins/Import/StockMaker/Pictures.h"

#include "Zanvel/Proc/BgraFrames.h"
#include "Zanvel/Proc/DecodingStreamVideo.h"
#include "Zanvel/Proc/FrameScaler.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QString>

#include <algorithm>
#include <cmath>
#include <string>

namespace {

// The stock clips show the colours they were drawn with: each block of 16 pixels of their first
// frame, decoded as the editor decodes HD video, within a few units of the drawing (a clip
// written in one matrix and read in another is 10 to 20 off where the drawing is colourful).
TEST(StockClips, ShowTheColoursTheyWereDrawnWith)
{
    int constexpr kBlock = 16;
    for (StockMaker::Clip const& clip : StockMaker::clips()) {
        std::string const name = clip.fileName;
        SCOPED_TRACE(name);
        QImage drawn(StockMaker::kWidth, StockMaker::kHeight, QImage::Format_ARGB32);
        clip.draw(drawn, 0.0, 3.0);

        auto const stream =
            Zanvel::Proc::DecodingStreamVideo::Open(std::string(PELORIN_STOCK_DIR) + "/dl/stock/video/" + name, 0);
        boost::intrusive_ptr<Zanvel::Proc::IDataVideo> const frame = stream->Read();
        ASSERT_TRUE(frame);
        Zanvel::Proc::FrameScaler scaler;
        boost::intrusive_ptr<Zanvel::Proc::IDataVideo> const shown =
            Zanvel::Proc::BgraFrames::Converted(frame, StockMaker::kWidth, StockMaker::kHeight, scaler);
        Zanvel::Proc::VideoPlanes const planes = shown->GetPlanes();

        double worst = 0;
        for (int top = 0; top < StockMaker::kHeight; top += kBlock) {
            for (int left = 0; left < StockMaker::kWidth; left += kBlock) {
                double difference[3] = {};
                for (int y = top; y < top + kBlock; ++y) {
                    QRgb const* const row = reinterpret_cast<QRgb const*>(drawn.constScanLine(y));
                    std::uint8_t const* const decoded = planes.data[0] + y * planes.lineSize[0];
                    for (int x = left; x < left + kBlock; ++x) {
                        difference[0] += qRed(row[x]) - decoded[x * 4 + 2];
                        difference[1] += qGreen(row[x]) - decoded[x * 4 + 1];
                        difference[2] += qBlue(row[x]) - decoded[x * 4];
                    }
                }
                for (double channel : difference)
                    worst = std::max(worst, std::abs(channel) / (kBlock * kBlock));
            }
        }
        EXPECT_LE(worst, 6.0);
    }
}

} // namespace
