// Milliseconds per 1920 x 1080 frame of a title scene built by the title provider (the time
// line set, the switchers and animations driven, the scene drawn), for each title script with
// the same two texts and picture, beside QPainter::drawText of the same two texts in the same
// run; then the same for each stock title with its own texts. Prints, asserts nothing.

#include "Title/Markup.h"
#include "Title/Preset.h"
#include "Title/StockCatalogue.h"
#include "Title/TitleOverlayProvider.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QGraphicsScene>
#include <QImage>
#include <QPainter>
#include <QStringList>
#include <QTextDocument>
#include <QTimeLine>

#include <cstdio>
#include <functional>

namespace {

// Drawn frames per measurement, spread evenly over the title: 6000 / 60 puts them 100 ms apart,
// from 0 to 5900 ms, so the very end at 6000 ms is not drawn.
int const frames = 60;
int const titleLength = 6000;
double const goalMs = 16;

QString const firstText = QStringLiteral("Summer holidays");
QString const secondText = QStringLiteral("by the sea");

// The outline is 8 wide on a rectangle inset by 10, so its outer edge lies at 6 and stays inside
// the view box.
char const* const picture
    = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"400\" height=\"200\" viewBox=\"0 0 400 200\">"
      "<rect x=\"10\" y=\"10\" width=\"380\" height=\"180\" rx=\"30\" fill=\"#3070c0\" stroke=\"#ffffff\" "
      "stroke-width=\"8\"/></svg>";

Overlay::Item textItem(QString const& text, double y, char const* role)
{
    Overlay::Item item;
    item.type = Overlay::Item::TextType;
    item.text = Overlay::createTitleText(text, Overlay::defaultFont(), 60, 0xffffffffu, 0u, Overlay::TextAlignCenter);
    item.transform = Overlay::createItemTransform(300, y, 1, 1, 0);
    item.scriptRole = role;
    return item;
}

// The picture, texts and positions are the same for each script; only the script id differs, so
// differences between the printed rows come from the script.
Overlay::Preset samplePreset(QString const& script)
{
    Overlay::Preset preset;
    preset.scriptId = script.toStdString();
    Overlay::Item frame;
    frame.type = Overlay::Item::SvgType;
    frame.text = picture;
    frame.transform = Overlay::createItemTransform(440, 260, 1, 1, 0);
    preset.items = {frame, textItem(firstText, 200, "Fade In Out"), textItem(secondText, 400, "Roll Up")};
    return preset;
}

// The image is allocated before the clock starts, but clearing it and opening and closing a
// painter count for each frame. Both sides of a ratio carry that same cost. The result is a mean
// over all frames, not a best or a median.
double msPerFrame(std::function<void(QPainter&, int)> const& paintFrame)
{
    QImage frame(1920, 1080, QImage::Format_ARGB32_Premultiplied);
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < frames; ++i) {
        frame.fill(Qt::transparent);
        QPainter painter(&frame);
        paintFrame(painter, i);
    }
    return timer.nsecsElapsed() / 1e6 / frames;
}

// Building the scene stays outside the measurement; only moving the time line and rendering are
// timed. The item count is taken before the first frame is drawn.
double msPerTitleFrame(Overlay::Preset const& preset, int* items)
{
    QGraphicsScene scene(0, 0, 1920, 1080);
    QTimeLine timeLine(titleLength);
    // With a range equal to the length and a linear curve, the frame number equals the time in
    // milliseconds: at 1500 ms it is 1500. The default curve of QTimeLine eases in and out and
    // would break that.
    timeLine.setFrameRange(0, titleLength);
    timeLine.setEasingCurve(QEasingCurve::Linear);
    TitleOverlayProvider::instance().createOverlayPreset(preset, 0, titleLength, &timeLine, &scene);
    *items = static_cast<int>(scene.items().size());
    return msPerFrame([&](QPainter& painter, int i) {
        // The time line is never started; setting its time moves it at once, without an event
        // loop. Multiplying before dividing keeps the integer steps exact: frame 1 gives 100,
        // frame 59 gives 5900.
        timeLine.setCurrentTime(i * titleLength / frames);
        scene.render(&painter);
    });
}

