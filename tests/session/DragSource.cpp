// A drag source as a file manager is one: a small window at the top left of the screen whose
// press starts a drag of the files named on the command line as file URLs. The session moves
// the pointer to the drop target and releases it there; the program prints the action the
// target took ("copy", "move", "link" or "ignore").
//
// On X11 the target reads the dropped data from the source after the drop, as often as it
// looks at it, so a source that ended with the drag would take the files with it: like a file
// manager, this one stays after the drop until the target has said it is done with the data,
// when the drag lets the data go (at most ten seconds), then exits.
//
//   session_drag <file>...

#include "Zanvel/Core/ThreadSanitizerDefaults.h"

#include <QApplication>
#include <QDrag>
#include <QFileInfo>
#include <QLabel>
#include <QMimeData>
#include <QMouseEvent>
#include <QPointer>
#include <QTimer>
#include <QUrl>

#include <cstdio>

namespace {

int constexpr kLongestWaitAfterDropMs = 10000;

class DragSource : public QLabel
{
public:
    explicit DragSource(QList<QUrl> files)
        : QLabel(QStringLiteral("drag source"))
        , urls(std::move(files))
    {
        setWindowTitle(QStringLiteral("pelorin-session-drag"));
        setAlignment(Qt::AlignCenter);
        setFixedSize(160, 80);
        move(0, 0);
    }

protected:
    void mousePressEvent(QMouseEvent*) override
    {
        auto* const data = new QMimeData;
        data->setUrls(urls);
        QPointer<QMimeData> const kept(data);
        auto* const drag = new QDrag(this);
        drag->setMimeData(data);
        Qt::DropAction const action = drag->exec(Qt::CopyAction | Qt::MoveAction | Qt::LinkAction, Qt::CopyAction);
        std::printf("%s\n", actionName(action));
        std::fflush(stdout);
        hide();
        if (action == Qt::IgnoreAction || !kept)
        {
            QApplication::quit();
            return;
        }
        connect(kept, &QObject::destroyed, qApp, &QApplication::quit);
        QTimer::singleShot(kLongestWaitAfterDropMs, qApp, &QApplication::quit);
    }

private:
    static char const* actionName(Qt::DropAction action)
    {
        switch (action)
        {
        case Qt::CopyAction:
            return "copy";
        case Qt::MoveAction:
            return "move";
        case Qt::LinkAction:
            return "link";
        default:
            return "ignore";
        }
    }

    QList<QUrl> urls;
};

} // namespace

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    QList<QUrl> urls;
    for (QString const& argument : application.arguments().mid(1))
        urls.append(QUrl::fromLocalFile(QFileInfo(argument).absoluteFilePath()));
    if (urls.isEmpty())
    {
        std::fprintf(stderr, "usage: session_drag <file>...\n");
        return 2;
    }
    DragSource source(urls);
    source.show();
    return application.exec();
}
