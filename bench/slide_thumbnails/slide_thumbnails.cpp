// Times slide thumbnails of 200 photos of 6000 x 4000 pixels, written once into a temporary
// folder: the media controller opens them, then every thumbnail is asked for at once and the
// time runs from the first request to the last announced image. Beside it, the peer in the same
// run: each photo read in full with QImageReader and smoothly scaled to fit 150 x 100, on as many
// threads as the extractor's tasks use. Prints both times, the counts and the ratio; goal: 3x
// faster. Asserts nothing.

#include "Slideshow/PreviewExtractor.h"

#include "Composition/Controller.h"
#include "Composition/Object.h"
#include "Connection/Synchronizer.h"
#include "Connection/View.h"
#include "Core/ExecutorFactory.h"
#include "Media/Controller.h"
#include "Media/File.h"
#include "Media/SourceController.h"
#include "Media/View.h"
#include "Task/Controller.h"
#include "Types/Image.h"
#include "Types/String.h"

#include <glog/logging.h>

extern "C" {
#include <libavutil/log.h>
}

#include <QApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QTemporaryDir>
#include <QThread>

#include <atomic>
#include <cstdio>
#include <memory>
#include <thread>
#include <vector>

namespace {

int constexpr kPhotos = 200;
// Both sides are a multiple of the thumbnail box, 6000 / 40 = 150 and 4000 / 40 = 100, so a photo
// scaled to fit fills 150 x 100 exactly. The size check in BenchThumbnails relies on this 3:2
// shape.
int constexpr kWidth = 6000;
int constexpr kHeight = 4000;

// A photo-like picture: colour gradients with the photo's number across it.
void writePhoto(QString const& path, int number)
{
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    for (int y = 0; y < kHeight; ++y)
    {
        auto* const row = reinterpret_cast<QRgb*>(image.scanLine(y));
        // The photo's number shifts the red, and `& 255` wraps it back into a byte: at x = 5999 of
        // photo 199, 254 + 1393 = 1647 becomes 111. Green stays below 255 without wrapping.
        for (int x = 0; x < kWidth; ++x)
            row[x] = qRgb((x * 255 / kWidth + number * 7) & 255, (y * 255 / kHeight) & 255, ((x ^ y) >> 4) & 255);
    }
    QPainter painter(&image);
    painter.setFont(QFont("DejaVu Sans", 600));
    painter.drawText(image.rect(), Qt::AlignCenter, QString::number(number));
    painter.end();
    image.save(path, "JPEG", 90);
}

// Runs `work(index)` for every index on `threads` threads.
template <class Work>
void onThreads(int threads, int count, Work work)
{
    // Workers draw their indexes from this one counter instead of getting fixed shares, so a
    // thread with quick items takes more of them and no index is handed out twice.
    std::atomic<int> next{0};
    std::vector<std::thread> workers;
    for (int thread = 0; thread < threads; ++thread)
        workers.emplace_back([&] {
            // A worker stops at the first index past the end, so the counter finishes at count +
            // threads: 200 photos on 8 threads leave it at 208. The same `work` object is called
            // from all threads at once and must allow that.
            for (int index = next++; index < count; index = next++)
                work(index);
        });
    // The workers hold references to locals of this function, so it may not return before they are
    // joined.
    for (std::thread& worker : workers)
        worker.join();
}

class BenchFiles : public Media::View<Media::File>
{
public:
    BenchFiles()
        : Message::Details::Agent("Bench::Files")
    {
    }

    Media::File const* open(QString const& path)
    {
        // The string sits behind a unique_ptr because the file keeps its raw address: growth of
        // the vector moves the pointers, not the strings.
        paths.push_back(std::make_unique<Types::String>(path));
        auto* const file = new Media::File;
        file->path = paths.back().get();
        // Set before the file is added, since main takes a cleared flag as the sign that opening
        // has ended, whether it succeeded or not.
        file->isOpening = true;
        doAdd(file, false);
        return file;
    }

    void close(Media::File const* file)
    {
        // The path string stays in `paths` until this object is destroyed, so the file's path
        // pointer outlives the removal.
        doRemove(file);
    }

private:
    std::vector<std::unique_ptr<Types::String>> paths;
};

class BenchThumbnails : public Connection::View<Media::Video, Types::Image>
{
public:
    BenchThumbnails()
        : Message::Details::Agent("Bench::Thumbnails")
    {
    }

    // Has to be called before the video's thumbnail is requested, so that its arrival is counted.
    void watch(Media::Video const* video)
    {
        addSource(video);
    }

