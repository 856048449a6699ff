#pragma once

// What the media benchmarks share: the best time of repeated runs, and a generated 1080p video
// in a folder of its own.

#include "MediaGenerator.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

namespace Bench {

using Clock = std::chrono::steady_clock;

inline double secondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// One way of playing a file, timed over several runs: the best time, and the frames it gave.
struct Timing
{
    double best = 1e9;
    int frames = 0;

    template <class Play>
    void run(Play play, std::string const& path)
    {
        Clock::time_point const start = Clock::now();
        frames = play(path);
        best = std::min(best, secondsSince(start));
    }

    double framesPerSecond() const { return frames / best; }
};

// A new empty folder "/tmp/pelorin-bench-<name>-XXXXXX"; says why and gives none when it cannot
// be made.
inline std::optional<std::filesystem::path> makeScratchFolder(std::string const& name)
{
    std::string folder = "/tmp/pelorin-bench-" + name + "-XXXXXX";
    if (!mkdtemp(folder.data())) {
        std::perror("mkdtemp");
        return std::nullopt;
    }
    return std::filesystem::path(folder);
}

// Writes "bench_1080p.mp4" into `folder`: `frameCount` frames of 1920x1080 at `fps`, without
// audio, and says how long that took. Gives the file's path.
inline std::string write1080pVideo(std::filesystem::path const& folder, int fps, int frameCount)
{
    VideoSpec spec;
    spec.width = 1920;
    spec.height = 1080;
    spec.fps = fps;
    spec.frameCount = frameCount;
    spec.withAudio = false;
    Clock::time_point const written = Clock::now();
    std::string const path = MediaGenerator(folder.string()).WriteVideo("bench_1080p.mp4", spec);
    std::printf("wrote %d frames of 1920x1080 with %s in %.1f s\n", frameCount,
                MediaGenerator::VideoEncoderName().c_str(), secondsSince(written));
    return path;
}

} // namespace Bench
