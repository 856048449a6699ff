#pragma once

#include <cstddef>
#include <memory>

struct AVTXContext;

namespace Zanvel {
namespace Proc {
namespace BeatDetection {

// The forward transform of real frames of one size, on libavutil's real transform (SIMD, single
// precision). The frame is written into `Input()`; `Transform()` leaves the bins DC to Nyquist in
// `Output()` as interleaved real and imaginary parts, n / 2 + 1 pairs, unscaled.
class RealTransform
{
public:
    // `n` is a power of two of at least 2. Throws ProcException when libavutil refuses the size.
    explicit RealTransform(int n);
    ~RealTransform();
    RealTransform(RealTransform const&) = delete;
    RealTransform& operator=(RealTransform const&) = delete;

    int Size() const { return n_; }
    float* Input() { return input_.get(); }
    float const* Output() const { return output_.get(); }
    void Transform();

private:
    struct Free
    {
        void operator()(void* memory) const;
    };
    struct Uninit
    {
        void operator()(AVTXContext* context) const;
    };
    using Function = void (*)(AVTXContext*, void*, void*, std::ptrdiff_t);

    int n_;
    std::unique_ptr<AVTXContext, Uninit> context_;
    Function function_ = nullptr;
    // Aligned as the transform's SIMD code needs them.
    std::unique_ptr<float, Free> input_;
    std::unique_ptr<float, Free> output_;
};

} // namespace BeatDetection
} // namespace Proc
} // namespace Zanvel
