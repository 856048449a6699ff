// Time from pointing a preview at an item to the first frame of its composition, for the four
// kinds of previews, beside FFmpeg decoding the same sample pictures and scaling them to the
// preview's 800 x 450 (and mixing the two of the transition) in the same run.
//
//     bench_preview

#include "Preview/Controller.h"
#include "Preview/View.h"

#include "Median.h"

#include "Composition/Controller.h"
#include "Composition/Object.h"
#include "Connection/Synchronizer.h"
#include "Core/ExecutorFactory.h"
#include "Effect/Invert.h"
#include "Import/Object.h"
#include "Media/Controller.h"
#include "Media/File.h"
#include "Media/SourceController.h"
#include "Stream/View.h"
#include "Task/Controller.h"
#include "Title/Preset.h"
#include "Title/StockPresets.h"
#include "Transition/Object.h"
#include "Types/String.h"

#include "Effects/SettingsFactory.h"

#include "Zanvel/Proc/IDataVideo.h"

#include "TestWaits.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/frame.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

#include <QApplication>
#include <QFile>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// Times the way from a changed preview target to a readable, non-black frame. measure() sets up a
// preview controller and a BenchHolder, whose record carries the sample files and the target; each
// round sets a target, takes the composition that appears in the record and reads its first frame
// through a FirstFrameReader. The same sample files then go through FFmpeg from memory, and
// report() prints both medians. The media, composition and source controllers made in main have to
// exist during all of this, as the previews are built from their work.
int constexpr kRounds = 7;
int constexpr kWidth = 800;
int constexpr kHeight = 450;
double constexpr kGoalMs = 100.0;

using Clock = std::chrono::steady_clock;

double millisecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Plays the picture of a composition: asks for its stream and reads its first frame.
class FirstFrameReader : public Stream::View<Media::Video, Zanvel::Proc::IStreamVideo>
{
public:
    // Agent is a virtual base, so it is initialised here by the most derived class and not by
    // Stream::View.
    explicit FirstFrameReader(Media::Video const* output)
        : Message::Details::Agent("FirstFrameReader")
    {
        // The source is set before the record is added, so whoever answers the record finds it
        // complete.
        record.source = output;
        doAdd(&record, false);
    }

    ~FirstFrameReader() override
    {
        // A record that is no longer observed must not be removed a second time.
        if (streamIsObserved(&record))
            doRemove(&record);
    }

    // Whether the first frame came and shows a picture: a black frame is the composition
    // played before its pictures were in.
    bool read()
    {
        // The stream may arrive later than the request, so both the flag and the pointer are
        // awaited. A wait that gives up counts as no frame.
        if (!waitUntil([this] { return record.isAvailable && record.impl != nullptr; }))
            return false;
        // RequestSeek only notes the position and DoSeek carries it out; Read then starts at 0.
        record.impl->RequestSeek(0, nullptr);
        record.impl->DoSeek();
        boost::intrusive_ptr<Zanvel::Proc::IDataVideo> const frame = record.impl->Read();
        return frame != nullptr && showsAPicture(*frame);
    }

    static bool showsAPicture(Zanvel::Proc::IDataVideo const& frame)
    {
        Zanvel::Conf::FrameInfo const info = frame.GetFrameInfo();
        Zanvel::Proc::VideoPlanes const planes = frame.GetPlanes();
        std::uint8_t const* const pixels = planes.data[0];
        if (pixels == nullptr)
            return false;
        // A row in memory can be longer than its pixels. With 800 pixels and a line size of 3328,
        // only the first 3200 bytes are looked at, so padding cannot pass for a picture.
        std::size_t const rowBytes = std::min<std::size_t>(static_cast<std::size_t>(planes.lineSize[0]), info.width * 4);
        for (unsigned row = 0; row < info.height; ++row)
        {
            std::uint8_t const* const line = pixels + static_cast<std::size_t>(row) * planes.lineSize[0];
            for (std::size_t index = 0; index < rowBytes; index += 4)
            {
                // Four bytes per pixel, of which the fourth is left out: opaque black, 0 0 0 255,
                // still counts as black. One coloured pixel is enough, so a real picture usually
                // ends the search early.
                if (line[index] != 0 || line[index + 1] != 0 || line[index + 2] != 0)
                    return true;
            }
        }
        return false;
    }

    Stream::Object<Media::Video, Zanvel::Proc::IStreamVideo> record;
};

