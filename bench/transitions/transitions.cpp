// Draws every transition kernel at 1080p with the parameters of its first stock preset, the
// progress swept from 0 to 1 over the frames, on one core, beside FFmpeg's xfade filter on
// GBRAP frames with one thread doing the nearest transition it has (zoomin for the warps and
// the kinds drawn in perspective, dissolve for the patterns), in the same run. Prints the
// frames per second of both sides, their ratio and the slowest kernel; the goal is every ratio
// at least 1 and the slowest kernel at least 100 frames per second. Beside each kernel's rate by
// the wall clock it prints its rate by the processor time of its thread, which a crowded machine
// lowers less. Prints, asserts nothing.

#include "Transition/Catalogue.h"
#include "Transition/SettingsFactory.h"
#include "Transition/SettingsRequester.h"

#include "Zanvel/Proc/TransitionKernels.h"

#include "ThreadClock.h"

extern "C" {
#include <libavfilter/avfilter.h>
#include <libavfilter/buffersink.h>
#include <libavfilter/buffersrc.h>
#include <libavutil/frame.h>
#include <libavutil/opt.h>
#include <libavutil/pixdesc.h>
}

#include <glog/logging.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

int constexpr kWidth = 1920;
int constexpr kHeight = 1080;
// The progress is frame / (kFrames - 1), so at least two frames are needed: with one, the division
// would be 0 / 0.
int constexpr kFrames = 24;
int constexpr kRuns = 2;
double constexpr kGoalFps = 100.0;

// The steady clock never steps back, so a change of the system time during a run cannot distort
// the result.
double secondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// The nearest transition of xfade to each settings class.
std::map<std::string, std::string> const xfadePeers = {
    {"TransitionCrossfade", "fade"},        {"TransitionFadeInFadeOut", "fadeblack"},
    {"TransitionFlash", "fadewhite"},       {"TransitionWipe", "smoothup"},
    {"TransitionPush", "slideright"},       {"TransitionSlide", "slideright"},
    {"TransitionCircle", "circleopen"},     {"TransitionBarnDoor", "horzopen"},
    {"TransitionSlidingDoor", "vertopen"},  {"TransitionRadial", "radial"},
    {"TransitionPixels", "pixelize"},       {"TransitionZoom", "zoomin"},
    {"TransitionScale", "zoomin"},          {"TransitionBlur", "hblur"},
    {"TransitionDisintegrate", "dissolve"}, {"TransitionBlinds", "vdslice"},
    {"TransitionMatrix", "dissolve"},       {"TransitionSnake", "dissolve"},
    {"TransitionCross", "dissolve"},        {"TransitionPieces", "dissolve"},
    {"TransitionPuzzle", "dissolve"},       {"TransitionMosaic", "dissolve"},
};

// A class missing from the table is not an error: it is measured against zoomin, the peer chosen
// for warps and perspective kinds.
std::string peerOf(std::string const& classId)
{
    auto const peer = xfadePeers.find(classId);
    return peer != xfadePeers.end() ? peer->second : "zoomin";
}

// Two BGRA pictures with texture all over.
std::vector<std::uint8_t> picture(int seed)
{
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(kWidth) * kHeight * 4);
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            std::uint8_t* pixel = pixels.data() + (static_cast<std::size_t>(y) * kWidth + x) * 4;
            // The seed sets the width and blue level of the checks, so the two pictures differ
            // everywhere in pattern: seed 0 gives checks 16 pixels wide with blue 30 or 90, seed 1
            // checks 24 wide with blue 180 or 90.
            bool const check = ((x / (16 + seed * 8)) + (y / 16)) % 2 == 0;
            pixel[0] = static_cast<std::uint8_t>(check ? 30 + seed * 150 : 90);
            // Green rises from left to right and red from top to bottom; the integer division
            // keeps both within a byte, as 1919 * 255 / 1920 gives 254.
            pixel[1] = static_cast<std::uint8_t>((x * 255) / kWidth);
            pixel[2] = static_cast<std::uint8_t>((y * 255) / kHeight);
            pixel[3] = 255;
        }
    }
    return pixels;
}

// Frames per second of one kernel over the sweep, the best of the runs, by the wall clock and by
// the thread's processor time.
struct KernelRate
{
    double wall;
    // Counts only the thread that calls the renderer and leaves out the time it waits for a core,
    // so it is normally the higher of the two rates.
    double processor;
};

