// Beat analysis of a generated four-minute click track beside aubioonset (spectral flux) on the
// same WAV: wall times as a ratio and the F-measure of both against the known click times.
// Both figures include decoding: ours opens the WAV through the media core's decoder, and
// aubioonset's is its whole process. Prints, asserts nothing.

#include "Analyzer.h"
#include "Zanvel/Core/CoreManager.h"

#include "MediaGenerator.h"
#include "MemoryAudioStream.h"

#include "Zanvel/Proc/DecodingStreamAudio.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

int constexpr kSampleRate = 44100;
double constexpr kSeconds = 240.0;
// A beat lasts 60 / 120 = 0.5 s, ten times the match window, so neighbouring clicks on the beat
// cannot compete for one detected onset.
double constexpr kBpm = 120.0;
int constexpr kRepeats = 3;
// The usual tolerance of onset evaluations.
double constexpr kMatchWindow = 0.05;

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// F-measure of detected onsets against reference ones, each reference matched at most once.
double fMeasure(std::vector<double> const& detected, std::vector<double> const& reference)
{
    // Avoids dividing by a size of zero below.
    if (detected.empty() || reference.empty())
        return 0.0;
    std::vector<bool> used(reference.size(), false);
    int matched = 0;
    // Each detected time takes the first free reference within the window. With references 1.0 and
    // 1.5 and detections 1.02, 1.03 and 1.5, the second detection finds 1.0 used and stays
    // unmatched: precision 2/3, recall 1, F-measure 0.8.
    for (double const time : detected) {
        for (std::size_t i = 0; i < reference.size(); ++i) {
            if (!used[i] && std::abs(reference[i] - time) <= kMatchWindow) {
                used[i] = true;
                ++matched;
                break;
            }
        }
    }
    double const precision = static_cast<double>(matched) / detected.size();
    double const recall = static_cast<double>(matched) / reference.size();
    // Without a match both precision and recall are 0, and the formula would divide 0 by 0.
    return matched == 0 ? 0.0 : 2.0 * precision * recall / (precision + recall);
}

struct Run
{
    // Larger than any real time, so the first repeat replaces it.
    double seconds = 1e300;
    std::vector<double> onsets;
};

// Opens the file and builds a new analyzer in each repeat, so every time includes the decoding.
// The time kept is the best one, the onsets are those of the last repeat.
Run analyse(std::string const& path)
{
    Run best;
    for (int repeat = 0; repeat < kRepeats; ++repeat) {
        Clock::time_point const start = Clock::now();
        boost::intrusive_ptr<Zanvel::Proc::BeatDetection::Analyzer> const analyzer =
            new Zanvel::Proc::BeatDetection::Analyzer(Zanvel::Proc::DecodingStreamAudio::Open(path, 0),
                Zanvel::Core::CoreManager::Instance()->GetFilterFactory());
        analyzer->Start();
        std::map<long long, double> const beats = analyzer->Beats();
        best.seconds = std::min(best.seconds, secondsSince(start));
        best.onsets.clear();
        // The keys are microseconds, the reference clicks seconds: 500000 becomes 0.5.
        for (auto const& beat : beats)
            best.onsets.push_back(static_cast<double>(beat.first) / 1e6);
    }
    return best;
}

bool aubioAvailable()
{
    // The shell returns a status other than 0 when it cannot find the command; its output is
    // discarded either way.
    return std::system("aubioonset --help > /dev/null 2>&1") == 0;
}

Run aubio(std::string const& path)
{
    Run best;
    // The quotes keep a path with spaces in one piece. Error output is dropped so that only onset
    // lines reach the pipe.
    std::string const command = "aubioonset -O specflux -i '" + path + "' 2>/dev/null";
    for (int repeat = 0; repeat < kRepeats; ++repeat) {
        Clock::time_point const start = Clock::now();
        // pclose runs at the end of each repeat, and not at all when popen returned null; the
        // onsets then stay empty and the F-measure is 0.
        std::unique_ptr<FILE, int (*)(FILE*)> const pipe(popen(command.c_str(), "r"), pclose);
        std::vector<double> onsets;
        char line[128];
        while (pipe && std::fgets(line, sizeof line, pipe.get()))
            onsets.push_back(std::atof(line));
        best.seconds = std::min(best.seconds, secondsSince(start));
        best.onsets = onsets;
    }
    return best;
}

} // namespace

int main()
{
    std::filesystem::path const folder = std::filesystem::temp_directory_path() / "bench_beats";
    // Accepts a folder that is already there.
    std::filesystem::create_directories(folder);
    ToneSpec tone;
    tone.sampleRate = kSampleRate;
    tone.channels = 2;
    tone.toneHz = 440.0;
    // The bounds keep the clicks half a second away from both ends of the track. The same list
    // drives the generator and serves as the reference for both F-measures.
    tone.clickSeconds = ClickTimes(kBpm, 0.5, kSeconds - 0.5);
    std::string const path = MediaGenerator(folder.string()).WriteWav("clicks.wav", kSeconds, tone);

    Run const ours = analyse(path);
    std::printf("track: %.0f s, %d Hz stereo, %zu clicks at %.0f bpm over a quiet tone; best of %d runs\n",
                kSeconds, kSampleRate, tone.clickSeconds.size(), kBpm, kRepeats);
    std::printf("analyzer:   %.3f s, %zu onsets, F-measure %.3f\n", ours.seconds, ours.onsets.size(),
                fMeasure(ours.onsets, tone.clickSeconds));

    if (!aubioAvailable()) {
        std::printf("aubioonset is not installed (Debian package aubio-tools): no comparison\n");
    } else {
        Run const peer = aubio(path);
        std::printf("aubioonset: %.3f s, %zu onsets, F-measure %.3f (its own decoding included)\n", peer.seconds,
                    peer.onsets.size(), fMeasure(peer.onsets, tone.clickSeconds));
        // Below 1 the analyzer is faster; 0.50 means half of aubioonset's time.
        std::printf("wall time ratio analyzer / aubioonset: %.2f (goal: at most 0.50, F-measure 1.000)\n",
                    ours.seconds / peer.seconds);
    }
    std::filesystem::remove_all(folder);
    return 0;
}
