/*
 * Runs whole encoding chains on a short clip and examines the files they leave. A Chain opens the
 * decoding streams, puts encoders on them and joins them to a muxer over an output file; a stream
 * processor then drives it while RecordingEvents collects starts, stops, progress and errors. The
 * suites cover the containers, what remains on disk after success, cancelling or failure, and the
 * error codes that faults are turned into. The core manager is one shared instance, so a test that
 * changes its encoder policy has to put it back.
 */
#include "EncodingTestSupport.h"
#include "MediaProbe.h"
#include "SharedTestMedia.h"

#include "Zanvel/Conf/IFormatCodec.h"
#include "Zanvel/Conf/IFormatFile.h"
#include "Zanvel/Conf/Properties.h"
#include "Zanvel/Core/CoreManager.h"
#include "Zanvel/Core/DataOutputFF.h"
#include "Zanvel/Core/WavSizes.h"
#include "Zanvel/Exception.h"
#include "Zanvel/Proc/CreateStreamProcessor.h"
#include "Zanvel/Proc/DecodingStreamAudio.h"
#include "Zanvel/Proc/DecodingStreamVideo.h"
#include "Zanvel/Proc/EncodingStreamBase.h"
#include "Zanvel/Proc/PolicyDefault.h"
#include "Zanvel/Proc/TranscodingErrors.h"
#include "Zanvel/RefCountImpl.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <atomic>
#include <fstream>
#include <sstream>

namespace {

using namespace Zanvel;
using namespace Zanvel::Proc;
namespace Errors = Zanvel::Proc::TranscodingErrors;

// The clip every chain encodes: 1 s of 160x120 at 25 fps with a 48 kHz tone.
std::string const kClip = "short.mp4";

// Builds the settings tree an encoder is created from: the codec id and, if there are any options,
// a list with one child per option, named after it and holding its value as text.
Core::Property codecSettings(std::string const& codecId, std::vector<std::pair<std::string, std::string>> options = {})
{
    Core::Property settings("codec");
    Conf::SetChild(settings, Conf::IFormatCodec::TAG_CODEC_ID).SetString(codecId);
    if (!options.empty())
    {
        Core::Property& list = Conf::SetChild(settings, Conf::IFormatCodec::TAG_ENCODER_OPTIONS);
        for (auto const& [name, value] : options)
        {
            Core::Property option(name);
            option.SetString(value);
            list.AddChild(option);
        }
    }
    return settings;
}

// Picks encoder options that trade quality for speed, as the tests look at structure and length
// rather than at the picture. Codecs other than these two run with their defaults.
Core::Property fastVideo(std::string const& codecId)
{
    if (codecId == "h264")
        return codecSettings(codecId, {{"preset", "ultrafast"}});
    if (codecId == "vp9")
        return codecSettings(codecId, {{"deadline", "realtime"}, {"cpu-used", "8"}});
    return codecSettings(codecId);
}

boost::intrusive_ptr<Conf::IFormatFile> fileFormat(std::string const& container)
{
    boost::intrusive_ptr<Conf::IFormatFile> format = Conf::IFormatFile::Create();
    Conf::SetChild(format->GetProperties(), Conf::IFormatFile::TAG_CONTAINER).SetString(container);
    return format;
}

// Reads in binary mode, so the bytes are compared as they are on disk.
std::string readAll(std::string const& path)
{
    std::ifstream file(path, std::ios::binary);
    std::stringstream content;
    content << file.rdbuf();
    return content.str();
}

// A chain over the test clip into `path`: a muxer for the container and an encoder per codec
// (an empty id leaves that stream out).
struct Chain
{
    Chain(std::string const& path, std::string const& container, std::string const& videoCodec,
          std::string const& audioCodec,
          Core::DataOutputFF::Placement placement = Core::DataOutputFF::Placement::ReplaceOnCommit)
    {
        Core::CoreManager* core = Core::CoreManager::Instance();
        // The muxer has to come before the encoders: whether they must put their headers in the
        // global data depends on the container, and the lambda below asks the muxer for it.
        muxer = core->GetMuxerFactory()->CreateMuxer(fileFormat(container), Core::DataOutputFF::Create(path, placement));
        // Takes the settings by value, so the caller's tree is not the one that gets the extra
        // child.
        auto const global = [this](Core::Property settings) {
            Conf::SetChild(settings, Conf::IFormatCodec::TAG_GLOBAL_HEADER).SetBool(muxer->IsGlobalHeaderRequired());
            return settings;
        };
        // Stream 0 of the clip is the picture and stream 1 the sound, hence the indexes passed to
        // Open() below.
        std::string const clip = SharedTestMedia(kClip);
        if (!videoCodec.empty())
            streams.push_back(core->GetCodecFactory()->CreateVideoEncoder(DecodingStreamVideo::Open(clip, 0),
                                                                          global(fastVideo(videoCodec))));
        if (!audioCodec.empty())
            streams.push_back(core->GetCodecFactory()->CreateAudioEncoder(DecodingStreamAudio::Open(clip, 1),
                                                                          global(codecSettings(audioCodec))));
    }

