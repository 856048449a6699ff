// The document state on documents of 100 and 1000 clips: the time of a save and of an autosave,
// then 1000 moves of one clip, each its own undo step, with the heap each step keeps
// (mallinfo2), and one undo and one redo from the request to the composition's notifications,
// which arrive before the request returns, plus the deferred work they schedule. Beside them
// the peer that keeps a whole-document snapshot in memory per step and undoes by reading one
// back into the document, measured in the same run. Then one step that deletes 2000 clips of
// 200 media files, undone and redone 200 times: the time of each round and the heap after it
// against the first round's, beside the peer reading the 2000 clips back from a snapshot. The
// rounds and their peer are timed in the GUI thread's processor time, so that other work on
// the machine does not count. Prints, asserts nothing.

#include "State/Controller.h"
#include "State/View.h"

#include "Composition/Controller.h"
#include "Effect/Helper.h"
#include "Media/File.h"
#include "Media/View.h"
#include "Message/View.h"
#include "Project/Bundle.h"
#include "Project/DeserializeHolder.h"
#include "Settings/Settings.h"
#include "Timeline/Clip.h"
#include "Timeline/Controller.h"
#include "Timeline/Object.h"
#include "Zanvel/App/Application.h"
#include "Zanvel/App/ICustomizationManager.h"
#include "Zanvel/App/SettingsManager.h"
#include "serialize/IDeserializer.h"
#include "serialize/ObjectStorage.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimer>

#include <boost/make_shared.hpp>
#include <glog/logging.h>
#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double millisecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// The processor time of the calling thread, in milliseconds.
double threadMilliseconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) * 1e-6;
}

int constexpr kRuns = 5;
int constexpr kSteps = 1000;
long long constexpr kClipMs = 5000;

class Customization : public Zanvel::App::ICustomizationManager
{
public:
    std::string GetCompanyName() const override { return "Zanvel"; }
    std::string GetSettingsNamePrefix() const override { return std::string(); }
    std::string GetSettingsNameSuffix() const override { return std::string(); }
    std::string GetApplicationName() const override { return "Pelorin"; }
    std::string GetProductName() const override { return "Pelorin"; }
    std::string GetProjectExtension() const override { return "pelproj"; }
    std::string GetSharedSettingsName() const override { return std::string(); }
    std::string GetLocalizedApplicationName() const override { return "Pelorin"; }
    std::string GetSupportMailLink() const override { return std::string(); }
    std::string GetInstanceKey() const override { return std::string(); }
    std::string GetUrl(std::string const&) const override { return std::string(); }
    void Apply(QWidget*) const override {}
    void SetLocale(std::string const&) override {}
};

// Offers the timeline, edits it and sends the state requests.
class Editor
    : public Message::View<Timeline::Object>
    , public State::View<Timeline::Object>
{
public:
    Editor() : Message::Details::Agent("Bench::Editor") {}

    using State::View<Timeline::Object>::publish;
    using TimelineChain = Message::View<Timeline::Object>::SetterChain;

    void request(Timeline::Object const* timeline, std::uint32_t action)
    {
        State::UndoRedo<Timeline::Object> undoRedo;
        undoRedo.target = timeline;
        undoRedo.action = action;
        publish(undoRedo);
    }
};

// Owns the media files clips bring, as the media controller does: it keeps a copy of each
// file's path and deletes the file when it is removed.
class FileOwner : public Media::View<Media::File>
{
public:
    FileOwner() : Message::Details::Agent("Bench::FileOwner")
    {
        owner.adder.subscribe(static_cast<Media::File const*>(nullptr));
    }

    ~FileOwner() override
    {
        owner.adder.unsubscribe(static_cast<Media::File const*>(nullptr));
        std::vector<Media::File*> owned;
        for (auto const& entry : records)
            owned.push_back(entry.second);
        for (Media::File* file : owned)
        {
            forget(file);
            drop(file);
        }
    }

protected:
    void addRequested(Media::File* file) override
    {
        auto& path = paths[file];
        path = std::make_unique<Types::String>(file->path != nullptr ? QString(*file->path) : QString());
        file->path = path.get();
        Media::View<Media::File>::addRequested(file);
    }

