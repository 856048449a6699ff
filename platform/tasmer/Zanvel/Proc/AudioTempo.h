#pragma once

#include "Zanvel/Proc/IDataAudio.h"

#include <vector>

struct AVFilterContext;
struct AVFilterGraph;
struct AVFrame;

namespace Zanvel {
namespace Proc {

// Changes the tempo of interleaved audio with FFmpeg's tempo filter (atempo), which keeps the
// pitch. That filter takes factors from 0.5 to 2, so other factors run through a chain of
// them. What comes out has the sample format, layout and rate of what goes in.
class AudioTempo
{
public:
    // The most filters a chain may have; factors beyond 2 to its power are refused.
    static int constexpr kMaxStages = 20;

    // For blocks like `first`. Throws FilterException for a factor outside 2^-kMaxStages ..
    // 2^kMaxStages or a block format the filters cannot take.
    AudioTempo(IDataAudio const& first, double factor);
    ~AudioTempo();
    AudioTempo(AudioTempo const&) = delete;
    AudioTempo& operator=(AudioTempo const&) = delete;

    // The factors of the chain for `factor`, each from 0.5 to 2, whose product is `factor`.
    static std::vector<double> StagesFor(double factor);

    // Throws FilterException for a block of another format than the first.
    void Push(IDataAudio const& block);
    // No more blocks come: what the filters still hold comes out.
    void PushEnd();
    // The next block of the new tempo into `frame`; false until more is pushed, or at the end.
    bool Pull(AVFrame& frame);

private:
    void link(AVFilterContext* from, AVFilterContext* to);
    AVFilterContext* create(char const* filter, char const* name);

    AVFilterGraph* graph_ = nullptr;
    AVFilterContext* source_ = nullptr;
    AVFilterContext* sink_ = nullptr;
    long long pushedSamples_ = 0;
};

} // namespace Proc
} // namespace Zanvel