// Owns one preview record for all rounds of a kind, so that opening the sample files happens once
// and outside the measured time.
template <class T>
class BenchHolder : public Preview::View<T>
{
public:
    BenchHolder(std::deque<std::string> const& paths, long long duration)
        : Message::Details::Agent("BenchHolder")
    {
        for (std::string const& path : paths)
        {
            // The file keeps a plain pointer to its path. Each string has its own allocation, so
            // the pointer stays right when `texts` grows.
            texts.push_back(std::make_unique<Types::String>(QString::fromStdString(path)));
            auto* const file = new Media::File;
            file->path = texts.back().get();
            record.files.push_back(file);
        }
        record.duration = duration;
        // Files and duration are filled in before the record is handed over, so it is first seen
        // complete.
        typename Message::View<Preview::Object<T>>::SetterChain(*this, &record, false);
        // Waits until the files are dealt with, or the first round would measure their opening
        // too. A failed file also ends the wait, so a missing sample does not hold it up.
        waitUntil([this] {
            return std::all_of(record.files.begin(), record.files.end(),
                               [](Media::File const* file) { return file->isOpened || file->isFailed; });
        });
    }

    ~BenchHolder() override
    {
        this->doRemove(&record);
    }

    void show(T const* target)
    {
        // The target is set through a change object and not in the record directly, so that the
        // controller learns of it.
        this->previewChange(&record)->target = target;
    }

    Preview::Object<T> record;

private:
    std::vector<std::unique_ptr<Types::String>> texts;
};

// ms from setting the target to the first frame of the preview's picture; -1 when none came or
// it was black.
template <class T>
double previewFirstFrame(BenchHolder<T>& holder, T const* target,
                         std::function<bool(Composition::Object const*)> const& ready)
{
    // The clock starts before the target is set, so the building of the composition is part of the
    // figure.
    Clock::time_point const start = Clock::now();
    holder.show(target);
    // Read right after show(), so the controller must have set the composition by the time the
    // change is done. Without one the round gives -1.
    Composition::Object const* const composition = holder.record.composition;
    if (composition == nullptr || !waitUntil([&] { return ready(composition); }))
        return -1;
    FirstFrameReader reader(composition->video);
    bool const read = reader.read();
    // Taken before the target is cleared, so that taking the preview down costs nothing in the
    // figure.
    double const elapsed = millisecondsSince(start);
    // Back to no target, so the next round starts from an empty preview again.
    holder.show(nullptr);
    return read ? elapsed : -1;
}

QByteArray fileBytes(std::string const& path)
{
    QFile file(QString::fromStdString(path));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// FFmpeg's side: the PNG decoded and scaled to 800 x 450 RGBA.
std::vector<std::uint8_t> decodeAndScale(QByteArray const& png)
{
    // 800 x 450 x 4 = 1440000 bytes, zeroed at first. A picture that cannot be decoded leaves them
    // all zero.
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(kWidth) * kHeight * 4);
    // The decoder and the scaler are made anew for each picture, so their set-up is part of
    // FFmpeg's time as well.
    AVCodec const* const codec = avcodec_find_decoder(AV_CODEC_ID_PNG);
    AVCodecContext* context = avcodec_alloc_context3(codec);
    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    if (context != nullptr && packet != nullptr && frame != nullptr && avcodec_open2(context, codec, nullptr) == 0)
    {
        // The packet only borrows the bytes of `png`. The const_cast is needed because the field
        // is not const; decoding does not write to them.
        packet->data = reinterpret_cast<std::uint8_t*>(const_cast<char*>(png.constData()));
        packet->size = png.size();
        if (avcodec_send_packet(context, packet) == 0 && avcodec_receive_frame(context, frame) == 0)
        {
            SwsContext* const scaler = sws_getContext(frame->width, frame->height, AVPixelFormat(frame->format), kWidth,
                                                      kHeight, AV_PIX_FMT_RGBA, SWS_BICUBIC, nullptr, nullptr, nullptr);
            std::uint8_t* planes[1] = {pixels.data()};
            // One packed RGBA plane without padding: 800 x 4 = 3200 bytes a row.
            int strides[1] = {kWidth * 4};
            sws_scale(scaler, frame->data, frame->linesize, 0, frame->height, planes, strides);
            sws_freeContext(scaler);
        }
    }
    // The borrowed bytes are taken out again before the packet is freed, since they belong to the
    // caller.
    packet->data = nullptr;
    packet->size = 0;
    av_frame_free(&frame);
    av_packet_free(&packet);
    avcodec_free_context(&context);
    return pixels;
}

