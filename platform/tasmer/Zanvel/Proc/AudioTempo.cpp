/*
 * Runs audio blocks through an FFmpeg filter graph that changes their tempo. The constructor
 * splits the factor into stages and builds a chain from an input through one tempo filter per
 * stage to an output. Push feeds a block in, and Pull takes finished frames out until it returns
 * false. After the last block, PushEnd lets the filters hand over what they still hold, which
 * further calls of Pull collect. The graph owns the filters, so source_ and sink_ are plain
 * pointers into it.
 */
#include "Zanvel/Proc/AudioTempo.h"

#include "Zanvel/Proc/AVFrameOwner.h"
#include "Zanvel/Proc/AudioGain.h"
#include "Zanvel/Proc/ErrorText.h"
#include "Zanvel/Proc/ProcException.h"
#include "Zanvel/Proc/SpeedFactor.h"

#include <cmath>
#include <new>
#include <string>

extern "C" {
#include <libavfilter/avfilter.h>
#include <libavfilter/buffersink.h>
#include <libavfilter/buffersrc.h>
#include <libavutil/channel_layout.h>
#include <libavutil/error.h>
#include <libavutil/frame.h>
#include <libavutil/opt.h>
#include <libavutil/samplefmt.h>
}

namespace Zanvel {
namespace Proc {
namespace {

// The range of one tempo filter; StagesFor splits factors outside it.
double constexpr kSlowestStage = 0.5;
double constexpr kFastestStage = 2.0;

void check(int result, std::string const& what)
{
    if (result < 0)
        ZANVEL_THROW(FilterException, "Cannot " + what + " for the audio tempo: " + ErrorText(result));
}

// The description of the buffer source: numbers and names only, so that no decimal point is
// parsed under the process's locale.
std::string sourceArguments(AVFrame const& frame)
{
    char layout[128] = {};
    check(av_channel_layout_describe(&frame.ch_layout, layout, sizeof layout), "name the channel layout");
    char const* const format = av_get_sample_fmt_name(static_cast<AVSampleFormat>(frame.format));
    return "sample_rate=" + std::to_string(frame.sample_rate) + ":sample_fmt=" + format + ":channel_layout=" + layout
           + ":time_base=1/" + std::to_string(frame.sample_rate);
}

} // namespace

AudioTempo::AudioTempo(IDataAudio const& first, double factor)
{
    // Done before the graph exists, so a refused factor throws with nothing to free.
    std::vector<double> const stages = StagesFor(factor);
    AVFrameOwner const format = NewAVFrame();
    // This frame serves to describe the format. Its samples do not enter the graph, so the first
    // block still has to be pushed.
    CopyBlockToFrame(first, *format);

    graph_ = avfilter_graph_alloc();
    if (!graph_)
        throw std::bad_alloc();
    graph_->nb_threads = 1;
    try {
        check(avfilter_graph_create_filter(&source_, avfilter_get_by_name("abuffer"), "in",
                                           sourceArguments(*format).c_str(), nullptr, graph_),
              "set up the input");
        AVFilterContext* previous = source_;
        for (double const stage : stages) {
            AVFilterContext* const tempo = create("atempo", nullptr);
            // The filter is allocated but not yet initialised, and its options must be set in
            // between. Passing the tempo as a number also avoids writing it out as text.
            check(av_opt_set_double(tempo, "tempo", stage, AV_OPT_SEARCH_CHILDREN), "set a tempo");
            check(avfilter_init_str(tempo, nullptr), "set up a tempo filter");
            link(previous, tempo);
            previous = tempo;
        }
        sink_ = create("abuffersink", "out");
        // The output accepts just the input's format and rate, so the graph cannot settle on
        // others. Both lists need their end marks, AV_SAMPLE_FMT_NONE and -1.
        AVSampleFormat const formats[] = {static_cast<AVSampleFormat>(format->format), AV_SAMPLE_FMT_NONE};
        int const rates[] = {format->sample_rate, -1};
        check(av_opt_set_int_list(sink_, "sample_fmts", formats, AV_SAMPLE_FMT_NONE, AV_OPT_SEARCH_CHILDREN),
              "keep the sample format");
        check(av_opt_set_int_list(sink_, "sample_rates", rates, -1, AV_OPT_SEARCH_CHILDREN), "keep the sample rate");
        check(avfilter_init_str(sink_, nullptr), "set up the output");
        link(previous, sink_);
        // Formats are agreed on across the whole chain here, so every filter must be linked by
        // now.
        check(avfilter_graph_config(graph_, nullptr), "connect the filters");
    } catch (...) {
        // The destructor does not run when a constructor throws, so the graph has to be freed
        // here.
        avfilter_graph_free(&graph_);
        throw;
    }
}

AudioTempo::~AudioTempo()
{
    avfilter_graph_free(&graph_);
}

std::vector<double> AudioTempo::StagesFor(double factor)
{
    CheckedSpeedFactor(factor);
    if (std::abs(std::log2(factor)) > kMaxStages)
        ZANVEL_THROW(FilterException, "An audio speed-up factor must lie between 2^-" + std::to_string(kMaxStages)
                                          + " and 2^" + std::to_string(kMaxStages) + ", not " + std::to_string(factor));
    std::vector<double> stages;
    // A factor of 5 gives 2, 2 and 1.25, and 0.2 gives 0.5, 0.5 and 0.8. The rest is pushed even
    // when it is 1, so the chain is never empty. For 2^20 the loop stops after 19 stages with 2
    // left, which makes the permitted 20.
    while (factor > kFastestStage) {
        stages.push_back(kFastestStage);
        factor /= kFastestStage;
    }
    while (factor < kSlowestStage) {
        stages.push_back(kSlowestStage);
        factor /= kSlowestStage;
    }
    stages.push_back(factor);
    return stages;
}

void AudioTempo::Push(IDataAudio const& block)
{
    AVFrameOwner const frame = NewAVFrame();
    CopyBlockToFrame(block, *frame);
    // Timestamps count samples from 0, matching the input's time base of one over the sample rate.
    // Blocks of 1024 samples get 0, 1024, 2048; the blocks' own times are not used.
    frame->pts = pushedSamples_;
    // Must come before the frame is handed over, because the buffer source takes its contents and
    // leaves it blank.
    pushedSamples_ += frame->nb_samples;
    check(av_buffersrc_add_frame(source_, frame.get()), "take a block");
}

void AudioTempo::PushEnd()
{
    check(av_buffersrc_add_frame(source_, nullptr), "end the input");
}

bool AudioTempo::Pull(AVFrame& frame)
{
    int const result = av_buffersink_get_frame(sink_, &frame);
    // Both "needs more input" and "finished" return false; the caller tells them apart by whether
    // it has called PushEnd.
    if (result == AVERROR(EAGAIN) || result == AVERROR_EOF)
        return false;
    check(result, "deliver a block");
    return true;
}

void AudioTempo::link(AVFilterContext* from, AVFilterContext* to)
{
    check(avfilter_link(from, 0, to, 0), "connect two filters");
}

AVFilterContext* AudioTempo::create(char const* filter, char const* name)
{
    // Allocates without initialising, so that the caller can still set options before
    // avfilter_init_str.
    AVFilterContext* const context = avfilter_graph_alloc_filter(graph_, avfilter_get_by_name(filter), name);
    if (!context)
        ZANVEL_THROW(FilterException, std::string("Cannot create FFmpeg's ") + filter + " filter");
    return context;
}

} // namespace Proc
} // namespace Zanvel
