// Feeds arbitrary project XML, packed as a project bundle, through the state controller into a
// document of the running timeline, media and task controllers. The load ends as the window
// ends it, finished with replacements for missing media or aborted, and then a new project
// starts, so that every object the load read is applied to the document and deleted by its
// owners, or deleted with a refused load.
#include "ProjectCustomization.h"

#include "Media/Controller.h"
#include "Media/FileParser.h"
#include "Media/ICreatorAudioDecoder.h"
#include "Media/ICreatorFileParser.h"
#include "Media/ICreatorVideoDecoder.h"
#include "Message/View.h"
#include "Settings/Settings.h"
#include "State/Controller.h"
#include "State/LoadStateView.h"
#include "State/SaveLoad.h"
#include "State/View.h"
#include "Task/Controller.h"
#include "Timeline/Controller.h"
#include "Timeline/Object.h"
#include "Types/String.h"
#include "Zanvel/App/Application.h"
#include "Zanvel/App/SettingsManager.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <boost/make_shared.hpp>
#include <glog/logging.h>
#include <quazip.h>
#include <quazipfile.h>
#include <quazipnewinfo.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>

namespace {

using Document = Timeline::Object;
using LoadRecord = State::LoadState<Timeline::Object>;
using SaveLoad = State::SaveLoad<Timeline::Object>;

// Every media file "opens" at once with one picture and one sound track, as the seeds' files
// were written, without reading anything.
class StubParser : public Media::FileParser
{
public:
    StubParser()
    {
        Media::File::Track::Video picture;
        picture.codecId = "h264";
        m_video.append(picture);
        Media::File::Track::Audio sound;
        sound.index = 1;
        sound.codecId = "aac";
        m_audio.append(sound);
    }

    void execute() override {}
    long long fileSize() const override { return 1000; }
    long long fileLength() const override { return 5000; }
    std::string const& fileFormat() const override { return m_format; }
    QList<Media::File::Track::Video> const& videoTracks() const override { return m_video; }
    QList<Media::File::Track::Audio> const& audioTracks() const override { return m_audio; }

private:
    std::string m_format = "mov";
    QList<Media::File::Track::Video> m_video;
    QList<Media::File::Track::Audio> m_audio;
};

// Nothing plays here, so no decoder is ever asked for.
class StubCreators
    : public Media::ICreatorFileParser
    , public Media::ICreatorVideoDecoder
    , public Media::ICreatorAudioDecoder
{
public:
    Media::FileParser* CreateFileParser(Types::String const&) override { return new StubParser; }
    Media::VideoDecoder* CreateVideoDecoder(Types::String const&, int,
                                            boost::intrusive_ptr<Zanvel::Proc::IStreamVideo> const&,
                                            std::set<long long> const&, long long) override
    {
        return nullptr;
    }
    Media::AudioDecoder* CreateAudioDecoder(Types::String const&, int, long long) override { return nullptr; }
};

// The window's side of a load: it follows every load record and answers the one in progress.
class LoadAnswers : public State::LoadStateView<Timeline::Object>
{
public:
    LoadAnswers()
        : Message::Details::Agent("LoadAnswers")
    {
        observer.adder.subscribe(static_cast<LoadRecord const*>(nullptr));
    }

    LoadRecord const* current() const
    {
        return records.empty() ? nullptr : records.begin()->first;
    }

    // Each missing path is replaced by the existing file or kept, as the bits say in turn;
    // then the load is finished, or aborted.
    void answer(unsigned bits, QString const& existing, bool abort)
    {
        LoadRecord const* const record = current();
        if (record == nullptr)
            return;
        Types::String const replacement(existing);
        Types::String const none;
        {
            SetterChain change(*this, record);
            for (auto& entry : change->invalidPath2updatedPath)
            {
                entry.second = (bits & 1U) != 0 ? &replacement : &none;
                bits = bits >> 1U | bits << 31U;
            }
        }
        SetterChain end(*this, record);
        if (abort)
            end->isAborted = true;
        else
            end->isFinished = true;
    }
};

// The window's document, owned by the timeline controller once offered.
class DocumentOffer : public Message::View<Timeline::Object>
{
public:
    DocumentOffer()
        : Message::Details::Agent("DocumentOffer")
    {
        doAdd(document, false);
    }

    Document* const document = new Document;
};

// The window's file requests.
class Requests : public State::View<Timeline::Object>
{
public:
    Requests()
        : Message::Details::Agent("Requests")
    {
    }

