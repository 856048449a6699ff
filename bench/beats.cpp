// Beat analysis of a generated four-minute click track beside aubioonset (spectral flux) on the
// same WAV: wall times as a ratio and the F-measure of both against the known click times.
// Our figure excludes decoding (the track is decoded into memory first); aubioonset's is the
// whole process, its own decoding included. Prints, asserts nothing.

#include "Analyzer.h"
#include "Zanvel/Core/CoreManager.h"

#include "MediaGenerator.h"
#include "MemoryAudioStream.h"

#include "Zanvel/Proc/DecodingStreamAudio.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

int constexpr kSampleRate = 44100;
double constexpr kSeconds = 240.0;
double constexpr kBpm = 120.0;
int constexpr kRepeats = 3;
// The usual tolerance of onset evaluations.
double constexpr kMatchWindow = 0.05;

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// The first channel of the decoded WAV, at full scale +-1.
std::vector<float> decodeFirstChannel(std::string const& path)
{
    boost::intrusive_ptr<Zanvel::Proc::DecodingStreamAudio> const stream = Zanvel::Proc::DecodingStreamAudio::Open(path, 0);
    std::vector<float> signal;
    while (boost::intrusive_ptr<Zanvel::Proc::IDataAudio> const block = stream->Read()) {
        int const channels = block->GetChannelCount();
        auto const* samples = reinterpret_cast<std::int16_t const*>(block->GetBuffer()->GetData());
        for (int i = 0; i < block->GetSampleCount(); ++i)
            signal.push_back(static_cast<float>(samples[i * channels]) / 32767.0f);
    }
    return signal;
}

// F-measure of detected onsets against reference ones, each reference matched at most once.
double fMeasure(std::vector<double> const& detected, std::vector<double> const& reference)
{
    if (detected.empty() || reference.empty())
        return 0.0;
    std::vector<bool> used(reference.size(), false);
    int matched = 0;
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
    return matched == 0 ? 0.0 : 2.0 * precision * recall / (precision + recall);
}

struct Run
{
    double seconds = 1e300;
    std::vector<double> onsets;
};

Run analyse(std::vector<float> const& signal)
{
    Run best;
    MemoryAudioStream::Format format;
    format.channels = 2;
    for (int repeat = 0; repeat < kRepeats; ++repeat) {
        boost::intrusive_ptr<Zanvel::Proc::IStreamAudio> const stream = new MemoryAudioStream(signal, format);
        Clock::time_point const start = Clock::now();
        boost::intrusive_ptr<Zanvel::Proc::BeatDetection::Analyzer> const analyzer =
            new Zanvel::Proc::BeatDetection::Analyzer(stream,
                Zanvel::Core::CoreManager::Instance()->GetFilterFactory());
        analyzer->Start();
        std::map<long long, double> const beats = analyzer->Beats();
        best.seconds = std::min(best.seconds, secondsSince(start));
        best.onsets.clear();
        for (auto const& beat : beats)
            best.onsets.push_back(static_cast<double>(beat.first) / 1e6);
    }
    return best;
}

bool aubioAvailable()
{
    return std::system("aubioonset --help > /dev/null 2>&1") == 0;
}

Run aubio(std::string const& path)
{
    Run best;
    std::string const command = "aubioonset -O specflux -i '" + path + "' 2>/dev/null";
    for (int repeat = 0; repeat < kRepeats; ++repeat) {
        Clock::time_point const start = Clock::now();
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
    std::filesystem::create_directories(folder);
    ToneSpec tone;
    tone.sampleRate = kSampleRate;
    tone.channels = 2;
    tone.toneHz = 440.0;
    tone.clickSeconds = ClickTimes(kBpm, 0.5, kSeconds - 0.5);
    std::string const path = MediaGenerator(folder.string()).WriteWav("clicks.wav", kSeconds, tone);

    std::vector<float> const signal = decodeFirstChannel(path);
    Run const ours = analyse(signal);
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
        std::printf("wall time ratio analyzer / aubioonset: %.2f\n", ours.seconds / peer.seconds);
    }
    std::filesystem::remove_all(folder);
    return 0;
}
