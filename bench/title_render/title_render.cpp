// Milliseconds per 1920 x 1080 frame: the animated SVG title through TitleSvgItem (its animations
// evaluated and written, its text parsed anew each frame, its clip shapes cut out) and a rich-text
// title on an arc, beside QSvgRenderer drawing the static snapshot of the SVG title loaded once,
// and beside rsvg-convert of that snapshot (a whole process each time). Prints, asserts nothing.

#include "GeneratedTitle.h"
#include "SvgDocument.h"
#include "TitleItem.h"
#include "TitleSvgItem.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QStandardPaths>
#include <QStyleOptionGraphicsItem>
#include <QSvgRenderer>
#include <QTemporaryDir>

#include <cstdio>
#include <functional>

namespace {

int const frames = 100;
double const goalMs = 8;

// Milliseconds per call of `paintFrame` into a cleared 1080p frame.
double msPerFrame(int count, std::function<void(QPainter&, int)> const& paintFrame)
{
    QImage frame(1920, 1080, QImage::Format_ARGB32_Premultiplied);
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < count; ++i) {
        frame.fill(Qt::transparent);
        QPainter painter(&frame);
        paintFrame(painter, i);
    }
    return timer.nsecsElapsed() / 1e6 / count;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);

    TitleSvgItem title(generatedTitle());
    title.setDuration(5000);
    double const ours = msPerFrame(frames, [&](QPainter& painter, int i) {
        title.setCurrentTime(i * 5000 / frames);
        title.paint(&painter, nullptr, nullptr);
    });

    TitleItem text(QSizeF(1920, 1080), nullptr, nullptr);
    text.setHtml("<p style='font-size:72pt'>Summer <b>holidays</b> by the sea</p>");
    text.setArcRadius(900);
    QStyleOptionGraphicsItem option;
    option.exposedRect = text.boundingRect();
    double const richText = msPerFrame(frames, [&](QPainter& painter, int) { text.paint(&painter, &option, nullptr); });

    SvgDocument document(generatedTitle());
    QByteArray const snapshot = document.snapshotAt(2500);
    QSvgRenderer renderer(snapshot);
    double const qt = msPerFrame(frames, [&](QPainter& painter, int) { renderer.render(&painter, QRectF(0, 0, 1920, 1080)); });

    std::printf("title_render: %d frames of 1920 x 1080 each\n", frames);
    std::printf("  animated SVG title (TitleSvgItem): %.2f ms/frame  goal < %.0f ms\n", ours, goalMs);
    std::printf("  rich-text arc title (TitleItem):   %.2f ms/frame  goal < %.0f ms\n", richText, goalMs);
    std::printf("  QSvgRenderer, static snapshot:      %.2f ms/frame\n", qt);
    std::printf("  ours / QSvgRenderer: %.2f\n", ours / qt);

    QString const rsvg = QStandardPaths::findExecutable("rsvg-convert");
    QTemporaryDir folder;
    if (rsvg.isEmpty() || !folder.isValid()) {
        std::printf("  rsvg-convert: not found\n");
        return 0;
    }
    QString const input = folder.filePath("snapshot.svg");
    QFile file(input);
    file.open(QIODevice::WriteOnly);
    file.write(snapshot);
    file.close();
    int const runs = 10;
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < runs; ++i)
        QProcess::execute(rsvg, {"-w", "1920", "-h", "1080", "-o", folder.filePath("snapshot.png"), input});
    double const external = timer.nsecsElapsed() / 1e6 / runs;
    std::printf("  rsvg-convert, static snapshot (whole process, %d runs): %.2f ms/frame\n", runs, external);
    std::printf("  ours / rsvg-convert: %.2f\n", ours / external);
    return 0;
}
