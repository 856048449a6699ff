#pragma once

#include "Zanvel/Proc/Kernels/PixelOps.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

// The sampling of a face's picture at a row's worth of places, darkened by a shade: the bytes
// of sampleBilinear with the colour darkened and alpha kept, however they are reached (tested
// equal). Where the build has SSE2, the places that need no holding to the picture's edge are
// mixed two at a time; where the processor has AVX2, all places eight at a time, held to the
// edge as they are mixed; sixteen at a time where it has AVX-512.
namespace Zanvel {
namespace Proc {
namespace Kernels {

// Fixed-point places (pixel centres at whole numbers), one a pixel. `inside` says that every
// place lies before the picture's last column and row, which spares the SSE2 sampler the test of
// each.
struct Places
{
    std::int32_t const* x;
    std::int32_t const* y;
    int count;
    bool inside = false;
};

// A channel darkened by `shade` (kWeightOne leaves it).
inline std::uint8_t shadedChannel(int channel, int shade)
{
    return static_cast<std::uint8_t>((channel * shade + kWeightOne / 2) >> kWeightShift);
}

// The plain form: each pixel through sampleBilinear, its colour darkened, its alpha kept.
inline void samplePlacesPlain(FrameView const& picture, int shade, Places places, std::uint8_t* out)
{
    for (int index = 0; index < places.count; ++index) {
        std::uint8_t* pixel = out + index * kBytesPerPixel;
        sampleBilinear(picture, places.x[index], places.y[index], pixel);
        for (int channel = 0; channel < 3; ++channel)
            pixel[channel] = shadedChannel(pixel[channel], shade);
    }
}

// Whether every place lies on a pixel centre, where sampling gives the pixel itself.
inline bool onPixelCentres(Places places)
{
    std::int32_t fractions = 0;
    for (int index = 0; index < places.count; ++index)
        fractions |= (places.x[index] | places.y[index]) & (kFixedOne - 1);
    return fractions == 0;
}

// What samplePlacesPlain gives for places on pixel centres inside the picture: the pixels,
// fetched, darkened.
inline void fetchPlaces(FrameView const& picture, int shade, Places places, std::uint8_t* out)
{
    for (int index = 0; index < places.count; ++index) {
        std::uint8_t* pixel = out + index * kBytesPerPixel;
        std::memcpy(pixel,
                    picture.row(places.y[index] >> kFixedShift) + (places.x[index] >> kFixedShift) * kBytesPerPixel,
                    kBytesPerPixel);
        if (shade != kWeightOne) {
            for (int channel = 0; channel < 3; ++channel)
                pixel[channel] = shadedChannel(pixel[channel], shade);
        }
    }
}

// Two pictures sampled at their places and mixed by a weight a pixel (0 .. kWeightOne), byte by
// byte as mixByte; a picture that a pixel does not show is not sampled for it.
inline void mixPlacesPlain(FrameView const& from, Places fromPlaces, FrameView const& to, Places toPlaces,
                           std::int32_t const* weights, std::uint8_t* out)
{
    std::uint8_t a[kBytesPerPixel] = {};
    std::uint8_t b[kBytesPerPixel] = {};
    for (int index = 0; index < fromPlaces.count; ++index, out += kBytesPerPixel) {
        int const weight = weights[index];
        if (weight < kWeightOne)
            sampleBilinear(from, fromPlaces.x[index], fromPlaces.y[index], a);
        if (weight > 0)
            sampleBilinear(to, toPlaces.x[index], toPlaces.y[index], b);
        for (int channel = 0; channel < kBytesPerPixel; ++channel)
            out[channel] = mixByte(a[channel], b[channel], weight);
    }
}

#if defined(__SSE2__)
void samplePlacesSse2(FrameView const& picture, int shade, Places places, std::uint8_t* out);
// Places anywhere, each held to the picture as it is sampled, four at a time, as
// samplePlacesPlain samples them; and two pictures' places mixed as mixPlacesPlain mixes them,
// four pixels at a time. Only for a picture whose sides are 2 to 2^15 - 1 pixels and whose rows
// run down the memory (fitsSse2).
void samplePlacesHeldSse2(FrameView const& picture, int shade, Places places, std::uint8_t* out);
void mixPlacesSse2(FrameView const& from, Places fromPlaces, FrameView const& to, Places toPlaces,
                   std::int32_t const* weights, std::uint8_t* out);
bool fitsSse2(FrameView const& picture);

// A picture and its places as the vector samplers walk them, the sampler's own copy, which its
// stores cannot alias. The rows under a place further on are fetched before they are sampled,
// which alone leaves the processor waiting for them.
struct ScatteredPicture
{
    ScatteredPicture(FrameView const& picture, Places places)
        : data(picture.data)
        , stride(picture.stride)
        , x(places.x)
        , y(places.y)
        , count(places.count)
        , lastOffset((picture.height - 2) * picture.stride + (picture.width - 1) * kBytesPerPixel)
    {
    }