KernelRate kernelFps(Zanvel::Proc::TransitionRenderer& renderer, std::vector<std::uint8_t> const& from,
                 std::vector<std::uint8_t> const& to)
{
    std::vector<std::uint8_t> out(from.size());
    std::ptrdiff_t const stride = kWidth * 4;
    // Holds plain pointers into the three vectors, so these must keep their size and outlive the
    // runs. Only the progress changes from frame to frame.
    Zanvel::Proc::Kernels::TransitionFrames frames {{from.data(), stride, kWidth, kHeight},
                                                    {to.data(), stride, kWidth, kHeight},
                                                    {out.data(), stride, kWidth, kHeight},
                                                    0.0};
    // Called before the clock starts, so that its cost stays out of the rate.
    renderer.prepare(kWidth, kHeight);
    double best = 1e9;
    double bestProcessor = 1e9;
    for (int run = 0; run < kRuns; ++run) {
        Clock::time_point const start = Clock::now();
        double const processorStart = Bench::threadSeconds();
        for (int frame = 0; frame < kFrames; ++frame) {
            // With 24 frames the divisor is 23: frame 0 draws progress 0 and frame 23 exactly 1,
            // so both ends of the sweep are timed.
            frames.progress = static_cast<double>(frame) / (kFrames - 1);
            renderer.render(frames);
        }
        // The two minima are kept apart, so the best wall time and the best processor time may
        // come from different runs.
        best = std::min(best, secondsSince(start));
        bestProcessor = std::min(bestProcessor, Bench::threadSeconds() - processorStart);
    }
    return {kFrames / best, kFrames / bestProcessor};
}

// Paints the same picture as picture() with the same seed, but in planes, which GBRAP orders
// green, blue, red, alpha: plane 0 takes the horizontal ramp, plane 1 the checks and plane 2 the
// vertical ramp. The caller owns the frame and frees it.
AVFrame* gbrapFrame(int seed)
{
    AVFrame* frame = av_frame_alloc();
    frame->format = AV_PIX_FMT_GBRAP;
    frame->width = kWidth;
    frame->height = kHeight;
    // Format and size must be set before this call, which derives the planes from them. Alignment
    // 0 lets FFmpeg choose, so a row may be longer than the width and every access below steps by
    // linesize.
    av_frame_get_buffer(frame, 0);
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            bool const check = ((x / (16 + seed * 8)) + (y / 16)) % 2 == 0;
            frame->data[0][y * frame->linesize[0] + x] = static_cast<std::uint8_t>((x * 255) / kWidth);
            frame->data[1][y * frame->linesize[1] + x] = static_cast<std::uint8_t>(check ? 30 + seed * 150 : 90);
            frame->data[2][y * frame->linesize[2] + x] = static_cast<std::uint8_t>((y * 255) / kHeight);
            frame->data[3][y * frame->linesize[3] + x] = 255;
        }
    }
    return frame;
}

// Frames per second of xfade doing `transition` over the whole sweep, with one thread; 0 when
// the graph cannot be made.
double xfadeFps(std::string const& transition, AVFrame const* from, AVFrame const* to)
{
    double best = 1e9;
    int produced = 0;
    for (int run = 0; run < kRuns; ++run) {
        // Each run builds a new graph, because xfade goes through its transition once and the
        // timestamps start again from 0.
        AVFilterGraph* graph = avfilter_graph_alloc();
        // Must be set before filters are added to the graph for the limit to hold for them.
        graph->nb_threads = 1;
        AVFilterContext* sources[2] = {};
        AVFilterContext* sink = nullptr;
        char arguments[160];
        std::snprintf(arguments, sizeof arguments,
                      "video_size=%dx%d:pix_fmt=%d:time_base=1/25:frame_rate=25/1:pixel_aspect=1/1", kWidth, kHeight,
                      AV_PIX_FMT_GBRAP);
        bool made =
            avfilter_graph_create_filter(&sources[0], avfilter_get_by_name("buffer"), "a", arguments, nullptr, graph)
                >= 0
            && avfilter_graph_create_filter(&sources[1], avfilter_get_by_name("buffer"), "b", arguments, nullptr, graph)
                >= 0
            && avfilter_graph_create_filter(&sink, avfilter_get_by_name("buffersink"), "out", nullptr, nullptr, graph)
                >= 0;
        AVFilterContext* xfade = nullptr;
        char options[160];
        // The sources count time in 1/25 s, so 24 frames make a duration of 0.96 s, starting at
        // the first frame.
        std::snprintf(options, sizeof options, "transition=%s:duration=%g:offset=0", transition.c_str(),
                      kFrames / 25.0);
        // The chain stops at the first failure, so no link is tried with a filter that was not
        // created. Input 0 is the picture left, input 1 the one arriving; the graph is configured
        // last, once all links exist.
        made = made
            && avfilter_graph_create_filter(&xfade, avfilter_get_by_name("xfade"), "x", options, nullptr, graph) >= 0
            && avfilter_link(sources[0], 0, xfade, 0) >= 0 && avfilter_link(sources[1], 0, xfade, 1) >= 0
            && avfilter_link(xfade, 0, sink, 0) >= 0 && avfilter_graph_config(graph, nullptr) >= 0;
        if (!made) {
            avfilter_graph_free(&graph);
            return 0.0;
        }
        AVFrame* result = av_frame_alloc();
        Clock::time_point const start = Clock::now();
        produced = 0;
        // Feeds 25 pairs, timestamps 0 to 24, since the last one falls at 24/25 = 0.96 s, the end
        // of the transition.
        for (int frame = 0; frame <= kFrames; ++frame) {
            for (int input = 0; input < 2; ++input) {
                // The clone shares the pixel buffers, so the timestamp can be set without touching
                // the source frames or copying a picture.
                AVFrame* copy = av_frame_clone(input == 0 ? from : to);
                copy->pts = frame;
                int const added = av_buffersrc_add_frame(sources[input], copy);
                // On success the source has taken the reference and only the empty frame is freed;
                // on failure this releases the reference too, so it comes before the check.
                av_frame_free(&copy);
                if (added < 0)
                    throw std::runtime_error("xfade refused a frame");
            }
            // Takes out whatever is ready after each pair; a negative result here usually means
            // that the graph wants more input.
            while (av_buffersink_get_frame(sink, result) >= 0) {
                ++produced;
                av_frame_unref(result);
            }
        }
        best = std::min(best, secondsSince(start));
        av_frame_free(&result);
        avfilter_graph_free(&graph);
    }
    // Divides the frames that came out, not those fed in, by the best time. The count is the last
    // run's, and each run feeds the same frames.
    return produced / best;
}

} // namespace