    // Counts announcements, not distinct videos; main waits for it to reach the number of watched
    // videos.
    int announced = 0;
    int wrongSize = 0;

protected:
    void connectionAdded(Media::Video const*, Types::Image const* image) override
    {
        ++announced;
        if (image->width() != 150 || image->height() != 100)
            ++wrongSize;
    }
};

template <class Condition>
bool pumpUntil(Condition condition)
{
    // Ten minutes. The condition is tested before the deadline, so one that already holds returns
    // true without handling any event.
    QDeadlineTimer const deadline(600000);
    while (!condition())
    {
        if (deadline.hasExpired())
            return false;
        // Without WaitForMoreEvents this returns at once when nothing is pending, so the loop
        // polls rather than sleeps. The 5 ms limit how long a stream of events can put off the
        // next test of the condition.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    google::InitGoogleLogging(argv[0]);
    FLAGS_minloglevel = google::GLOG_ERROR;
    // The scaler warns of every full-range JPEG it converts.
    av_log_set_level(AV_LOG_ERROR);
    // Qt picks its platform plugin when the application object is constructed, so this must come
    // first.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    int const threads = QThread::idealThreadCount();

    // Declared ahead of the controllers and therefore destroyed after them: the photos stay on
    // disk as long as a controller could read them.
    QTemporaryDir folder;
    std::vector<QString> paths;
    for (int index = 0; index < kPhotos; ++index)
        paths.push_back(folder.filePath(QString("photo_%1.jpg").arg(index)));
    std::printf("writing %d photos of %d x %d...\n", kPhotos, kWidth, kHeight);
    onThreads(threads, kPhotos, [&paths](int index) { writePhoto(paths[index], index); });

    Connection::Synchronizer synchronizer;
    Task::Controller tasks;
    Core::ExecutorFactory executors;
    Media::Controller media{&executors, &executors, &executors};
    Composition::Controller compositions;
    Media::SourceController sources;
    BenchFiles files;
    BenchThumbnails thumbnails;
    std::vector<Media::File const*> opened;
    for (QString const& path : paths)
        opened.push_back(files.open(path));
    if (!pumpUntil([&opened] {
            for (Media::File const* file : opened)
            {
                if (file->isOpening)
                    return false;
            }
            return true;
        }))
    {
        std::printf("the photos did not open\n");
        return 1;
    }
    std::vector<Media::Video const*> videos;
    for (Media::File const* file : opened)
    {
        // A file that stopped opening without success, or has no video, is left out, so `videos`
        // can be shorter than `opened`. The extractor is then awaited for this smaller number,
        // which the report prints.
        if (file->isOpened && file->composition && file->composition->video)
        {
            videos.push_back(file->composition->video);
            thumbnails.watch(videos.back());
        }
    }

    double extractorMs = 0;
    {
        // Constructed before the timer starts and destroyed at the end of the block after the time
        // is taken, so neither counts, and the extractor is gone before the peer runs.
        Slideshow::PreviewExtractor extractor;
        QElapsedTimer timer;
        timer.start();
        for (Media::Video const* video : videos)
            extractor.requestPreview(video, 0);
        bool const all = pumpUntil([&] { return thumbnails.announced == static_cast<int>(videos.size()); });
        extractorMs = static_cast<double>(timer.nsecsElapsed()) / 1e6;
        if (!all)
            std::printf("not every thumbnail came\n");
    }

    std::atomic<int> peerImages{0};
    QElapsedTimer timer;
    timer.start();
    onThreads(threads, kPhotos, [&](int index) {
        QImageReader reader(paths[index]);
        QImage const full = reader.read();
        // A photo that could not be read gives a null image, which stays null when scaled and is
        // not counted below.
        QImage const thumbnail = full.scaled(150, 100, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        if (!thumbnail.isNull())
            ++peerImages;
    });
    double const peerMs = static_cast<double>(timer.nsecsElapsed()) / 1e6;

    std::printf("slide thumbnails of %d x %d photos, %d threads\n", kWidth, kHeight, threads);
    std::printf("  extractor: %d of %zu thumbnails (%d not 150 x 100) in %.0f ms\n", thumbnails.announced,
                videos.size(), thumbnails.wrongSize, extractorMs);
    std::printf("  peer (QImageReader full decode + smooth scale): %d of %d in %.0f ms\n", peerImages.load(), kPhotos,
                peerMs);
    // Above 1 the extractor is faster: 9000 ms for the peer and 3000 ms for the extractor print
    // 3.00.
    std::printf("  ratio: extractor %.2f x faster than the peer (goal: 3x)\n", peerMs / extractorMs);
    for (Media::File const* file : opened)
        files.close(file);
    return 0;
}