double ffmpegFirstFrame(std::vector<QByteArray> const& pictures)
{
    Clock::time_point const start = Clock::now();
    std::vector<std::vector<std::uint8_t>> scaled;
    for (QByteArray const& picture : pictures)
        scaled.push_back(decodeAndScale(picture));
    // Two pictures mean a transition, mixed half and half: 200 and 100 give 150. The sum is worked
    // out as int, so 255 + 255 does not overflow before the division.
    if (scaled.size() == 2)
    {
        for (std::size_t index = 0; index < scaled[0].size(); ++index)
            scaled[0][index] = static_cast<std::uint8_t>((scaled[0][index] + scaled[1][index]) / 2);
    }
    return millisecondsSince(start);
}

void report(char const* kind, std::vector<double> const& ours, std::vector<QByteArray> const& pictures)
{
    std::vector<double> peer;
    for (int round = 0; round < kRounds; ++round)
        peer.push_back(ffmpegFirstFrame(pictures));
    // One round without a frame is enough for NO FRAME, even when the median would meet the goal.
    bool const failed = std::any_of(ours.begin(), ours.end(), [](double value) { return value < 0; });
    double const previewMs = Bench::median(ours);
    double const ffmpegMs = Bench::median(peer);
    std::printf("%-12s preview %8.2f ms (median of %zu)  ffmpeg %6.2f ms (median of %zu, %zu picture(s))  ratio %6.1fx  "
                "goal < %.0f ms: %s\n",
                kind, previewMs, ours.size(), ffmpegMs, peer.size(), pictures.size(), previewMs / ffmpegMs, kGoalMs,
                failed ? "NO FRAME" : (previewMs < kGoalMs ? "met" : "missed"));
}

template <class T>
void measure(char const* kind, std::deque<std::string> const& paths, long long duration,
             std::vector<T const*> const& targets, std::function<bool(Composition::Object const*)> const& ready)
{
    // The controller is made before the holder, so it is there when the record appears, and it is
    // destroyed after the holder has removed the record.
    Preview::Controller<T> controller;
    BenchHolder<T> holder(paths, duration);
    std::vector<double> ours;
    for (int round = 0; round < kRounds; ++round)
        ours.push_back(previewFirstFrame(holder, targets[round % targets.size()], ready));
    std::vector<QByteArray> pictures;
    // The files are read into memory here, so reading the disk does not count in FFmpeg's time.
    for (std::string const& path : paths)
        pictures.push_back(fileBytes(path));
    report(kind, ours, pictures);
}

// For kinds whose composition needs no further wait; FirstFrameReader still waits for the stream
// itself.
bool always(Composition::Object const*)
{
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    // A platform chosen by the caller is kept. It has to be set before QApplication is made, which
    // picks the platform plugin.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    google::InitGoogleLogging(argv[0]);
    std::string const transitions = PELORIN_TRANSITION_SAMPLES_DIR;
    std::string const samples = PELORIN_PREVIEW_SAMPLES_DIR;
    QApplication application(argc, argv);

    // These live until the end of main and serve all four kinds, so their start-up is not
    // measured.
    Connection::Synchronizer synchronizer;
    Task::Controller tasks;
    Core::ExecutorFactory executors;
    Media::Controller media{&executors, &executors, &executors};
    Composition::Controller compositions;
    Media::SourceController sources;
    Effect::SettingsFactory const effectSettings;

    // Two equal objects at different addresses: the target changes from round to round while the
    // work stays the same.
    Transition::Object const dissolves[2];
    measure<Transition::Object>("transition",
                                {transitions + "/transitionPreview1.png", transitions + "/transitionPreview2.png"}, 2000,
                                {&dissolves[0], &dissolves[1]}, always);
    Overlay::PresetFadeInOut fadeProvider;
    Overlay::PresetRollUp rollProvider;
    measure<Overlay::Preset>("title", {samples + "/overlayPreview.png"}, 10000,
                             {fadeProvider.preset(), rollProvider.preset()}, always);
    Effect::Invert const inverts[2];
    measure<Effect::Object>("effect", {samples + "/effectPreview.png"}, 2000, {&inverts[0], &inverts[1]}, always);
    Import::Object backgrounds[2];
    for (Import::Object& background : backgrounds)
        background.location = samples + "/effectPreview.png";
    // This composition is ready only once it has more than one range, so the wait for its content
    // falls within the measured time.
    measure<Import::Object>("stock media", {samples + "/audioPlayerPreview.png"}, 4000,
                            {&backgrounds[0], &backgrounds[1]},
                            [](Composition::Object const* composition) { return composition->ranges.size() > 1; });
    return 0;
}
