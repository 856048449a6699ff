// Draws the previews of the stock titles at build time: each preset is built by its provider,
// laid out and animated by the title provider on a small scene over a dark backdrop, and drawn
// halfway through a five-second window; the resource list embeds the previews as
// ":/overlays/<id>". A stock picture that cannot be read or a preview that cannot be written
// fails the build.
//
//     title_preview_maker <output folder> <resources folder holding the stock SVG pictures>

#include "Title/StockCatalogue.h"
#include "Title/TitleOverlayProvider.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QGraphicsScene>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QTextStream>
#include <QTimeLine>

#include <iostream>

namespace {

int constexpr kPreviewWidth = 160;
int constexpr kPreviewHeight = 90;
int constexpr kWindowLength = 5000;
int constexpr kPreviewTime = kWindowLength / 2;

void paintBackdrop(QPainter& painter)
{
    QLinearGradient gradient(0, 0, 0, kPreviewHeight);
    gradient.setColorAt(0, QColor(40, 70, 110));
    gradient.setColorAt(1, QColor(15, 20, 35));
    painter.fillRect(QRect(0, 0, kPreviewWidth, kPreviewHeight), gradient);
}

QImage titlePreview(Overlay::Preset const& preset)
{
    QGraphicsScene scene(0, 0, kPreviewWidth, kPreviewHeight);
    QTimeLine timeLine(kWindowLength);
    timeLine.setFrameRange(0, kWindowLength);
    timeLine.setEasingCurve(QEasingCurve::Linear);
    TitleOverlayProvider::instance().createOverlayPreset(preset, 0, kWindowLength, &timeLine, &scene);
    timeLine.setCurrentTime(kPreviewTime);

    QImage preview(kPreviewWidth, kPreviewHeight, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&preview);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
    paintBackdrop(painter);
    scene.render(&painter);
    return preview;
}

bool picturesRead(Overlay::Preset const& preset)
{
    for (Overlay::Item const& item : preset.items)
        if (item.type == Overlay::Item::SvgType && item.text.empty())
            return false;
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::cerr << "usage: title_preview_maker <output folder> <resources folder>\n";
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("PELORIN_RESOURCES", argv[2]);
    QApplication application(argc, argv);
    QDir const output(QString::fromLocal8Bit(argv[1]));
    if (!QDir().mkpath(output.absolutePath()))
        return 1;

    QFile list(output.filePath(QStringLiteral("title_previews.qrc")));
    if (!list.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text))
        return 1;
    QTextStream qrc(&list);
    qrc << "<RCC>\n  <qresource prefix=\"/overlays\">\n";
    for (Overlay::StockTitle const& title : Overlay::stockCatalogue()) {
        Overlay::OverlayPresetProvider& provider = title.provider();
        provider.tag = *title.id;
        QString const id = QString::fromStdString(*title.id);
        QString const file = output.filePath(id + QStringLiteral(".png"));
        Overlay::Preset const& preset = *provider.preset();
        if (!picturesRead(preset)) {
            std::cerr << "a stock picture of " << title.id->c_str() << " cannot be read\n";
            return 1;
        }
        if (!titlePreview(preset).save(file, "PNG")) {
            std::cerr << "cannot write the preview " << file.toStdString() << "\n";
            return 1;
        }
        qrc << "    <file alias=\"" << id << "\">" << file << "</file>\n";
    }
    qrc << "  </qresource>\n</RCC>\n";
    return 0;
}
