/*
 * Builds previews with the program's own controllers and compares the pictures and sound they
 * deliver with expected ones computed from the sample files. A test creates the preview controller
 * first, then a PreviewHolder with the sample files, waits until these are opened, and sets the
 * target; the record then names a composition. An OutputPlayer asks for a stream of that
 * composition, and frameAt() or loudnessAt() reads from it at a chosen time. Pictures are compared
 * by mean colour difference with some tolerance, because scaling and rendering do not reproduce
 * them exactly.
 */
#include "Preview/Controller.h"
#include "Preview/View.h"

#include "Composition/Controller.h"
#include "Composition/Object.h"
#include "Composition/Range.h"
#include "Connection/Synchronizer.h"
#include "Core/ExecutorFactory.h"
#include "Effect/Invert.h"
#include "Import/Object.h"
#include "Media/Controller.h"
#include "Media/File.h"
#include "Media/FrameToImage.h"
#include "Media/SourceController.h"
#include "Stream/View.h"
#include "Task/Controller.h"
#include "Title/Preset.h"
#include "Title/StockPresets.h"
#include "Transition/Object.h"
#include "Types/String.h"

#include "Effects/SettingsFactory.h"

#include "Zanvel/Proc/IDataAudio.h"
#include "Zanvel/Proc/IDataVideo.h"

#include "SharedTestMedia.h"
#include "TestWaits.h"

#include <gtest/gtest.h>

#include <QImage>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace {

// Microseconds in a millisecond: tests give times in ms, streams seek in us, so 20 becomes 20000.
long long constexpr kMicroseconds = 1000;

std::string samplePicture(char const* name)
{
    return std::string(PELORIN_PREVIEW_SAMPLES_DIR) + "/" + name;
}

std::string transitionPicture(char const* name)
{
    return std::string(PELORIN_TRANSITION_SAMPLES_DIR) + "/" + name;
}