    // The rows under the place `ahead` places after `index`, or under the last place, held inside
    // the picture.
    void fetchAhead(int index, int ahead) const
    {
        int const later = std::min(index + ahead, count - 1);
        std::ptrdiff_t const offset = std::clamp<std::ptrdiff_t>(
            static_cast<std::ptrdiff_t>(y[later] >> kFixedShift) * stride + (x[later] >> kFixedShift) * kBytesPerPixel,
            0, lastOffset);
        __builtin_prefetch(data + offset);
        __builtin_prefetch(data + stride + offset);
    }

    // The picture's row kRowsBelowFetched below the place at `index`, held inside the picture.
    void fetchBelow(int index) const
    {
        auto const row = static_cast<std::ptrdiff_t>((y[index] >> kFixedShift) + kRowsBelowFetched);
        std::ptrdiff_t const offset =
            std::clamp<std::ptrdiff_t>(row * stride + (x[index] >> kFixedShift) * kBytesPerPixel, 0, lastOffset);
        __builtin_prefetch(data + offset);
    }

    // Where a warp's places move little down the output, as in the waves, the next output rows
    // read the rows below this row's places; where the places also cross the picture's rows
    // along the output row, the processor does not foresee that, and waits on each of them.
    // Fetching the rows this far below the places, once for the places of a vector, spares
    // most of that wait; warps whose places sweep the picture otherwise lose nothing by it.
    static int constexpr kRowsBelowFetched = 8;

    std::uint8_t const* data;
    std::ptrdiff_t stride;
    std::int32_t const* x;
    std::int32_t const* y;
    int count;
    // Where the last pixel of the last but one row lies from the first.
    std::ptrdiff_t lastOffset;
};
#endif

#if defined(__x86_64__)
// Only where the processor has AVX2 (hasAvx2), and only for a picture whose bytes all lie
// within 2^31 of its first and whose sides are 2 to 2^15 - 1 pixels (fitsAvx2), since its
// offsets and places are 32-bit and each place reads a pixel and the one after it.
void samplePlacesAvx2(FrameView const& picture, int shade, Places places, std::uint8_t* out);
// mixPlacesPlain eight pixels at a time.
void mixPlacesAvx2(FrameView const& from, Places fromPlaces, FrameView const& to, Places toPlaces,
                   std::int32_t const* weights, std::uint8_t* out);
// Both sixteen at a time, only where the processor runs VectorCode::Avx512 and for pictures that
// suit AVX2.
void samplePlacesAvx512(FrameView const& picture, int shade, Places places, std::uint8_t* out);
void mixPlacesAvx512(FrameView const& from, Places fromPlaces, FrameView const& to, Places toPlaces,
                     std::int32_t const* weights, std::uint8_t* out);
// One picture's places sampled and mixed with `others`, the other picture's pixels in order, by
// a weight a pixel towards the incoming picture as mixPlacesPlain mixes; `placesOfFrom` says
// whether the places are the outgoing picture's. Eight, or sixteen, at a time, for the same
// pictures and processors as the mixers above.
void mixPlacesWithRowAvx2(FrameView const& picture, Places places, bool placesOfFrom, std::uint8_t const* others,
                          std::int32_t const* weights, std::uint8_t* out);
void mixPlacesWithRowAvx512(FrameView const& picture, Places places, bool placesOfFrom, std::uint8_t const* others,
                            std::int32_t const* weights, std::uint8_t* out);
bool hasAvx2();
bool fitsAvx2(FrameView const& picture);
#endif

// The places sampled the fastest way the build and the processor have.
void samplePlaces(FrameView const& picture, int shade, Places places, std::uint8_t* out);

} // namespace Kernels
} // namespace Proc
} // namespace Zanvel