    void removeRequested(Media::File* file) override
    {
        Media::View<Media::File>::removeRequested(file);
        drop(file);
    }

private:
    void drop(Media::File* file)
    {
        paths.erase(file);
        delete file;
    }

    std::map<Media::File const*, std::unique_ptr<Types::String>> paths;
};

// Three in five clips are video clips on the video track, the rest music one after the other.
Timeline::Object* makeTimeline(int clips)
{
    auto* const timeline = new Timeline::Object;
    long long videoEnd = 0;
    long long musicEnd = 0;
    for (int index = 0; index < clips; ++index)
    {
        auto* const clip = new Timeline::Clip;
        clip->timeline = timeline;
        clip->sourceDuration = 2 * kClipMs;
        Timeline::ClipTiming timing;
        timing.sourceDuration = 2 * kClipMs;
        timing.duration = kClipMs;
        bool const video = index % 5 < 3;
        clip->type = video ? Timeline::Clip::VideoClip : Timeline::Clip::AudioClip;
        timing.track = video ? Timeline::VideoTrack : Timeline::MusicTrack;
        timing.timestamp = video ? videoEnd : musicEnd;
        (video ? videoEnd : musicEnd) += kClipMs;
        timeline->clips[clip] = timing;
    }
    return timeline;
}

Timeline::Clip const* lastClip(Timeline::Object const& timeline, int track)
{
    return timeline.trackTiming(track).rbegin()->second;
}

void pumpDeferredWork()
{
    for (int round = 0; round < 4; ++round)
        QCoreApplication::processEvents(QEventLoop::AllEvents);
}

// Runs the event loop for a while, so that the deferred work of an edit has run, also what
// waits on a timer of its own (the composition's 10 ms syncs). The loop sleeps between events,
// which costs no processor time.
void settle()
{
    QTimer wakeUp;
    wakeUp.start(5);
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < 60)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
}

