// Draws the previews of the stock effects at build time: the sixteen flying-object pictures
// into the resources folder, then each preset through the settings factory and the engine's
// effect over a sample picture, with the resource list that embeds the previews as
// ":/effects/<name id>". A preset whose kind the engine does not draw yet gets no preview.
//
//     effect_preview_maker <output folder>

#include "FlyingObjectPictures.h"

#include "Effects/Catalogue.h"
#include "Effects/FlyingObjectsImageHolder.h"
#include "Effects/SettingsFactory.h"

#include "Effect/SettingsRequester.h"

#include "Zanvel/Proc/DataVideoFF.h"
#include "Zanvel/Proc/EffectFactory.h"
#include "Zanvel/Proc/ProcException.h"
#include "Zanvel/Proc/TimeToProgress.h"

#include <glog/logging.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTextStream>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iostream>

namespace {

int constexpr kPreviewWidth = 160;
int constexpr kPreviewHeight = 90;
// Animated kinds are shown one second into their interval.
long long constexpr kPreviewTime = 1000000;
// Times are in microseconds, so the interval lasts four seconds and the preview time lies a
// quarter of the way in.
long long constexpr kIntervalEnd = 4000000;

// Components run from 0 to 1 and are clamped first, because qRgb keeps only the low eight bits and
// 256 would wrap to 0. For example 0.35 gives 89.25, rounded to 89.
QRgb sampleRgb(double red, double green, double blue)
{
    auto const level = [](double value) { return static_cast<int>(std::lround(std::clamp(value, 0.0, 1.0) * 255.0)); };
    return qRgb(level(red), level(green), level(blue));
}

// A meadow under a blue sky with a red house and a yellow sun: colours, edges and flat parts.
QImage samplePicture()
{
    QImage picture(kPreviewWidth, kPreviewHeight, QImage::Format_ARGB32);
    for (int y = 0; y < kPreviewHeight; ++y) {
        for (int x = 0; x < kPreviewWidth; ++x) {
            double const u = static_cast<double>(x) / kPreviewWidth;
            double const v = static_cast<double>(y) / kPreviewHeight;
            // The picture is painted from back to front: sky, sun, meadow, house, door. Each later
            // test overwrites the colour, so the order of the tests decides what hides what.
            QRgb colour = sampleRgb(0.35 + 0.3 * v, 0.6 + 0.25 * v, 0.95);
            // The factor 0.56 is about 90 / 160 and brings the vertical distance to the scale of
            // the width, which keeps the sun round. Its radius is 0.07 * 160, about 11 pixels.
            if (std::hypot(u - 0.8, (v - 0.22) * 0.56) < 0.07)
                colour = sampleRgb(1.0, 0.85, 0.2);
            if (v > 0.62 + 0.04 * std::sin(u * 12.0))
                colour = sampleRgb(0.2 + 0.1 * std::sin(u * 40.0), 0.6, 0.15);
            if (u > 0.2 && u < 0.42 && v > 0.45 && v < 0.8)
                colour = sampleRgb(0.8, 0.15, 0.1);
            if (u > 0.28 && u < 0.34 && v > 0.62 && v < 0.8)
                colour = sampleRgb(0.35, 0.2, 0.1);
            picture.setPixel(x, y, colour);
        }
    }
    return picture;
}

// Copies the image row by row, because a frame row may be padded beyond width * 4 bytes. The image
// must be Format_ARGB32, whose bytes lie in memory as B, G, R, A on a little-endian machine and so
// match the frame's format.
boost::intrusive_ptr<Zanvel::Proc::DataVideoFF> frameOf(QImage const& image)
{
    boost::intrusive_ptr<Zanvel::Proc::DataVideoFF> frame =
        Zanvel::Proc::DataVideoFF::Create(Zanvel::PIX_FMT_BGRA, image.width(), image.height(), 1, 1);
    AVFrame& picture = frame->GetAVFrame();
    for (int y = 0; y < image.height(); ++y)
        std::memcpy(picture.data[0] + y * picture.linesize[0], image.constScanLine(y), image.width() * 4);
    frame->SetTime(kPreviewTime);
    frame->SetDuration(40000);
    return frame;
}

// The reverse of frameOf(). It takes the size from the frame, not from the sample, and expects
// four bytes per pixel as frameOf() made them.
QImage imageOf(Zanvel::Proc::IDataVideo const& frame)
{
    AVFrame const& picture = Zanvel::Proc::DataVideoFF::From(&frame).GetAVFrame();
    QImage image(picture.width, picture.height, QImage::Format_ARGB32);
    for (int y = 0; y < picture.height; ++y)
        std::memcpy(image.scanLine(y), picture.data[0] + y * picture.linesize[0], picture.width * 4);
    return image;
}

// The preset drawn over the sample; a null picture when its kind has no engine effect yet.
QImage drawPreview(Effect::Object const& preset, QImage const& sample)
{
    Effect::SettingsRequester const requester(&preset);
    if (requester.settings == nullptr)
        return QImage();
    boost::intrusive_ptr<Zanvel::Proc::EffectFactory> const factory(new Zanvel::Proc::EffectFactory);
    boost::intrusive_ptr<Zanvel::Proc::IEffect> effect;
    // Only the creation of the effect is guarded: a FilterException here means that the engine has
    // no such effect. Errors from the later calls are not turned into a missing preview.
    try {
        effect = factory->CreateEffect(requester.settings->GetClassId(), requester.implementationName);
    } catch (Zanvel::Proc::FilterException const&) {
        return QImage();
    }
    // Settings and interval have to be in place before Apply, which works on the frame at
    // kPreviewTime. The result is read back through the same pointer.
    effect->SetSettings(*requester.settings);
    effect->SetTimeInterval(0, kIntervalEnd, &Zanvel::Proc::TimeToProgress::Linear);
    boost::intrusive_ptr<Zanvel::Proc::IDataVideo> frame = frameOf(sample);
    effect->Apply(frame);
    return imageOf(*frame);
}

// Saves the pictures under the names the holder later asks for. The bound 16 is the length of its
// file list; the first failed save stops the loop.
bool writeFlyingObjectPictures(QDir const& output)
{
    QString const folder = QStringLiteral("resources/samples/stock/flyingObjects");
    if (!output.mkpath(folder))
        return false;
    for (int preset = 0; preset < 16; ++preset) {
        QString const path = output.filePath(folder + QStringLiteral("/") + Effect::FlyingObjectsImageHolder::fileName(preset));
        if (!drawFlyingObjectPicture(preset).save(path, "PNG"))
            return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    google::InitGoogleLogging(argv[0]);
    if (argc != 2) {
        std::cerr << "usage: effect_preview_maker <output folder>\n";
        return 2;
    }
    QDir const output(QString::fromLocal8Bit(argv[1]));
    // The pictures have to exist before any preset is drawn, since the holder caches a failed load
    // for the rest of the run. The exit code is 2 for wrong usage and 1 for a failed write.
    if (!output.mkpath(QStringLiteral("previews")) || !writeFlyingObjectPictures(output)) {
        std::cerr << "cannot write under " << argv[1] << "\n";
        return 1;
    }
    // The flying-objects presets read the pictures just drawn.
    qputenv("PELORIN_RESOURCES", output.absolutePath().toLocal8Bit());

    QImage const sample = samplePicture();
    Effect::SettingsFactory const factory;
    QFile list(output.filePath(QStringLiteral("effect_previews.qrc")));
    if (!list.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        std::cerr << "cannot write the resource list\n";
        return 1;
    }
    QTextStream resources(&list);
    resources << "<RCC>\n  <qresource prefix=\"/effects\">\n";
    for (Effect::CatalogueEntry const& entry : Effect::catalogue()) {
        QString const name = QString::fromStdString(entry.preset->tag);
        QImage const preview = drawPreview(*entry.preset, sample);
        // A kind without an engine effect is reported but is no failure. It gets no line in the
        // list either, so the list never names a file that was not written.
        if (preview.isNull()) {
            std::cout << "no engine effect yet for " << entry.preset->tag << ": no preview\n";
            continue;
        }
        QString const file = QStringLiteral("previews/") + name + QStringLiteral(".png");
        if (!preview.save(output.filePath(file))) {
            std::cerr << "cannot write the preview of " << entry.preset->tag << "\n";
            return 1;
        }
        // The alias is the bare name id, without folder or ".png". Both texts are escaped because
        // the list is XML, where a bare & or < would break it.
        resources << "    <file alias=\"" << name.toHtmlEscaped() << "\">" << file.toHtmlEscaped() << "</file>\n";
    }
    resources << "  </qresource>\n</RCC>\n";
    return resources.status() == QTextStream::Ok ? 0 : 1;
}