    // Runs the chain to its end and waits for it. The handler is set before Start() so that no
    // announcement is missed. It is passed by address and not taken back here, so the events must
    // outlive the returned processor.
    boost::intrusive_ptr<IStreamProcessor> run(RecordingEvents& events)
    {
        boost::intrusive_ptr<IStreamProcessor> processor = CreateStreamProcessor(streams, muxer);
        processor->SetEventsHandler(&events);
        processor->Start();
        EXPECT_TRUE(events.waitForEnd());
        processor->WaitUntilStopped();
        return processor;
    }

    boost::intrusive_ptr<IMuxer> muxer;
    std::vector<boost::intrusive_ptr<IStream>> streams;
};

struct ContainerCase
{
    std::string container;
    std::string videoCodec;
    std::string audioCodec;
    std::string probedContainer; // as libavformat's demuxer names it
};

class EncodingChainContainers : public testing::TestWithParam<ContainerCase>
{
};

// Each container of the presets, written by its encoders from one clip: the file has the streams
// at the clip's size, rate and duration.
TEST_P(EncodingChainContainers, WritesTheClipsStreamsAtItsSizeRateAndDuration)
{
    ContainerCase const& sample = GetParam();
    QTemporaryDir folder;
    std::string const path = folder.filePath("out").toStdString();
    Chain chain(path, sample.container, sample.videoCodec, sample.audioCodec);
    RecordingEvents events;
    chain.run(events);
    // The message is evaluated just when the assertion fails, so front() is not called on an empty
    // list.
    ASSERT_TRUE(events.errors.empty()) << events.errors.front().GetErrorCode();
    EXPECT_EQ(events.starts, 1);
    EXPECT_EQ(events.stops, 1);
    ASSERT_FALSE(events.percents.empty());
    EXPECT_EQ(events.percents.back(), 100);
    // Progress may repeat a value but must not fall back, and it ends at 100.
    EXPECT_TRUE(std::is_sorted(events.percents.begin(), events.percents.end()));

    ProbedFile const file = ProbeMediaFile(path);
    ASSERT_TRUE(file.opened);
    EXPECT_EQ(file.container, sample.probedContainer);
    // An empty codec id means no stream: the mp3 and wav cases expect 0 + 1 = 1, the others 1 + 1
    // = 2.
    EXPECT_EQ(file.streams.size(), (sample.videoCodec.empty() ? 0u : 1u) + (sample.audioCodec.empty() ? 0u : 1u));
    if (!sample.videoCodec.empty())
    {
        ProbedStream const* video = file.find("video");
        ASSERT_NE(video, nullptr);
        EXPECT_EQ(video->codec, sample.videoCodec);
        EXPECT_EQ(video->width, 160);
        EXPECT_EQ(video->height, 120);
        EXPECT_NEAR(video->frameRate, 25, 0.01);
        // One second at 25 frames per second gives 25 packets, so a frame lost when the encoder is
        // drained would show here.
        EXPECT_EQ(video->packets, 25);
        // No gap: the sound's priming samples before 0 do not move the pictures.
        EXPECT_NEAR(video->seconds, 1.0, 0.001);
    }
    if (!sample.audioCodec.empty())
    {
        ProbedStream const* audio = file.find("audio");
        ASSERT_NE(audio, nullptr);
        EXPECT_EQ(audio->codec, sample.audioCodec == "pcm_s16le" ? "pcm_s16le" : sample.audioCodec);
        EXPECT_EQ(audio->sampleRate, 48000);
        EXPECT_EQ(audio->channels, 2);
        // Looser than for video, because lossy audio is coded in whole frames: an AAC frame of
        // 1024 samples at 48 kHz lasts about 21 ms, so the end can overshoot the clip a little.
        EXPECT_NEAR(audio->seconds, 1.0, 0.05);
    }
    EXPECT_EQ(FilesIn(folder.path().toStdString()), std::vector<std::string>{"out"}) << "no temporary file stays";
}

// The container doubles as the test's name, so it must be unique in this list and consist of
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Presets, EncodingChainContainers,
                         testing::Values(ContainerCase{"mp4", "h264", "aac", "mov,mp4,m4a,3gp,3g2,mj2"},
                                         ContainerCase{"matroska", "h264", "aac", "matroska,webm"},
                                         ContainerCase{"webm", "vp9", "opus", "matroska,webm"},
                                         ContainerCase{"avi", "mpeg4", "mp3", "avi"},
                                         ContainerCase{"mp3", "", "mp3", "mp3"},
                                         ContainerCase{"wav", "", "pcm_s16le", "wav"}),
                         [](testing::TestParamInfo<ContainerCase> const& info) { return info.param.container; });

