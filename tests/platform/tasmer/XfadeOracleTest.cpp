/*
 * Compares the transition kernels with FFmpeg's xfade filter, used as an outside reference. A
 * libavfilter graph of two buffer sources, xfade and a sink turns a pair of still pictures into a
 * sweep with one picture per progress step. For each case a TransitionRenderer draws the same pair
 * at chosen steps, and nearly all pixels must agree with the sweep's picture of that step. This
 * rests on the sweep's index being the step, so the graph's time base, frame rate and duration all
 * have to fit kSteps.
 */
#include "TransitionFrames.h"

#include "Zanvel/Proc/SettingsTransitionBarnDoor.h"
#include "Zanvel/Proc/SettingsTransitionCircle.h"
#include "Zanvel/Proc/SettingsTransitionCrossfade.h"
#include "Zanvel/Proc/SettingsTransitionFadeInFadeOut.h"
#include "Zanvel/Proc/SettingsTransitionFlash.h"
#include "Zanvel/Proc/SettingsTransitionPixels.h"
#include "Zanvel/Proc/SettingsTransitionPush.h"
#include "Zanvel/Proc/SettingsTransitionRadial.h"
#include "Zanvel/Proc/SettingsTransitionWipe.h"
#include "Zanvel/Proc/TransitionKernels.h"

extern "C" {
#include <libavfilter/avfilter.h>
#include <libavfilter/buffersink.h>
#include <libavfilter/buffersrc.h>
#include <libavutil/frame.h>
}

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace Zanvel::Proc;
using namespace TransitionTest;

int constexpr kWidth = 256;
int constexpr kHeight = 144;
// xfade runs its progress from 1 down to 0 over this many frames.
int constexpr kSteps = 100;

// Copies a packed picture into a new planar frame, which the caller owns and must free with
// av_frame_free. The planes of GBRAP are ordered green, blue, red, alpha, so packed byte 1 goes to
// plane 0 and byte 0 to plane 1. pictureOf undoes exactly this order, and the two must be changed
// together.
AVFrame* gbrapOf(Picture const& picture)
{
    AVFrame* frame = av_frame_alloc();
    frame->format = AV_PIX_FMT_GBRAP;
    frame->width = picture.width;
    frame->height = picture.height;
    // The buffer is sized from the format, width and height, so they have to be set first. The
    // alignment of 0 lets the library choose one, so a plane's rows may be longer than the picture
    // is wide and are reached through linesize.
    av_frame_get_buffer(frame, 0);
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            std::uint8_t const* pixel = picture.at(x, y);
            frame->data[0][y * frame->linesize[0] + x] = pixel[1];
            frame->data[1][y * frame->linesize[1] + x] = pixel[0];
            frame->data[2][y * frame->linesize[2] + x] = pixel[2];
            frame->data[3][y * frame->linesize[3] + x] = pixel[3];
        }
    }
    return frame;
}

// The way back from gbrapOf: it copies the pixels out, so the frame can be unreferenced as soon as
// this returns.
Picture pictureOf(AVFrame const& frame)
{
    Picture picture(frame.width, frame.height);
    for (int y = 0; y < frame.height; ++y) {
        for (int x = 0; x < frame.width; ++x) {
            std::uint8_t* pixel =
                picture.pixels.data() + (static_cast<std::size_t>(y) * frame.width + x) * kBytesPerPixel;
            pixel[0] = frame.data[1][y * frame.linesize[1] + x];
            pixel[1] = frame.data[0][y * frame.linesize[0] + x];
            pixel[2] = frame.data[2][y * frame.linesize[2] + x];
            pixel[3] = frame.data[3][y * frame.linesize[3] + x];
        }
    }
    return picture;
}

