/*
 * Holds one libavutil transform context and its two buffers, all set up once in the constructor,
 * so that a later transform only runs the stored function from the input buffer to the output
 * buffer. The owning pointers release everything, also when the constructor throws half-way.
 */
#include "RealTransform.h"

#include "Zanvel/Proc/ProcException.h"

extern "C" {
#include <libavutil/mem.h>
#include <libavutil/tx.h>
}

#include <string>

namespace Zanvel {
namespace Proc {
namespace BeatDetection {

void RealTransform::Free::operator()(void* memory) const
{
    av_free(memory);
}

void RealTransform::Uninit::operator()(AVTXContext* context) const
{
    // av_tx_uninit nulls the pointer it is given, here only this parameter; the unique_ptr drops
    // its own copy.
    av_tx_uninit(&context);
}

RealTransform::RealTransform(int n)
    : n_(n)
{
    AVTXContext* context = nullptr;
    av_tx_fn function = nullptr;
    float const scale = 1.0f;
    if (n < 2 || av_tx_init(&context, &function, AV_TX_FLOAT_RDFT, 0, n, &scale, 0) < 0)
        ZANVEL_THROW(ProcException, "No real transform of " + std::to_string(n) + " points.");
    context_.reset(context);
    function_ = function;
    input_.reset(static_cast<float*>(av_mallocz(sizeof(float) * static_cast<std::size_t>(n))));
    // The n / 2 + 1 pairs need n + 2 floats: 8 points give 5 pairs, 10 floats.
    output_.reset(static_cast<float*>(av_mallocz(sizeof(float) * static_cast<std::size_t>(n + 2))));
    if (!input_ || !output_)
        ZANVEL_THROW(ProcException, "No memory for a real transform of " + std::to_string(n) + " points.");
}

RealTransform::~RealTransform() = default;

void RealTransform::Transform()
{
    function_(context_.get(), output_.get(), input_.get(), sizeof(float));
}

} // namespace BeatDetection
} // namespace Proc
} // namespace Zanvel