// A muxer that fails on the fifth packet, as a full disk would.
class FailingMuxer : public RefCounted<IMuxer>
{
public:
    // Wraps a real muxer and passes the calls on to it, so the output file is created, begun and
    // aborted as in an ordinary run.
    explicit FailingMuxer(boost::intrusive_ptr<IMuxer> inner) : inner_(std::move(inner)) {}
    bool IsGlobalHeaderRequired() const override { return inner_->IsGlobalHeaderRequired(); }
    std::string const& GetContainer() const override { return inner_->GetContainer(); }
    int AddStream(AVCodecContext const& encoder) override { return inner_->AddStream(encoder); }
    void WriteHeader() override { inner_->WriteHeader(); }
    void WritePacket(int index, AVPacket& packet) override
    {
        // The count is atomic, so exactly one thread sees 5 even if two write at once. Four
        // packets reach the file; the fifth is refused before it is written.
        if (++packets_ == 5)
            ThrowTranscodingError(Errors::OUTPUT_FAILED, {}, 0, "The disk is full");
        inner_->WritePacket(index, packet);
    }
    void Finish() override { inner_->Finish(); }
    void Abort() override { inner_->Abort(); }

private:
    boost::intrusive_ptr<IMuxer> inner_;
    // Packets come from the processor's stream threads.
    std::atomic<int> packets_{0};
};

// The order matters: endingName() uses the value as an index into its list of names.
enum class Ending
{
    CancelBeforeStart,
    CancelAtHalf,
    MuxerFailure,
    Success,
};