// The pictures xfade draws for one transition between the two pictures, one per step of the
// progress; frame k is at progress k / kSteps as the kernels count it.
std::vector<Picture> xfadeSweep(std::string const& transition, Picture const& from, Picture const& to)
{
    std::vector<Picture> pictures;
    AVFilterGraph* graph = avfilter_graph_alloc();
    // The thread count has to be set before the first filter is added to the graph.
    graph->nb_threads = 1;
    AVFilterContext* sources[2] = {};
    AVFilterContext* sink = nullptr;
    AVFilterContext* xfade = nullptr;
    char arguments[160];
    // With a time base of 1/kSteps a timestamp counts steps, and the duration of 1 below is one
    // second, or 100 steps: a frame with timestamp 25 lies at 0.25 s, a quarter of the way. Both
    // sources get these arguments, so the two pictures must be of one size.
    std::snprintf(arguments, sizeof arguments,
                  "video_size=%dx%d:pix_fmt=%d:time_base=1/%d:frame_rate=%d/1:pixel_aspect=1/1", from.width,
                  from.height, AV_PIX_FMT_GBRAP, kSteps, kSteps);
    char options[160];
    std::snprintf(options, sizeof options, "transition=%s:duration=1:offset=0", transition.c_str());
    // The chain stops at the first call that fails, so no later call is given a filter that was
    // not made.
    bool const made =
        avfilter_graph_create_filter(&sources[0], avfilter_get_by_name("buffer"), "a", arguments, nullptr, graph) >= 0
        && avfilter_graph_create_filter(&sources[1], avfilter_get_by_name("buffer"), "b", arguments, nullptr, graph)
            >= 0
        && avfilter_graph_create_filter(&sink, avfilter_get_by_name("buffersink"), "out", nullptr, nullptr, graph) >= 0
        && avfilter_graph_create_filter(&xfade, avfilter_get_by_name("xfade"), "x", options, nullptr, graph) >= 0
        && avfilter_link(sources[0], 0, xfade, 0) >= 0 && avfilter_link(sources[1], 0, xfade, 1) >= 0
        && avfilter_link(xfade, 0, sink, 0) >= 0 && avfilter_graph_config(graph, nullptr) >= 0;
    // This does not end the function, so the graph is still freed below and the caller gets an
    // empty sweep.
    EXPECT_TRUE(made) << transition;
    if (made) {
        AVFrame* inputs[2] = {gbrapOf(from), gbrapOf(to)};
        AVFrame* result = av_frame_alloc();
        // Timestamps 0 to 101 go to each input, which carries the sweep past the last step. The
        // inputs are never told that they have ended, so whatever the filter still holds after the
        // loop goes away with the graph.
        for (int step = 0; step <= kSteps + 1; ++step) {
            for (int input = 0; input < 2; ++input) {
                // The clone shares the pixels of the input and has its own timestamp. The source
                // takes over the clone's reference, while the input frame stays whole for the next
                // step.
                AVFrame* copy = av_frame_clone(inputs[input]);
                copy->pts = step;
                int const added = av_buffersrc_add_frame(sources[input], copy);
                av_frame_free(&copy);
                EXPECT_GE(added, 0) << "xfade refused a frame";
            }
            // Takes out every picture that is ready, until the sink answers with a negative code
            // because it needs more input. The result is unreferenced each time so that the frame
            // can be filled again.
            while (av_buffersink_get_frame(sink, result) >= 0) {
                pictures.push_back(pictureOf(*result));
                av_frame_unref(result);
            }
        }
        av_frame_free(&result);
        av_frame_free(&inputs[0]);
        av_frame_free(&inputs[1]);
    }
    // Frees the filters along with the graph, whether or not it could be set up.
    avfilter_graph_free(&graph);
    return pictures;
}

// The share of pixels whose every channel is within `tolerance` of the other picture's.
double shareAlike(Picture const& a, Picture const& b, int tolerance)
{
    // The loops run over the size of the first picture alone, so both must have the same size.
    int alike = 0;
    for (int y = 0; y < a.height; ++y) {
        for (int x = 0; x < a.width; ++x)
            alike += showsAt(a, b, x, y, tolerance) ? 1 : 0;
    }
    // Without the cast the integer division would give 0 for anything short of a full match.
    return static_cast<double>(alike) / (a.width * a.height);
}

// Pairs the name of an xfade transition with a maker of the settings that should draw the same.
// The steps are also indices into the sweep, so they have to stay below kSteps, the least length
// the test asks for.
struct OracleCase {
    char const* xfade;
    std::function<std::unique_ptr<SettingsTransition>()> settings;
    // The progress steps compared.
    std::vector<int> steps = {10, 25, 50, 75, 90};
};

// Gives a maker that builds new settings at each call and then applies the change, if there is
// one. The change is captured by value because the argument is gone by the time the maker runs.
// The settings class has to be named at the call, as it cannot be deduced from a lambda.
template <class SettingsClass>
std::function<std::unique_ptr<SettingsTransition>()> make(std::function<void(SettingsClass&)> change = {})
{
    return [change] {
        auto settings = std::make_unique<SettingsClass>();
        // An empty function would throw when called; without a change the settings keep their
        // defaults.
        if (change)
            change(*settings);
        return settings;
    };
}

