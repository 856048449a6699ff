// A host for the timeline panel until the main window exists: the model controllers, the edit
// toolbar over the timeline, the five timeline tools beside it, in the Default theme.
//
//     timeline_harness [--save PROJECT] [PROJECT.pelproj | MEDIA FILES...]
//     timeline_harness --print PROJECT.pelproj
//
// A project argument is opened; media files are added at the ends of their tracks. Ctrl+S saves
// to the opened project or to the --save path, Ctrl+Z undoes and Ctrl+Shift+Z redoes. --print
// reads a project with the project reader and lists its clips by track and start.

#include "HarnessProgram.h"
#include "ProjectCustomization.h"

#include "Edit/ColorControlEditor.h"
#include "Timeline/ClipOrder.h"
#include "Edit/EditPanel.h"
#include "Edit/GeneralSettingsEditor.h"
#include "Edit/RotateAndFlipControlEditor.h"
#include "Edit/SlowMotionControlEditor.h"
#include "Edit/StabilizeControlEditor.h"
#include "Timeline/TimelineWidget.h"

#include "Project/DeserializeHolder.h"
#include "Settings/Settings.h"
#include "Timeline/Clip.h"
#include "Timeline/Object.h"
#include "serialize/IDeserializer.h"
#include "serialize/ObjectStorage.h"
#include "Zanvel/App/Application.h"
#include "Zanvel/App/SettingsManager.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QScrollArea>
#include <QShortcut>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

#include <boost/make_shared.hpp>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// The timeline takes these as glob patterns, star included. The command line is not checked
// against them.
QSet<QString> const mediaPatterns{
    QStringLiteral("*.jpg"), QStringLiteral("*.jpeg"), QStringLiteral("*.png"), QStringLiteral("*.bmp"),
    QStringLiteral("*.mp4"), QStringLiteral("*.mov"),  QStringLiteral("*.mkv"), QStringLiteral("*.avi"),
    QStringLiteral("*.mp3"), QStringLiteral("*.wav"),  QStringLiteral("*.ogg"), QStringLiteral("*.m4a"),
};

// Paths are absolute. An empty project means that none is opened; savePath is filled in by the
// time readArguments returns.
struct Arguments
{
    QString project;
    QString savePath;
    QStringList files;
};

Arguments readArguments(QStringList const& list)
{
    Arguments arguments;
    for (int i = 1; i < list.size(); ++i)
    {
        QString const& argument = list[i];
        if (argument == QLatin1String("--save") && i + 1 < list.size())
            arguments.savePath = QFileInfo(list[++i]).absoluteFilePath();
        else if (argument.endsWith(QLatin1String(".pelproj")))
            arguments.project = QFileInfo(argument).absoluteFilePath();
        else
            arguments.files.append(QFileInfo(argument).absoluteFilePath());
    }
    // Without --save, an opened project is written back to its own file; media files alone are
    // saved under a fixed name in the current directory.
    if (arguments.savePath.isEmpty())
        arguments.savePath = !arguments.project.isEmpty()
                                 ? arguments.project
                                 : QDir::current().absoluteFilePath(QStringLiteral("timeline_harness.pelproj"));
    return arguments;
}

// "track level start duration name" per clip, by track, level and start.
int printProject(QString const& path)
{
    // The storage is declared outside the reader's block, so it lasts until the rows are printed.
    // The root starts as null, so a file that yields no object is reported below just like one
    // whose root is of another type.
    Serialize::ObjectStorage storage;
    Serialize::ISerializable* root = nullptr;
    {
        State::DeserializeHolder holder(path, storage);
        static_cast<Serialize::IDeserializer&>(holder) & root;
    }
    auto const* const document = dynamic_cast<Timeline::Object const*>(root);
    if (!document)
    {
        std::fprintf(stderr, "timeline_harness: %s holds no timeline\n", qPrintable(path));
        return 1;
    }
    std::vector<std::pair<Timeline::ClipTiming, QString>> rows;
    for (auto const& [clip, timing] : document->clips)
        rows.emplace_back(timing, clip->name ? QString(*clip->name) : QStringLiteral("(title)"));
    // Only the timing is compared; the name is just carried along.
    std::sort(rows.begin(), rows.end(), [](auto const& a, auto const& b) { return ClipTimingOrder()(a.first, b.first); });
    for (auto const& [timing, name] : rows)
        std::printf("%d %d %lld %lld %s\n", timing.track, timing.trackLevel, timing.timestamp, timing.duration,
                    qPrintable(name));
    return 0;
}