// Runs the chain to the given end: cancelled before its start or at half its length, failing
// in its muxer, or finished.
void runToEnding(Chain& chain, Ending ending)
{
    // The swap has to happen before the processor is created, since that is when it is given the
    // muxer.
    if (ending == Ending::MuxerFailure)
        chain.muxer = new FailingMuxer(chain.muxer);
    boost::intrusive_ptr<IStreamProcessor> processor = CreateStreamProcessor(chain.streams, chain.muxer);
    RecordingEvents events;
    if (ending == Ending::CancelAtHalf)
        events.onProgress = [processor](int percent) {
            if (percent >= 50)
                processor->Stop();
        };
    processor->SetEventsHandler(&events);
    // Cancelling before the start means that Start() is not called at all; the chain is simply
    // built and released.
    if (ending != Ending::CancelBeforeStart)
    {
        processor->Start();
        ASSERT_TRUE(events.waitForEnd());
        processor->WaitUntilStopped();
        // The events are declared after the processor and so are destroyed before it; taking the
        // handler away keeps the processor from holding a dead address.
        processor->SetEventsHandler(nullptr);
    }
    if (ending == Ending::MuxerFailure)
    {
        // One failure must be reported once, even though several streams feed the muxer.
        ASSERT_EQ(events.errors.size(), 1u);
        EXPECT_EQ(events.errors[0].GetErrorCode(), Errors::OUTPUT_FAILED);
    }
    if (ending == Ending::CancelAtHalf)
    {
        EXPECT_EQ(events.stops, 1);
        EXPECT_TRUE(events.errors.empty());
        // Shows that the stop took effect, and the run did not merely finish before it was
        // noticed.
        EXPECT_LT(events.percents.back(), 100);
    }
}

class AtomicOutput : public testing::TestWithParam<Ending>
{
};

// Over an existing file, only a finished export replaces it, and no other file is left behind.
TEST_P(AtomicOutput, OnlyAFinishedExportReplacesTheFile)
{
    Ending const ending = GetParam();
    QTemporaryDir folder;
    std::string const path = folder.filePath("holiday.mp4").toStdString();
    // The temporary stream closes at the end of the statement, so the old content is on disk
    // before the chain starts.
    std::ofstream(path) << "the export of yesterday";
    {
        // The inner scope releases the muxer and its output before the folder is examined, so
        // whatever they do on destruction has been done.
        Chain chain(path, "mp4", "h264", "aac");
        runToEnding(chain, ending);
    }
    EXPECT_EQ(FilesIn(folder.path().toStdString()), std::vector<std::string>{"holiday.mp4"});
    if (ending == Ending::Success)
    {
        EXPECT_TRUE(ProbeMediaFile(path).opened);
    }
    else
    {
        EXPECT_EQ(readAll(path), "the export of yesterday");
    }
}

std::string endingName(testing::TestParamInfo<Ending> const& info)
{
    // In the order of the enumerators of Ending; a new one needs its name at the same place.
    static char const* const names[] = {"CancelBeforeStart", "CancelAtHalf", "MuxerFailure", "Success"};
    return names[static_cast<int>(info.param)];
}

INSTANTIATE_TEST_SUITE_P(Endings, AtomicOutput,
                         testing::Values(Ending::CancelBeforeStart, Ending::CancelAtHalf, Ending::MuxerFailure,
                                         Ending::Success),
                         endingName);

class NewFileOutput : public testing::TestWithParam<Ending>
{
};

// A file written in place keeps what the chain wrote however it ended, and plays it once the
// sizes in its header are mended; only a finished file needs no mending.
TEST_P(NewFileOutput, KeepsWhatTheChainWroteHoweverItEnded)
{
    Ending const ending = GetParam();
    QTemporaryDir folder;
    std::string const path = folder.filePath("voice.wav").toStdString();
    {
        Chain chain(path, "wav", "", "pcm_s16le", Core::DataOutputFF::Placement::NewFile);
        // The WAV file is written under its final name from the start, so here an interrupted run
        // leaves sound behind instead of nothing.
        runToEnding(chain, ending);
    }
    EXPECT_EQ(FilesIn(folder.path().toStdString()), std::vector<std::string>{"voice.wav"});
    Core::WavSizes::Outcome const mended = Core::WavSizes::Repair(path);
    // Repair() reports whether it had to change the file: a finished one has correct sizes
    // already, a cancelled or failed one does not.
    EXPECT_EQ(mended.updated, ending != Ending::Success);
    ProbedFile const probed = ProbeMediaFile(path);
    ASSERT_TRUE(probed.opened);
    ASSERT_EQ(probed.streams.size(), 1u);
    if (ending == Ending::Success)
    {
        EXPECT_NEAR(probed.streams[0].seconds, 1.0, 0.05);
    }
    else
    {
        EXPECT_GT(probed.streams[0].seconds, 0.0);
        // The limit is the lower edge of what passes as complete, 1.0 - 0.05, so a cut file cannot
        // be mistaken for a whole one.
        EXPECT_LT(probed.streams[0].seconds, 0.95);
    }
}