TEST(TransitionKernelsBesideXfade, CloseKindsDrawWhatXfadeDrawsAtEqualProgress)
{
    Picture const from = outgoingPicture(kWidth, kHeight);
    Picture const to = incomingPicture(kWidth, kHeight);
    // A direction number has its own meaning in each settings class: 0 goes with wipeup for the
    // wipe, circleclose for the circle and horzopen for the barn door.
    std::vector<OracleCase> const cases = {
        {"fade", make<SettingsTransitionCrossfade>()},
        {"fadeblack", make<SettingsTransitionFadeInFadeOut>()},
        {"fadewhite", make<SettingsTransitionFlash>()},
        {"wiperight", make<SettingsTransitionWipe>([](auto& s) { s.direction = 3; })},
        {"wipedown", make<SettingsTransitionWipe>([](auto& s) { s.direction = 1; })},
        {"wipeleft", make<SettingsTransitionWipe>([](auto& s) { s.direction = 2; })},
        {"wipeup", make<SettingsTransitionWipe>([](auto& s) { s.direction = 0; })},
        {"wipebr", make<SettingsTransitionWipe>([](auto& s) { s.direction = 8; })},
        {"wipebl", make<SettingsTransitionWipe>([](auto& s) { s.direction = 9; })},
        {"smoothleft", make<SettingsTransitionWipe>([](auto& s) {
             // The smooth kinds take the direction of the wipe kind they match, here 2 as for
             // wipeleft, and add a smooth width.
             s.direction = 2;
             s.SetSmoothWidth(4);
         })},
        {"smoothright", make<SettingsTransitionWipe>([](auto& s) {
             s.direction = 3;
             s.SetSmoothWidth(4);
         })},
        {"smoothup", make<SettingsTransitionWipe>([](auto& s) {
             s.direction = 0;
             s.SetSmoothWidth(4);
         })},
        {"smoothdown", make<SettingsTransitionWipe>([](auto& s) {
             s.direction = 1;
             s.SetSmoothWidth(4);
         })},
        {"slideleft", make<SettingsTransitionPush>([](auto& s) { s.SetDir(SettingsTransitionPush::LEFT); })},
        {"slideright", make<SettingsTransitionPush>([](auto& s) { s.SetDir(SettingsTransitionPush::RIGHT); })},
        {"slideup", make<SettingsTransitionPush>([](auto& s) { s.SetDir(SettingsTransitionPush::UP); })},
        {"slidedown", make<SettingsTransitionPush>([](auto& s) { s.SetDir(SettingsTransitionPush::DOWN); })},
        {"circleopen", make<SettingsTransitionCircle>([](auto& s) { s.direction = 1; })},
        {"circleclose", make<SettingsTransitionCircle>([](auto& s) { s.direction = 0; })},
        {"horzopen", make<SettingsTransitionBarnDoor>([](auto& s) { s.direction = 0; })},
        {"vertopen", make<SettingsTransitionBarnDoor>([](auto& s) { s.direction = 3; })},
        // xfade's hand has not quite come round at twelve o'clock when it ends, where the
        // kernel has; they are compared up to three quarters.
        {"radial", make<SettingsTransitionRadial>([](auto& s) { s.direction = 0; }), {10, 25, 50, 75}},
        {"pixelize", make<SettingsTransitionPixels>()},
    };
    for (OracleCase const& test : cases) {
        SCOPED_TRACE(test.xfade);
        std::vector<Picture> const sweep = xfadeSweep(test.xfade, from, to);
        // Ends the whole test when the sweep is too short, so the lookups by step below stay
        // within it.
        ASSERT_GE(sweep.size(), static_cast<std::size_t>(kSteps));
        std::unique_ptr<SettingsTransition> const settings = test.settings();
        TransitionRenderer renderer(*FindTransitionKernel(settings->GetClassId()));
        renderer.setSettings(*settings);
        for (int const step : test.steps) {
            // Step 25 is drawn at progress 0.25 and held against picture 25 of the sweep, with
            // each channel allowed to be off by 2. The division has to be in double, or every step
            // would come out as 0.
            double const alike = shareAlike(drawn(renderer, from, to, step / double(kSteps)), sweep.at(step), 2);
            // Of the 256 * 144 = 36864 pixels, up to 368 may differ; 369 would bring the share
            // just under 0.99.
            EXPECT_GE(alike, 0.99) << "at step " << step << " of " << kSteps;
        }
    }
}

} // namespace