    void send(Document const* document, std::uint32_t action, QString const& path = QString())
    {
        Types::String const text(path);
        SaveLoad request;
        request.target = document;
        request.path = &text;
        request.action = action;
        publish(request);
    }
};

// The controllers of the program that loading touches, in the order of its start.
struct Program
{
    Program()
    {
        QObject::connect(&tasks, &Task::Controller::isBusy, [this] { ++busy; });
        QObject::connect(&tasks, &Task::Controller::isIdle, [this] { ++idle; });
    }

    bool isIdle() const { return busy == idle; }

    Task::Controller tasks;
    StubCreators creators;
    Media::Controller media{&creators, &creators, &creators};
    State::Controller state;
    Timeline::Controller timelines;
    DocumentOffer offer;
    Requests requests;
    LoadAnswers answers;
    int busy = 0;
    int idle = 0;
};

struct Run
{
    QTemporaryDir folder;
    QString bundle;
    QString existingMedia;
    Program* program = nullptr;
};

Run& run()
{
    static Run* const instance = new Run;
    return *instance;
}

void writeBundle(QString const& path, QByteArray const& xml)
{
    QuaZip zip(path);
    zip.open(QuaZip::mdCreate);
    QByteArray const versions = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                "<versions><project file=\"project.xml\" version=\"10\"/></versions>\n";
    for (auto const& [name, bytes] : std::map<QString, QByteArray>{{"versions.xml", versions}, {"project.xml", xml}})
    {
        QuaZipFile entry(&zip);
        entry.open(QIODevice::WriteOnly, QuaZipNewInfo(name));
        entry.write(bytes);
        entry.close();
    }
    zip.close();
}

// Runs the event loop until the load has ended and no task runs; a load that never ends is a
// finding of its own.
void settle(Program const& program)
{
    QDeadlineTimer const deadline(20000);
    do
    {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (deadline.hasExpired())
        {
            std::fprintf(stderr, "the load did not settle\n");
            std::abort();
        }
    } while (program.answers.current() != nullptr || !program.isIdle());
}

// The window's answers follow from the whole input, so that one input always ends alike.
unsigned bitsOf(std::uint8_t const* data, std::size_t size)
{
    unsigned bits = 2166136261U;
    for (std::size_t i = 0; i < size; ++i)
        bits = (bits ^ data[i]) * 16777619U;
    return bits;
}

} // namespace

// The reader creates every object an archive declares, and an archive may declare objects that
// nothing refers to, or refer to them only from places that no owner deletes (a slideshow as
// the root, a range that no list holds); nobody can tell those from the objects that went to
// their owners, so what the reader created is not reported as leaked. Whatever else stays
// allocated after a load and a new project is. So are Qt's own leaks of the offscreen platform.
extern "C" char const* __lsan_default_suppressions()
{
    return "leak:Serialize::Deserializer::readPredeclaredObjects\n"
           "leak:libqoffscreen\n"
           "leak:libQt5Gui\n"
           "leak:libQt5Widgets\n"
           "leak:libfontconfig\n"
           "leak:libglib-2.0\n";
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    // Refused loads are the expected end of most inputs; their log lines would only slow the run.
    FLAGS_minloglevel = google::GLOG_FATAL;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    Run& state = run();
    qputenv("XDG_CONFIG_HOME", (state.folder.path() + "/config").toUtf8());
    qputenv("XDG_DATA_HOME", (state.folder.path() + "/data").toUtf8());
    static Zanvel::App::Application application(*argc, *argv);
    application.SetCustomizationManager(boost::make_shared<StateTest::ProjectCustomization>());
    application.SetSettingsManager(boost::make_shared<Zanvel::App::SettingsManager>("LoadFuzzer", "Zanvel"));
    QDir(state.folder.path()).mkpath("projects");
    Settings::setProjectPath(state.folder.filePath("projects"));
    state.bundle = state.folder.filePath("input.pelproj");
    state.existingMedia = state.folder.filePath("media.mov");
    QFile media(state.existingMedia);
    media.open(QIODevice::WriteOnly);
    media.write("media");
    state.program = new Program;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size)
{
    Run& state = run();
    Program& program = *state.program;
    writeBundle(state.bundle, QByteArray(reinterpret_cast<char const*>(data), static_cast<int>(size)));
    unsigned const bits = bitsOf(data, size);

    Document const* const document = program.offer.document;
    program.requests.send(document, SaveLoad::Load, state.bundle);
    program.answers.answer(bits, state.existingMedia, bits % 5 == 0);
    settle(program);
    program.requests.send(document, SaveLoad::Prepare);
    program.requests.send(document, SaveLoad::Ready);
    settle(program);
    return 0;
}