// Cancelling before the start is left out, since a chain that wrote no sound could not meet the
// expectation of more than 0 seconds.
INSTANTIATE_TEST_SUITE_P(Endings, NewFileOutput,
                         testing::Values(Ending::CancelAtHalf, Ending::MuxerFailure, Ending::Success), endingName);

// A file written in place is a new one: an existing file of that name stays as it was.
TEST(NewFileOutputRefusal, AnExistingFileIsNeverWrittenOver)
{
    QTemporaryDir folder;
    std::string const path = folder.filePath("voice.wav").toStdString();
    std::ofstream(path) << "the user's file";
    // The refusal comes when the output is created, before a muxer exists that could write to it.
    EXPECT_THROW(Core::DataOutputFF::Create(path, Core::DataOutputFF::Placement::NewFile), Exception);
    EXPECT_EQ(readAll(path), "the user's file");
}

// Gives the error code of a chain, or -1 if it succeeds. Faults can show up at two times: while
// the chain is being built they arrive as exceptions, and while it runs they arrive as events.
// Both end up as the same kind of code here.
int codeOfChain(std::string const& container, std::string const& videoCodec, std::string const& audioCodec)
{
    QTemporaryDir folder;
    std::string const path = folder.filePath("out").toStdString();
    try
    {
        Chain chain(path, container, videoCodec, audioCodec);
        RecordingEvents events;
        chain.run(events);
        return events.errors.empty() ? -1 : events.errors[0].GetErrorCode();
    }
    catch (...)
    {
        // The current exception can be fetched just inside the handler, so the conversion has to
        // happen here.
        return ProcessingError::MakeProcessingErrorFromException(boost::current_exception()).GetErrorCode();
    }
}

struct FailureCase
{
    char const* what;
    std::string container;
    std::string videoCodec;
    std::string audioCodec;
    int code;
};

// Chains that cannot be built or run fail with the code of what is wrong.
TEST(EncodingChainFailures, GiveTheCodeOfTheFault)
{
    // Each row spoils one thing. WebM with Opus works beside VP9 in the container suite, for
    // example, so in the third row H.264 is what is refused.
    FailureCase const cases[] = {
        {"a codec without encoder", "mp4", "cinepak-like", "", Errors::ENCODER_NOT_FOUND},
        {"video into an audio file", "wav", "h264", "pcm_s16le", Errors::STREAM_TYPE_NOT_IN_FORMAT},
        {"H.264 into WebM", "webm", "h264", "opus", Errors::CODEC_NOT_IN_FORMAT},
        {"an unknown container", "no-such-container", "h264", "", Errors::INVALID_PRESET},
    };
    for (FailureCase const& sample : cases)
        EXPECT_EQ(codeOfChain(sample.container, sample.videoCodec, sample.audioCodec), sample.code) << sample.what;
}

TEST(EncodingChainFailures, EncoderOptionsReachTheEncoder)
{
    QTemporaryDir folder;
    Core::CoreManager* core = Core::CoreManager::Instance();
    // Opened outside the try block, so a problem with the clip is not taken for a refusal by the
    // encoder.
    auto const source = DecodingStreamVideo::Open(SharedTestMedia(kClip), 0);
    try
    {
        // The preset is a value that x264 itself has to reject, so the refusal proves that the
        // option was handed through.
        core->GetCodecFactory()->CreateVideoEncoder(source, codecSettings("h264", {{"preset", "no-such-preset"}}));
        FAIL() << "x264 took an unknown preset";
    }
    catch (...)
    {
        EXPECT_EQ(ProcessingError::MakeProcessingErrorFromException(boost::current_exception()).GetErrorCode(),
                  Errors::ENCODER_REFUSED);
    }
}