// The plain texts of a title's text items, drawn one under the other at their own sizes.
double msPerDrawnTexts(Overlay::Preset const& preset)
{
    QStringList texts;
    for (Overlay::Item const& item : preset.items) {
        if (item.type != Overlay::Item::TextType)
            continue;
        // The markup is reduced to plain text before the clock starts, so parsing it is not part
        // of the drawText figure.
        QTextDocument document;
        document.setHtml(QString::fromStdString(item.text));
        texts << document.toPlainText();
    }
    // One font at 60 points serves for all the texts, whatever size their markup sets.
    QFont const font(Overlay::defaultFont(), 60);
    return msPerFrame([&](QPainter& painter, int) {
        painter.setFont(font);
        painter.setPen(Qt::white);
        // The tops of the texts lie at 100, 300, 500 and so on. For a title without texts nothing
        // is drawn, and the figure is just the cost of clearing the frame and opening a painter.
        for (int i = 0; i < texts.size(); ++i)
            painter.drawText(QRectF(100, 100 + 200 * i, 1720, 800), Qt::AlignHCenter, texts[i]);
    });
}

void benchStockTitles()
{
    std::printf("\nstock titles, %d frames per side, goal < %.0f ms per frame each\n", frames, goalMs);
    for (Overlay::StockTitle const& title : Overlay::stockCatalogue()) {
        Overlay::Preset const& preset = *title.provider().preset();
        int items = 0;
        double const ours = msPerTitleFrame(preset, &items);
        double const peer = msPerDrawnTexts(preset);
        std::printf("%-18s %8.3f ms per frame (%d items), drawText of its texts %7.3f ms, %6.1f x, goal < %.0f ms: %s\n",
                    title.id->c_str(), ours, items, peer, ours / peer, goalMs, ours < goalMs ? "met" : "MISSED");
    }
}

} // namespace

int main(int argc, char** argv)
{
    // Qt picks its platform when the application object is constructed, so this has to come first.
    // It replaces a value already in the environment.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("PELORIN_RESOURCES", PELORIN_SOURCE_DIR);
    QApplication application(argc, argv);
    TitleOverlayProvider const& provider = TitleOverlayProvider::instance();

    QFont font(Overlay::defaultFont(), 60);
    auto const drawTexts = [&](QPainter& painter, int) {
        painter.setFont(font);
        painter.setPen(Qt::white);
        painter.drawText(QPointF(450, 300), firstText);
        painter.drawText(QPointF(450, 600), secondText);
    };
    msPerFrame(drawTexts); // warms the glyph cache
    // Only this second pass is kept; it is the divisor for each script's ratio below.
    double const peer = msPerFrame(drawTexts);

    std::printf("%d frames per side; QPainter::drawText of the two texts: %.3f ms per frame\n", frames, peer);
    for (QString const& script : provider.scripts()) {
        // Each script gets its own scene and time line, so no items or connections of the previous
        // one add to its time.
        QGraphicsScene scene(0, 0, 1920, 1080);
        QTimeLine timeLine(titleLength);
        timeLine.setFrameRange(0, titleLength);
        timeLine.setEasingCurve(QEasingCurve::Linear);
        provider.createOverlayPreset(samplePreset(script), 0, titleLength, &timeLine, &scene);
        double const ours = msPerFrame([&](QPainter& painter, int i) {
            timeLine.setCurrentTime(i * titleLength / frames);
            scene.render(&painter);
        });
        std::printf("%-20s %8.3f ms per frame (%d items), %7.1f x drawText, goal < %.0f ms\n",
                    script.toUtf8().constData(), ours, static_cast<int>(scene.items().size()), ours / peer, goalMs);
    }
    benchStockTitles();
    return 0;
}