// Reads the style sheet from the Qt resources, so it depends on what is linked into the program
// and not on the working directory. It uses qApp and needs the application to exist; on failure
// main only warns and goes on unstyled.
bool installTheme()
{
    QFile sheet(QStringLiteral(":/themes/Default/Default.qss"));
    if (!sheet.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    qApp->setStyleSheet(QString::fromUtf8(sheet.readAll()));
    return true;
}

// The tools as the tools page hosts them, each following the document.
QWidget* makeTools(Timeline::Object const* document)
{
    auto* const column = new QWidget;
    auto* const layout = new QVBoxLayout(column);
    // A generic lambda, because the editors are different types that merely share the agent()
    // call. Each agent gets the document before its tool enters the layout.
    auto const add = [layout, document](auto* tool) {
        tool->agent().setTimeline(document);
        layout->addWidget(tool);
    };
    add(new GeneralSettingsEditor);
    add(new ColorControlEditor);
    add(new RotateAndFlipControlEditor);
    add(new SlowMotionControlEditor);
    add(new StabilizeControlEditor);
    // The stretch takes the spare height, so the tools stay together at the top.
    layout->addStretch();
    auto* const scroll = new QScrollArea;
    scroll->setWidget(column);
    // The column has no parent until the scroll area takes it over. With this flag it follows the
    // area's width instead of keeping its own size.
    scroll->setWidgetResizable(true);
    scroll->setMinimumWidth(360);
    return scroll;
}

// The shortcut is a child of the window and dies with it, so the action may refer to objects that
// outlive the window. The connection keeps its own copy of the action.
void bindKey(QWidget* window, QKeySequence const& key, std::function<void()> const& action)
{
    auto* const shortcut = new QShortcut(key, window);
    // With this context the key works whichever child of the window has the focus.
    shortcut->setContext(Qt::WindowShortcut);
    QObject::connect(shortcut, &QShortcut::activated, window, action);
}

} // namespace

int main(int argc, char** argv)
{
    Zanvel::App::Application application(argc, argv);
    application.SetCustomizationManager(boost::make_shared<StateTest::ProjectCustomization>());
    application.SetSettingsManager(boost::make_shared<Zanvel::App::SettingsManager>("TimelineHarness", "Zanvel"));
    QStringList const given = QCoreApplication::arguments();
    // Printing needs neither the controllers nor a window, so it ends here. The count of three is
    // the program name, the switch and one path.
    if (given.size() == 3 && given[1] == QLatin1String("--print"))
        return printProject(given[2]);
    Arguments const arguments = readArguments(given);
    // The folder is created up front so that the first save finds it: for --save /tmp/a/b.pelproj,
    // /tmp/a is made and becomes the project path.
    QDir().mkpath(QFileInfo(arguments.savePath).path());
    Settings::setProjectPath(QFileInfo(arguments.savePath).path());
    if (!installTheme())
        std::fprintf(stderr, "timeline_harness: the Default theme is missing\n");

    // The result is kept outside the block because the block's end must destroy the window, the
    // document and the controllers before the managers are cleared below.
    int result = 0;
    {
        // The order of declaration matters: the document announces itself in its constructor, when
        // the controllers must already be there. Destruction runs backwards, so the window and its
        // widgets go first, then the document, then the controllers.
        HarnessControllers controllers;
        HarnessDocument user;

        QWidget window;
        window.setWindowTitle(QStringLiteral("Timeline harness"));
        auto* const outer = new QHBoxLayout(&window);
        auto* const left = new QVBoxLayout;
        auto* const toolbar = new EditPanel;
        auto* const timeline = new TimelineWidget;
        left->addWidget(toolbar);
        left->addWidget(timeline, 1);
        outer->addLayout(left, 1);
        outer->addWidget(makeTools(user.document()));
        toolbar->setTimeline(user.document());
        timeline->setTimeline(user.document());
        timeline->setSupportedFileExtensions(mediaPatterns);
        timeline->setScale(timeline->defaultScale() - 8);
        // The main window's wiring of the menu's split; the toolbar's buttons wire themselves.
        QObject::connect(timeline, &TimelineWidget::splitRequested, toolbar, &EditPanel::splitCurrent);

        // Flushing makes the message appear at once even when the output goes into a pipe, where
        // it would otherwise wait in the buffer.
        bindKey(&window, QKeySequence(Qt::CTRL + Qt::Key_S), [&] {
            user.save(arguments.savePath);
            std::printf("saved %s\n", qPrintable(arguments.savePath));
            std::fflush(stdout);
        });
        bindKey(&window, QKeySequence(Qt::CTRL + Qt::Key_Z), [&] { user.undo(); });
        bindKey(&window, QKeySequence(Qt::CTRL + Qt::SHIFT + Qt::Key_Z), [&] { user.redo(); });

        window.resize(1600, 640);
        window.show();
        // A zero timer fires once the event loop runs, so the window is shown before anything is
        // opened. A project takes precedence: media files given beside it are not added.
        QTimer::singleShot(0, &window, [&] {
            if (!arguments.project.isEmpty())
                user.load(arguments.project);
            else if (!arguments.files.isEmpty())
                timeline->addFiles(arguments.files);
        });
        result = QApplication::exec();
        // The two views let go of the timeline while the document and the controllers still exist.
        timeline->setTimeline(nullptr);
        toolbar->setTimeline(nullptr);
    }
    application.SetSettingsManager(nullptr);
    application.SetCustomizationManager(nullptr);
    return result;
}