TEST(EncodingChainFailures, AnEncoderThePolicySwitchesOffIsRefused)
{
    Core::CoreManager* core = Core::CoreManager::Instance();
    Core::CoreManager::PolicyPtr const policy = PolicyDefault::CreateEncoderPolicy();
    // Switches off one implementation, libx264, for the codec h264. It is the sole one listed for
    // that codec, as the last expectation shows, so none remains.
    policy->SetDisabled("h264", "libx264", true);
    core->SetEncoderPolicy(policy);
    EXPECT_TRUE(core->GetCodecFactory()->GetEncoderImplementations("h264", true).empty());
    // A codec whose encoders are switched off gives a different code from a codec that has no
    // encoder, which is ENCODER_NOT_FOUND.
    EXPECT_EQ(codeOfChain("mp4", "h264", "aac"), Errors::ENCODER_REFUSED);
    // The policy lives in the shared core manager and would make later H.264 tests fail. The
    // checks before this line are EXPECTs, which carry on after a failure, so this line is still
    // reached.
    core->SetEncoderPolicy(nullptr);
    EXPECT_EQ(core->GetCodecFactory()->GetEncoderImplementations("h264", true), std::vector<std::string>{"libx264"});
}

// The error table gives FFmpeg's failures their meaning whichever step met them.
TEST(ProcessingErrorTable, MapsFFmpegErrorsByMeaning)
{
    // siteCode is what the failing step would report by itself. An FFmpeg error with a clear
    // meaning replaces it: ENOSPC in an encoder becomes OUTPUT_FAILED. EINVAL says too little, so
    // the step's code stays, as it does for 0, where FFmpeg reported nothing.
    struct Row
    {
        int ffmpegError;
        int siteCode;
        int code;
    } const rows[] = {
        {AVERROR(ENOMEM), Errors::ENCODER_FAILED, Errors::OUT_OF_MEMORY},
        {AVERROR(ENOSPC), Errors::ENCODER_FAILED, Errors::OUTPUT_FAILED},
        {AVERROR_ENCODER_NOT_FOUND, Errors::ENCODER_REFUSED, Errors::ENCODER_NOT_FOUND},
        {AVERROR(EINVAL), Errors::ENCODER_REFUSED, Errors::ENCODER_REFUSED},
        {0, Errors::SOURCE_FAILED, Errors::SOURCE_FAILED},
    };
    for (Row const& row : rows)
    {
        try
        {
            ThrowTranscodingError(row.siteCode, "aac", row.ffmpegError, "failed");
        }
        catch (...)
        {
            ProcessingError const error = ProcessingError::MakeProcessingErrorFromException(boost::current_exception());
            EXPECT_EQ(error.GetErrorCode(), row.code) << row.ffmpegError;
            // The codec id given at the throw must survive the conversion, whichever code was
            // chosen.
            EXPECT_EQ(error.GetCodecID(), "aac");
        }
    }
}

// Failures that are not the chain's own: a failing source, memory running out, anything else.
TEST(ProcessingErrorTable, ClassifiesOtherFailures)
{
    // Runs a function that should throw and gives the code its exception is converted to; -1 means
    // that it returned normally.
    auto const codeOf = [](auto const& raise) {
        try
        {
            raise();
        }
        catch (...)
        {
            return ProcessingError::MakeProcessingErrorFromException(boost::current_exception()).GetErrorCode();
        }
        return -1;
    };
    EXPECT_EQ(codeOf([] { ZANVEL_THROW(ProcException, "The file is gone"); }), Errors::SOURCE_FAILED);
    EXPECT_EQ(codeOf([] { throw std::bad_alloc(); }), Errors::OUT_OF_MEMORY);
    EXPECT_EQ(codeOf([] { throw std::runtime_error("odd"); }), Errors::UNKNOWN);
    // An empty exception pointer holds nothing to classify, and must yield a code rather than fail
    // in the conversion.
    EXPECT_EQ(ProcessingError::MakeProcessingErrorFromException(boost::exception_ptr()).GetErrorCode(), Errors::UNKNOWN);
}

} // namespace
