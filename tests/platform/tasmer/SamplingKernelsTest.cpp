// The vector code of the geometry kernels' sampling against its plain reference.

#include "Zanvel/Proc/Kernels/EffectGeometry.h"
#include "Zanvel/Proc/Kernels/PixelOps.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

using namespace Zanvel::Proc;

TEST(GeometrySampling, VectorCodeEqualsThePlainCode)
{
    struct Size
    {
        int width, height;
    };
    for (Size const size : {Size{1, 1}, Size{2, 2}, Size{37, 23}}) {
        SCOPED_TRACE(::testing::Message() << size.width << "x" << size.height);
        std::vector<std::uint8_t> picture(static_cast<std::size_t>(size.width) * size.height * 4);
        std::uint32_t state = 99u;
        for (std::uint8_t& byte : picture) {
            state = state * 1664525u + 1013904223u;
            byte = static_cast<std::uint8_t>(state >> 24);
        }
        Kernels::FrameView const frame{picture.data(), static_cast<std::ptrdiff_t>(size.width) * 4, size.width, size.height};
        // Places inside, on the edges, just outside and far outside, with every fraction.
        int constexpr kCount = 301;
        std::vector<std::int32_t> xs(kCount);
        std::vector<std::int32_t> ys(kCount);
        for (int index = 0; index < kCount; ++index) {
            state = state * 1664525u + 1013904223u;
            xs[static_cast<std::size_t>(index)] =
                static_cast<std::int32_t>(state % static_cast<std::uint32_t>((size.width + 4) << Kernels::kFixedShift)) - (2 << Kernels::kFixedShift);
            state = state * 1664525u + 1013904223u;
            ys[static_cast<std::size_t>(index)] =
                static_cast<std::int32_t>(state % static_cast<std::uint32_t>((size.height + 4) << Kernels::kFixedShift)) - (2 << Kernels::kFixedShift);
        }
        xs[7] = -(1 << 30);
        ys[8] = 1 << 30;
        std::vector<std::uint8_t> fast(kCount * 4);
        std::vector<std::uint8_t> plain(kCount * 4);
        Kernels::sampleGeometryRow(frame, xs.data(), ys.data(), kCount, fast.data());
        Kernels::sampleGeometryRowPlain(frame, xs.data(), ys.data(), kCount, plain.data());
        EXPECT_EQ(fast, plain);
    }
}

} // namespace
