// Stabilizes a generated 10 s shaky 1080p25 clip (a still picture cut at a place that jumps
// every frame, with a tone) through the file stabilizer, and beside it, in the same run, the
// FFmpeg command line on the same clip doing the same work: vidstabdetect, then
// vidstabtransform with libx264 and AAC, at the options the deshake effect sets. Prints the
// frames per second of each side, the frame counts, and the ratio of the stabilizer to the
// peer beside the goal (at least 1.0). Prints, asserts nothing.

#include "TestStore.h"

#include "Settings/Settings.h"
#include "Stabilization/FileStabilizerImpl.h"
#include "Types/String.h"

#include "Zanvel/App/Application.h"
#include "Zanvel/App/CustomizationManager.h"
#include "Zanvel/Core/CoreManager.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <boost/make_shared.hpp>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

int constexpr kFrames = 250;

class NullReporter : public Task::Object::Reporter
{
public:
    void report(double) override {}
};

bool runFfmpeg(QString const& ffmpeg, QStringList const& arguments)
{
    QProcess process;
    process.start(ffmpeg, QStringList{"-v", "error", "-y", "-nostdin"} + arguments);
    return process.waitForFinished(-1) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

double seconds(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

double stabilizerSeconds(QString const& source, int& result)
{
    Types::String const path(source);
    Stabilization::FileStabilizerImpl stabilizer(path, *Zanvel::Core::CoreManager::Instance());
    NullReporter reporter;
    std::atomic<bool> done{false};
    Clock::time_point const start = Clock::now();
    std::thread worker([&] {
        stabilizer.execute(&reporter);
        done = true;
    });
    while (!done)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    worker.join();
    result = stabilizer.result();
    return seconds(start);
}

void printPeer(char const* name, double ours, double peer)
{
    std::printf("%-40s %7.1f fps (%d frames in %.2f s); stabilizer / peer %.2f (goal: at least 1.0)\n", name,
                kFrames / peer, kFrames, peer, peer / ours);
}

} // namespace

int main(int argc, char** argv)
{
    // Headless, with a settings store of its own.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", (home.path() + "/config").toUtf8());
    Zanvel::App::Application application(argc, argv);
    TestStore store;
    application.SetSettingsManager(store.manager);
    application.SetCustomizationManager(boost::make_shared<Zanvel::App::CustomizationManager>("FramewellCustom.ini"));
    QString const ffmpeg = QStandardPaths::findExecutable(QStringLiteral("ffmpeg"));
    QTemporaryDir folder;
    if (ffmpeg.isEmpty() || !folder.isValid())
    {
        std::printf("needs the FFmpeg command line and a temporary folder\n");
        return 1;
    }
    QString const source = folder.filePath(QStringLiteral("shaky.mp4"));
    QString const shaky = QStringLiteral(
        "testsrc2=s=2100x1260:r=25,loop=loop=249:size=1:start=0,"
        "crop=1920:1080:x='90+60*sin(n*2.1)+n*0.2':y='90+45*cos(n*3.7)'");
    if (!runFfmpeg(ffmpeg, {"-f", "lavfi", "-i", shaky, "-f", "lavfi", "-i", "sine=frequency=440:sample_rate=48000",
                            "-t", "10", "-c:v", "libx264", "-pix_fmt", "yuv420p", "-c:a", "aac", source}))
    {
        std::printf("could not write the shaky clip\n");
        return 1;
    }
    Settings::setStabilizedFilePath(folder.filePath(QStringLiteral("copies")));

    int result = 0;
    double const ours = stabilizerSeconds(source, result);
    std::printf("%-40s %7.1f fps (%d frames in %.2f s), result %d\n", "file stabilizer (vid.stab, libx264, aac)",
                kFrames / ours, kFrames, ours, result);

    // The options of the deshake effect at the stabilizer's settings (SettingsEffectDeshake).
    QString const transforms = folder.filePath(QStringLiteral("transforms.trf"));
    QString const detect = QStringLiteral("vidstabdetect=shakiness=5:accuracy=15:result=") + transforms;
    QString const transform = QStringLiteral("vidstabtransform=maxshift=128:smoothing=15:optzoom=1:crop=keep:"
                                             "interpol=bilinear:input=") + transforms;
    QStringList const encode = {"-c:v", "libx264", "-pix_fmt", "yuv420p", "-c:a", "aac"};
    Clock::time_point const start = Clock::now();
    bool const detected = runFfmpeg(ffmpeg, {"-i", source, "-vf", detect, "-f", "null", "-"});
    if (detected
        && runFfmpeg(ffmpeg, QStringList{"-i", source, "-vf", transform} + encode
                                 + QStringList{folder.filePath(QStringLiteral("vidstab.mp4"))}))
        printPeer("ffmpeg vidstabdetect, vidstabtransform", ours, seconds(start));
    else
        std::printf("ffmpeg vidstab filters: not available\n");
    return 0;
}