// A sample picture as the preview shows it: scaled to the 800 x 450 frame.
QImage previewSized(std::string const& path)
{
    // RGB32 carries no alpha, and frameAt() converts to the same format, so both sides of a
    // comparison are plain colours. The aspect ratio is given up to fill the frame completely.
    return QImage(QString::fromStdString(path))
        .convertToFormat(QImage::Format_RGB32)
        .scaled(800, 450, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

// The mean difference of the colour channels of two pictures of one size.
double meanDifference(QImage const& a, QImage const& b)
{
    // The result lies between 0 and 255. A pixel whose channels differ by 30, 0 and 60 adds 30.
    // The loops follow the size of `a`, so `b` must be at least as large; the tests assert the
    // frame size before they compare.
    double sum = 0;
    for (int y = 0; y < a.height(); ++y)
    {
        for (int x = 0; x < a.width(); ++x)
        {
            QRgb const p = a.pixel(x, y);
            QRgb const q = b.pixel(x, y);
            sum += (std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) + std::abs(qBlue(p) - qBlue(q))) / 3.0;
        }
    }
    return sum / (a.width() * a.height());
}

// The expected middle of a dissolve, each channel averaged in integers and rounded down: 255 and
// 100 give 177. Both pictures must have the same size.
QImage halfway(QImage const& a, QImage const& b)
{
    QImage mixed(a.size(), QImage::Format_RGB32);
    for (int y = 0; y < a.height(); ++y)
    {
        for (int x = 0; x < a.width(); ++x)
        {
            QRgb const p = a.pixel(x, y);
            QRgb const q = b.pixel(x, y);
            mixed.setPixel(x, y, qRgb((qRed(p) + qRed(q)) / 2, (qGreen(p) + qGreen(q)) / 2, (qBlue(p) + qBlue(q)) / 2));
        }
    }
    return mixed;
}

// Plays one output of a composition: asks for its stream and takes it into use once it is there.
template <class T, class IStreamT>
class OutputPlayer : public Stream::View<T, IStreamT>
{
public:
    using Record = Stream::Object<T, IStreamT>;

    // The record has its source before it is added, so the request says from the start which
    // output is wanted.
    explicit OutputPlayer(T const* output)
        : Message::Details::Agent("OutputPlayer")
    {
        record.source = output;
        this->doAdd(&record, false);
    }

    // The record is a member and must be withdrawn before it disappears. The check avoids removing
    // one that is no longer observed.
    ~OutputPlayer() override
    {
        if (this->streamIsObserved(&record))
            this->doRemove(&record);
    }

    // Returns null if no stream turns up within the waiting time. The pointer is borrowed: the
    // record keeps the stream, so it must not be used after this player is gone.
    IStreamT* take()
    {
        if (!waitUntil([this] { return record.isAvailable && record.impl != nullptr; }))
            return nullptr;
        typename Message::View<Record>::SetterChain chain(*this, &record);
        chain->isUsing = true;
        return record.impl.get();
    }

    Record record;
};

// A seek takes two calls: the request names the time, and DoSeek() carries it out before the read.
// Without a frame the result is an empty picture, which then fails the size checks of the tests.
QImage frameAt(Zanvel::Proc::IStreamVideo& stream, long long ms)
{
    stream.RequestSeek(ms * kMicroseconds, nullptr);
    stream.DoSeek();
    boost::intrusive_ptr<Zanvel::Proc::IDataVideo> const frame = stream.Read();
    return frame ? frameToQImage(frame, Qt::black).convertToFormat(QImage::Format_RGB32) : QImage();
}

// The root mean square of the first channel of 100 ms of sound from `ms` on.
double loudnessAt(Zanvel::Proc::IStreamAudio& stream, long long ms)
{
    stream.RequestSeek(ms * kMicroseconds, nullptr);
    stream.DoSeek();
    double sum = 0;
    long long count = 0;
    // 4410 sample frames are 100 ms at 44.1 kHz. Blocks may end anywhere, so the count runs on
    // across them and the inner loop stops within the last one.
    while (count < 4410)
    {
        boost::intrusive_ptr<Zanvel::Proc::IDataAudio> const block = stream.Read();
        if (!block)
            break;
        auto const* data = reinterpret_cast<std::int16_t const*>(block->GetBuffer()->GetData());
        // Samples of the channels alternate, so stepping by the channel count stays on the first
        // one: with two channels the indexes are 0, 2, 4.
        int const channels = block->GetChannelCount();
        for (long long frame = 0; frame < block->GetSampleCount() && count < 4410; ++frame, ++count)
            sum += double(data[frame * channels]) * data[frame * channels];
    }
    // If the sound ends early, the mean covers what was read; with nothing read the result is 0
    // and no division takes place.
    return count == 0 ? 0 : std::sqrt(sum / count);
}

// The holder of a record of kind T with its sample files, as the main window keeps it.
template <class T>
class PreviewHolder : public Preview::View<T>
{
public:
    // The files point at their path strings, which this holder keeps in `texts`. They are
    // allocated one by one so that their addresses stay valid while the vector grows. Files and
    // duration are filled in before the record is passed on in the last step, so whoever receives
    // it finds it complete.
    PreviewHolder(std::deque<std::string> const& paths, long long duration)
        : Message::Details::Agent("PreviewHolder")
    {
        for (std::string const& path : paths)
        {
            texts.push_back(std::make_unique<Types::String>(QString::fromStdString(path)));
            auto* const file = new Media::File;
            file->path = texts.back().get();
            record.files.push_back(file);
        }
        record.duration = duration;
        typename Message::View<Preview::Object<T>>::SetterChain(*this, &record, false);
    }

    // The tests declare the controller before the holder, so the record is withdrawn while the
    // controller still exists.
    ~PreviewHolder() override
    {
        this->doRemove(&record);
    }

    // Opening does not finish within the constructor, so this waits until each file is marked as
    // opened. False means the waiting time ran out first.
    bool samplesOpened()
    {
        return waitUntil([this] {
            for (Media::File const* file : record.files)
            {
                if (!file->isOpened)
                    return false;
            }
            return true;
        });
    }

    // Stores the address alone, so the target has to stay alive while the preview shows it.
    void show(T const* target)
    {
        this->previewChange(&record)->target = target;
    }

    Preview::Object<T> record;

private:
    std::vector<std::unique_ptr<Types::String>> texts;
};

// The controllers of the program that a preview needs, in the order of the program's start.
struct PreviewProgram
{
    Connection::Synchronizer synchronizer;
    Task::Controller tasks;
    Core::ExecutorFactory executors;
    // The one executor factory fills three roles here. It is declared above because members are
    // constructed in the order of their declaration and this one needs its address.
    Media::Controller media{&executors, &executors, &executors};
    Composition::Controller compositions;
    Media::SourceController sources;
    Effect::SettingsFactory const effectSettings;
};

class PreviewEndToEnd : public testing::Test
{
protected:
    PreviewProgram program;
};

// The pictures overlap between 40 and 1960 ms. At 20 ms the second has not begun and at 1980 ms
// the first has ended, so each is seen alone. 1000 ms is exactly half of the overlap, (1000 - 40)
// / 1920, where both count equally.
TEST_F(PreviewEndToEnd, TheTransitionPreviewShowsEachPictureAloneAtItsEndAndBothInTheMiddle)
{
    Preview::Controller<Transition::Object> controller;
    PreviewHolder<Transition::Object> holder(
        {transitionPicture("transitionPreview1.png"), transitionPicture("transitionPreview2.png")}, 2000);
    ASSERT_TRUE(holder.samplesOpened());
    Transition::Object const dissolve;
    holder.show(&dissolve);
    ASSERT_NE(holder.record.composition, nullptr);

    OutputPlayer<Media::Video, Zanvel::Proc::IStreamVideo> player(holder.record.composition->video);
    Zanvel::Proc::IStreamVideo* const stream = player.take();
    ASSERT_NE(stream, nullptr);
    QImage const a = previewSized(transitionPicture("transitionPreview1.png"));
    QImage const b = previewSized(transitionPicture("transitionPreview2.png"));
    QImage const start = frameAt(*stream, 20);
    QImage const middle = frameAt(*stream, 1000);
    QImage const end = frameAt(*stream, 1980);
    ASSERT_EQ(start.size(), QSize(800, 450));
    // Makes the later limits meaningful: if the samples differ by more than 30, an even mix is
    // about 15 or more away from either, which leaves room above the 12 demanded below.
    ASSERT_GT(meanDifference(a, b), 30.0);

    EXPECT_LT(meanDifference(start, a), 6.0);
    EXPECT_LT(meanDifference(end, b), 6.0);
    EXPECT_LT(meanDifference(middle, halfway(a, b)), 8.0);
    EXPECT_GT(meanDifference(middle, a), 12.0);
    EXPECT_GT(meanDifference(middle, b), 12.0);
}

// The preset fades in, so the frame at 0 has to match the bare picture, and the text is looked for
// in the middle of the 10 s.
TEST_F(PreviewEndToEnd, TheTitlePreviewShowsThePlainPictureFirstAndTheTextLater)
{
    Preview::Controller<Overlay::Preset> controller;
    PreviewHolder<Overlay::Preset> holder({samplePicture("overlayPreview.png")}, 10000);
    ASSERT_TRUE(holder.samplesOpened());
    Overlay::PresetFadeInOut provider;
    holder.show(provider.preset());
    ASSERT_NE(holder.record.composition, nullptr);

    OutputPlayer<Media::Video, Zanvel::Proc::IStreamVideo> player(holder.record.composition->video);
    Zanvel::Proc::IStreamVideo* const stream = player.take();
    ASSERT_NE(stream, nullptr);
    QImage const plain = previewSized(samplePicture("overlayPreview.png"));
    QImage const first = frameAt(*stream, 0);
    QImage const titled = frameAt(*stream, 5000);
    ASSERT_EQ(first.size(), QSize(800, 450));

    EXPECT_LT(meanDifference(first, plain), 4.0);
    // The limit is low because text covers a small part of the frame and the mean is taken over
    // all 360000 pixels.
    EXPECT_GT(meanDifference(titled, plain), 1.0);
    // The mean alone would not tell lighter from darker. This counts pixels at least 81 grey
    // levels above the plain picture, which small rendering differences do not reach.
    int brighter = 0;
    for (int y = 0; y < titled.height(); ++y)
    {
        for (int x = 0; x < titled.width(); ++x)
            brighter += qGray(titled.pixel(x, y)) > qGray(plain.pixel(x, y)) + 80 ? 1 : 0;
    }
    EXPECT_GT(brighter, 500) << "light text over the dim picture";
}

TEST_F(PreviewEndToEnd, TheEffectPreviewShowsTheEffectsResultOnThePicture)
{
    Preview::Controller<Effect::Object> controller;
    PreviewHolder<Effect::Object> holder({samplePicture("effectPreview.png")}, 2000);
    ASSERT_TRUE(holder.samplesOpened());
    Effect::Invert const invert;
    holder.show(&invert);
    ASSERT_NE(holder.record.composition, nullptr);

    OutputPlayer<Media::Video, Zanvel::Proc::IStreamVideo> player(holder.record.composition->video);
    Zanvel::Proc::IStreamVideo* const stream = player.take();
    ASSERT_NE(stream, nullptr);
    QImage const frame = frameAt(*stream, 1000);
    ASSERT_EQ(frame.size(), QSize(800, 450));
    // The expected picture is scaled first and inverted afterwards, by Qt and independently of the
    // effect under test.
    QImage inverted = previewSized(samplePicture("effectPreview.png"));
    inverted.invertPixels();

    EXPECT_LT(meanDifference(frame, inverted), 8.0);
}

// The holder asks for 4000 ms but the music lasts about 5000, and the composition follows the
// music. The reads at 4500 and 4800 ms lie beyond the requested duration, so they show that both
// picture and sound were extended; 4800 plus the 100 ms measured still ends before the sound does.
TEST_F(PreviewEndToEnd, StockMusicSoundsForItsLengthOverTheSamplePicture)
{
    Preview::Controller<Import::Object> controller;
    PreviewHolder<Import::Object> holder({samplePicture("audioPlayerPreview.png")}, 4000);
    ASSERT_TRUE(holder.samplesOpened());
    Import::Object music;
    music.location = SharedTestMedia("tone_440_5s.wav");
    holder.show(&music);
    ASSERT_NE(holder.record.composition, nullptr);
    Composition::Object const* const composition = holder.record.composition;
    // The ranges are waited for, since the composition may be named by the record before the music
    // has its place in it.
    ASSERT_TRUE(waitUntil([composition] { return composition->ranges.size() == 3; }));
    EXPECT_NEAR(composition->range->to, 5000, 50);

    OutputPlayer<Media::Video, Zanvel::Proc::IStreamVideo> picture(composition->video);
    OutputPlayer<Media::Audio, Zanvel::Proc::IStreamAudio> sound(composition->audio);
    Zanvel::Proc::IStreamVideo* const pictureStream = picture.take();
    Zanvel::Proc::IStreamAudio* const soundStream = sound.take();
    ASSERT_NE(pictureStream, nullptr);
    ASSERT_NE(soundStream, nullptr);

    EXPECT_LT(meanDifference(frameAt(*pictureStream, 4500), previewSized(samplePicture("audioPlayerPreview.png"))), 6.0);
    EXPECT_GT(loudnessAt(*soundStream, 500), 1000.0);
    EXPECT_GT(loudnessAt(*soundStream, 4800), 1000.0);
}

} // namespace