// An argument measures only the classes whose names contain it.
int main(int argc, char** argv)
{
    std::string const only = argc > 1 ? argv[1] : "";
    google::InitGoogleLogging(argv[0]);
    Transition::SettingsFactory const factory;
    std::vector<std::uint8_t> const from = picture(0);
    std::vector<std::uint8_t> const to = picture(1);
    // The seeds match those of the BGRA pictures, so both sides blend the same content.
    AVFrame* const peerFrom = gbrapFrame(0);
    AVFrame* const peerTo = gbrapFrame(1);
    std::set<std::string> measured;
    std::string slowest;
    double slowestFps = 1e9;
    double slowestProcessorFps = 1e9;
    int belowOne = 0;
    std::printf("%-26s %-28s %10s %8s %12s %8s\n", "settings class", "first preset", "kernel fps", "cpu fps",
                "xfade fps", "ratio");
    for (Transition::CatalogueEntry const& entry : Transition::catalogue()) {
        Transition::SettingsRequester const requester(entry.preset.get());
        // The null check comes first, as the class name is read from the settings. The insertion
        // fails for a class already seen, which leaves each class its first preset in catalogue
        // order.
        if (requester.settings == nullptr || !measured.insert(requester.settings->GetClassId()).second)
            continue;
        std::string const classId = requester.settings->GetClassId();
        if (classId.find(only) == std::string::npos)
            continue;
        Zanvel::Proc::TransitionRenderer renderer(*Zanvel::Proc::FindTransitionKernel(classId));
        renderer.setSettings(*requester.settings);
        KernelRate const rate = kernelFps(renderer, from, to);
        double const ours = rate.wall;
        std::string const peer = peerOf(classId);
        double const theirs = xfadeFps(peer, peerFrom, peerTo);
        // When xfade could not be set up its rate is 0; the ratio then becomes 0 instead of a
        // division by zero, and the class counts as below 1.
        double const ratio = theirs > 0 ? ours / theirs : 0.0;
        belowOne += ratio < 1.0 ? 1 : 0;
        if (ours < slowestFps) {
            slowestFps = ours;
            slowest = classId;
        }
        // Tracked apart from the slowest by wall clock, so it may belong to another class than the
        // one named at the end.
        slowestProcessorFps = std::min(slowestProcessorFps, rate.processor);
        // The peer's name is cut to three letters so that rate and name fill the 12 characters of
        // the xfade column; fade, fadeblack and fadewhite all show as "fad".
        std::printf("%-26s %-28s %10.1f %8.1f %8.1f %-3s %8.2f\n", classId.c_str(), entry.preset->tag.c_str(), ours,
                    rate.processor, theirs, peer.substr(0, 3).c_str(), ratio);
    }
    std::printf("\n%zu classes, %d frames of %dx%d each side per run, best of %d runs, one thread each\n",
                measured.size(), kFrames, kWidth, kHeight, kRuns);
    std::printf("ratios below 1: %d (goal: none)\n", belowOne);
    std::printf("slowest kernel: %s at %.1f fps (goal: at least %.0f)\n", slowest.c_str(), slowestFps, kGoalFps);
    std::printf("slowest by processor time: %.1f fps (goal: at least %.0f)\n", slowestProcessorFps, kGoalFps);
    // av_frame_free sets the pointer it is given to null, which the const pointers do not allow,
    // hence the copies.
    AVFrame* frames[2] = {peerFrom, peerTo};
    av_frame_free(&frames[0]);
    av_frame_free(&frames[1]);
    return 0;
}