// Small blocks in use plus the large ones malloc maps on their own.
std::size_t heapInUse()
{
    struct mallinfo2 const info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

struct Result
{
    double save = 1e9;
    double autoSave = 1e9;
    double stepBytes = 0;
    double snapshotBytes = 0;
    double undo = 1e9;
    double redo = 1e9;
    double snapshotUndo = 1e9;
};

Result measure(int clips, QString const& folder)
{
    // Every one of the steps stays in the history, so that the heap they keep can be weighed.
    Settings::setHistory(kSteps);
    long long now = 0;
    Composition::Controller compositions;
    State::Controller state([&now] { return now; });
    Effect::Helper effects;
    Timeline::Controller controller;
    Editor editor;

    Timeline::Object* const timeline = makeTimeline(clips);
    editor.Message::View<Timeline::Object>::doAdd(timeline, false);
    pumpDeferredWork();
    Result result;

    Types::String const path(folder + QStringLiteral("/bench.pelproj"));
    for (int run = 0; run < kRuns; ++run)
    {
        State::SaveLoad<Timeline::Object> save;
        save.target = timeline;
        save.path = &path;
        Clock::time_point const start = Clock::now();
        editor.publish(save);
        result.save = std::min(result.save, millisecondsSince(start));
    }

    Timeline::Clip const* const moved = lastClip(*timeline, Timeline::MusicTrack);
    auto const moveOnce = [&] {
        Editor::TimelineChain move(editor, timeline);
        move->clips.at(moved).timestamp += 1;
    };
    for (int run = 0; run < kRuns; ++run)
    {
        moveOnce();
        now += 10000;
        Clock::time_point const start = Clock::now();
        state.periodic();
        result.autoSave = std::min(result.autoSave, millisecondsSince(start));
    }

    // What the history and the snapshots hold is what the heap loses when they are dropped.
    State::UndoRedo<Timeline::Object> clearing;
    clearing.target = timeline;
    clearing.action = State::UndoRedo<Timeline::Object>::Nodo;
    editor.publish(clearing);
    std::vector<QByteArray> snapshots;
    snapshots.reserve(kSteps);
    for (int step = 0; step < kSteps; ++step)
    {
        moveOnce();
        pumpDeferredWork();
        QByteArray xml;
        QMap<QString, QByteArray> images;
        State::WriteBundle(xml, images, timeline);
        snapshots.push_back(xml);
    }
    // The peer's undo below reads the last few back; the others are dropped to weigh them.
    int constexpr kKept = kRuns + 1;
    std::size_t const withBoth = heapInUse();
    snapshots.erase(snapshots.begin(), snapshots.end() - kKept);
    snapshots.shrink_to_fit();
    result.snapshotBytes = (double(withBoth) - double(heapInUse())) / (kSteps - kKept);

    for (int run = 0; run < kRuns; ++run)
    {
        State::UndoRedo<Timeline::Object> request;
        request.target = timeline;
        request.action = State::UndoRedo<Timeline::Object>::Undo;
        Clock::time_point start = Clock::now();
        editor.publish(request);
        pumpDeferredWork();
        result.undo = std::min(result.undo, millisecondsSince(start));
        request.action = State::UndoRedo<Timeline::Object>::Redo;
        start = Clock::now();
        editor.publish(request);
        pumpDeferredWork();
        result.redo = std::min(result.redo, millisecondsSince(start));
    }

    std::size_t const beforeClearing = heapInUse();
    editor.publish(clearing);
    result.stepBytes = (double(beforeClearing) - double(heapInUse())) / kSteps;

    // The peer undoes by reading the snapshot back and making it the document's content.
    std::vector<std::unique_ptr<Serialize::ObjectStorage>> storages;
    for (int run = 0; run < kRuns; ++run)
    {
        Clock::time_point const start = Clock::now();
        storages.push_back(std::make_unique<Serialize::ObjectStorage>());
        Serialize::ISerializable* root = nullptr;
        {
            QMap<QString, QByteArray> const images;
            State::DeserializeHolder holder(snapshots[snapshots.size() - 2 - run], images, *storages.back());
            static_cast<Serialize::IDeserializer&>(holder) & root;
        }
        std::unique_ptr<Timeline::Object> const read(dynamic_cast<Timeline::Object*>(root));
        {
            Editor::TimelineChain restore(editor, timeline);
            Composition::Object const* const composition = restore->composition;
            *restore = *read;
            restore->composition = composition;
        }
        pumpDeferredWork();
        result.snapshotUndo = std::min(result.snapshotUndo, millisecondsSince(start));
    }

    editor.Message::View<Timeline::Object>::doRemove(timeline);
    pumpDeferredWork();
    return result;
}

int constexpr kStepClips = 2000;
int constexpr kStepFiles = 200;
int constexpr kRounds = 200;

// Video clips end to end, ten to each media file, each with its own name; the strings live
// until the controllers have taken their copies.
Timeline::Object* makeFileTimeline(std::vector<std::unique_ptr<Types::String>>& strings)
{
    auto* const timeline = new Timeline::Object;
    std::vector<Media::File*> files;
    for (int index = 0; index < kStepFiles; ++index)
    {
        auto* const file = new Media::File;
        strings.push_back(std::make_unique<Types::String>(QStringLiteral("/media/holiday/clip-%1.mov").arg(index)));
        file->path = strings.back().get();
        file->length = 2 * kClipMs;
        files.push_back(file);
    }
    for (int index = 0; index < kStepClips; ++index)
    {
        auto* const clip = new Timeline::Clip;
        clip->timeline = timeline;
        clip->type = Timeline::Clip::VideoClip;
        clip->file = files[index % kStepFiles];
        clip->pathOriginal = clip->file->path;
        strings.push_back(std::make_unique<Types::String>(QStringLiteral("Holiday shot %1").arg(index)));
        clip->name = strings.back().get();
        clip->sourceDuration = 2 * kClipMs;
        Timeline::ClipTiming timing;
        timing.sourceDuration = 2 * kClipMs;
        timing.duration = kClipMs;
        timing.track = Timeline::VideoTrack;
        timing.timestamp = index * kClipMs;
        timeline->clips[clip] = timing;
    }
    return timeline;
}

// Offers the clips of the step to the controllers, which take copies of their strings.
Timeline::Object const* offerStepDocument(Editor& editor)
{
    std::vector<std::unique_ptr<Types::String>> strings;
    Timeline::Object* const timeline = makeFileTimeline(strings);
    editor.Message::View<Timeline::Object>::doAdd(timeline, false);
    settle();
    return timeline;
}

void replaceContent(Editor& editor, Timeline::Object const* timeline, Timeline::Object const& content)
{
    Editor::TimelineChain change(editor, timeline);
    Composition::Object const* const composition = change->composition;
    *change = content;
    change->composition = composition;
}

// The median and the slowest of a series of times.
struct Spread
{
    explicit Spread(std::vector<double> times)
    {
        std::sort(times.begin(), times.end());
        median = times[times.size() / 2];
        slowest = times.back();
    }

    double median;
    double slowest;
};

struct Rounds
{
    // Heap in use after the first and the last round, and the most after any.
    double firstHeap = 0;
    double lastHeap = 0;
    double largestHeap = 0;
    // Each with the deferred work it scheduled.
    std::vector<double> undos;
    std::vector<double> redos;
    std::vector<double> rounds;
    double peer = 1e9;
};

// Rounds of undo and redo of one step that deleted every clip: each undo makes the clips and
// their files anew from their snapshots, each redo takes the snapshots again.
void measureRounds(Rounds& result, int count)
{
    long long now = 0;
    Composition::Controller compositions;
    State::Controller state([&now] { return now; });
    Effect::Helper effects;
    FileOwner files;
    Timeline::Controller controller;
    Editor editor;

    Timeline::Object const* const timeline = offerStepDocument(editor);
    replaceContent(editor, timeline, Timeline::Object());
    settle();

    for (int round = 0; round < count; ++round)
    {
        double const start = threadMilliseconds();
        editor.request(timeline, State::UndoRedo<Timeline::Object>::Undo);
        settle();
        double const undone = threadMilliseconds();
        editor.request(timeline, State::UndoRedo<Timeline::Object>::Redo);
        settle();
        double const redone = threadMilliseconds();
        result.undos.push_back(undone - start);
        result.redos.push_back(redone - undone);
        result.rounds.push_back(redone - start);
        double const heap = double(heapInUse());
        if (round == 0)
            result.firstHeap = heap;
        result.lastHeap = heap;
        result.largestHeap = std::max(result.largestHeap, heap);
    }
    editor.Message::View<Timeline::Object>::doRemove(timeline);
    pumpDeferredWork();
}

// The peer, without a document state: the same 2000 clips and files read back from a snapshot
// into the document, then the document emptied again.
void measureRoundsPeer(Rounds& result)
{
    Composition::Controller compositions;
    Effect::Helper effects;
    FileOwner files;
    Timeline::Controller controller;
    Editor editor;

    Timeline::Object const* const timeline = offerStepDocument(editor);
    QByteArray snapshot;
    QMap<QString, QByteArray> const images;
    {
        QMap<QString, QByteArray> written;
        State::WriteBundle(snapshot, written, timeline);
    }
    replaceContent(editor, timeline, Timeline::Object());
    settle();

    for (int run = 0; run < kRuns; ++run)
    {
        double const start = threadMilliseconds();
        Serialize::ObjectStorage storage;
        Serialize::ISerializable* root = nullptr;
        {
            State::DeserializeHolder holder(snapshot, images, storage);
            static_cast<Serialize::IDeserializer&>(holder) & root;
        }
        std::unique_ptr<Timeline::Object> const read(dynamic_cast<Timeline::Object*>(root));
        for (auto const& entry : read->clips)
            const_cast<Timeline::Clip*>(entry.first)->timeline = timeline;
        replaceContent(editor, timeline, *read);
        settle();
        replaceContent(editor, timeline, Timeline::Object());
        settle();
        result.peer = std::min(result.peer, threadMilliseconds() - start);
    }
    editor.Message::View<Timeline::Object>::doRemove(timeline);
    pumpDeferredWork();
}

void printSteps(QString const& folder)
{
    std::printf("%6s %9s %11s %11s %13s %9s %9s %14s %10s %10s\n", "clips", "save ms", "autosave ms", "step bytes",
                "snapshot bytes", "undo ms", "redo ms", "snapshot undo", "mem ratio", "undo ratio");
    std::vector<std::pair<int, Result>> results;
    for (int clips : {100, 1000})
    {
        Result const r = measure(clips, folder);
        results.emplace_back(clips, r);
        std::printf("%6d %9.2f %11.2f %11.0f %13.0f %9.3f %9.3f %14.3f %10.1f %10.1f\n", clips, r.save, r.autoSave,
                    r.stepBytes, r.snapshotBytes, r.undo, r.redo, r.snapshotUndo, r.snapshotBytes / r.stepBytes,
                    r.snapshotUndo / r.undo);
    }
    std::printf("per-step heap, 1000 vs 100 clips: x%.2f (snapshots: x%.2f)\n",
                results[1].second.stepBytes / results[0].second.stepBytes,
                results[1].second.snapshotBytes / results[0].second.snapshotBytes);
    std::printf("goal: undo and redo under 16 ms at 1000 clips; the heap per step the same at 100 and 1000 clips\n");
}

void printRounds(int count)
{
    Rounds rounds;
    measureRounds(rounds, count);
    measureRoundsPeer(rounds);
    std::printf("%d undo and redo rounds of one step deleting %d clips of %d files, processor ms:\n", count,
                kStepClips, kStepFiles);
    std::printf("%8s %10s %10s %16s\n", "", "median", "slowest", "slowest/peer");
    for (auto const& [name, times] : {std::make_pair("undo", &rounds.undos), std::make_pair("redo", &rounds.redos),
                                      std::make_pair("round", &rounds.rounds)})
    {
        Spread const spread(*times);
        std::printf("%8s %10.1f %10.1f %16.2f\n", name, spread.median, spread.slowest, spread.slowest / rounds.peer);
    }
    std::printf("peer: %.1f ms to read the clips and files back from one snapshot and remove them again\n",
                rounds.peer);
    std::printf("heap after the first round %.0f KiB, after the last %.0f KiB; the most after any, against the first: "
                "x%.3f; growth per round %.1f KiB\n",
                rounds.firstHeap / 1024, rounds.lastHeap / 1024, rounds.largestHeap / rounds.firstHeap,
                (rounds.lastHeap - rounds.firstHeap) / 1024 / std::max(count - 1, 1));
    std::printf("goal: an undo and a redo each under 100 ms, and the round as well; the heap after every round within "
                "5 %% of the first round's\n");
}

} // namespace

int main(int argc, char** argv)
{
    google::InitGoogleLogging(argv[0]);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir folder;
    qputenv("XDG_CONFIG_HOME", (folder.path() + "/config").toUtf8());
    Zanvel::App::Application application(argc, argv);
    application.SetCustomizationManager(boost::make_shared<Customization>());
    application.SetSettingsManager(boost::make_shared<Zanvel::App::SettingsManager>("BenchDocumentState", "Zanvel"));
    Settings::setProjectPath(folder.path());

    // "rounds" and a count measure the rounds alone, for a profiler.
    bool const roundsOnly = argc > 1 && std::strcmp(argv[1], "rounds") == 0;
    if (!roundsOnly)
    {
        printSteps(folder.path());
        std::printf("\n");
    }
    printRounds(roundsOnly && argc > 2 ? std::max(1, std::atoi(argv[2])) : kRounds);
    application.SetSettingsManager(nullptr);
    application.SetCustomizationManager(nullptr);
    return 0;
}
