// Draws the previews of the stock transitions at build time: two sample pictures, and each
// preset at the middle of its transition between them as a thumbnail, with the resource list
// that embeds the thumbnails as ":/transitions/<tag>".
//
//     transition_preview_maker <output folder>

#include "Transition/Catalogue.h"
#include "Transition/SettingsFactory.h"
#include "Transition/SettingsRequester.h"

#include "Zanvel/Proc/TransitionKernels.h"

#include <glog/logging.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTextStream>

#include <algorithm>
#include <cmath>
#include <iostream>

namespace {

// Both sizes have the ratio 16:9 (640 / 360 = 160 / 90), so scaling a sample down to a thumbnail
// does not distort it even though the scaling ignores the aspect ratio. Keep the two ratios equal
// when changing either size.
int constexpr kSampleWidth = 640;
int constexpr kSampleHeight = 360;
int constexpr kThumbnailWidth = 160;
int constexpr kThumbnailHeight = 90;
double constexpr kPreviewProgress = 0.5;

// Takes channels on a scale from 0 to 1. Clamping comes first because qRgb keeps just the low
// eight bits of a level, so a value above 1 would wrap around to a dark one. Rounding is to the
// nearest level: 0.5 gives 127.5 and so 128.
QRgb rgb(double red, double green, double blue)
{
    auto const level = [](double value) { return static_cast<int>(std::lround(std::clamp(value, 0.0, 1.0) * 255.0)); };
    return qRgb(level(red), level(green), level(blue));
}

// A warm evening: a sky from orange to violet, a low sun and dark hills.
QImage eveningPicture()
{
    QImage picture(kSampleWidth, kSampleHeight, QImage::Format_ARGB32);
    for (int y = 0; y < kSampleHeight; ++y) {
        for (int x = 0; x < kSampleWidth; ++x) {
            double const u = static_cast<double>(x) / kSampleWidth;
            double const v = static_cast<double>(y) / kSampleHeight;
            // Red rises from 0.55 at the top edge to nearly 1 at the bottom and green from 0.25 to
            // nearly 0.7, while blue falls from 0.45 towards 0.2. This base colour stands unless
            // the sun or the hills below overwrite it.
            double red = 1.0 - 0.45 * (1.0 - v);
            double green = 0.25 + 0.45 * v;
            double blue = 0.45 - 0.25 * v;
            // The vertical distance is multiplied by 360 / 640 so that both axes are measured in
            // picture widths. Without it the sun would be an ellipse; with it the limit of 0.09 is
            // a radius of 57.6 pixels in both directions.
            double const sun = std::hypot(u - 0.68, (v - 0.55) * kSampleHeight / kSampleWidth);
            if (sun < 0.09) {
                red = 1.0;
                green = 0.9;
                blue = 0.55;
            }
            // The two waves keep the ridge between 0.61 and 0.83 of the height. The hills are
            // painted after the sun so that they cover its lower edge: at u = 0.68 the ridge lies
            // near 0.68, while the sun reaches down to 0.71.
            double const hill = 0.72 + 0.07 * std::sin(u * 9.0) + 0.04 * std::sin(u * 23.0 + 1.0);
            if (v > hill) {
                red = 0.18 + 0.1 * u;
                green = 0.12;
                blue = 0.2;
            }
            picture.setPixel(x, y, rgb(red, green, blue));
        }
    }
    return picture;
}

// A cool day by the sea: a blue sky with round clouds, striped water and a green island.
QImage seasidePicture()
{
    QImage picture(kSampleWidth, kSampleHeight, QImage::Format_ARGB32);
    for (int y = 0; y < kSampleHeight; ++y) {
        for (int x = 0; x < kSampleWidth; ++x) {
            double const u = static_cast<double>(x) / kSampleWidth;
            double const v = static_cast<double>(y) / kSampleHeight;
            double const aspect = static_cast<double>(kSampleHeight) / kSampleWidth;
            double red = 0.35 + 0.3 * v;
            double green = 0.6 + 0.25 * v;
            double blue = 0.95;
            // Three overlapping discs make one cloud. As with the sun, the vertical distance is
            // scaled to picture widths to keep them round.
            bool const cloud = std::hypot(u - 0.25, (v - 0.2) * aspect) < 0.07
                || std::hypot(u - 0.33, (v - 0.17) * aspect) < 0.08 || std::hypot(u - 0.41, (v - 0.21) * aspect) < 0.06;
            if (cloud)
                red = green = blue = 0.97;
            if (v > 0.6) {
                // Each stripe is 1/60 of the height, or 6 pixels, and the sine shifts it up or
                // down by at most 0.8 of a stripe. At u = 0, v = 0.61 gives 0.6, which is cut to 0
                // and takes the lighter colour; v = 0.62 gives 1.2, cut to 1, and takes the darker
                // one.
                bool const wave = static_cast<int>((v - 0.6) * 60.0 + std::sin(u * 30.0) * 0.8) % 2 == 0;
                red = 0.05;
                green = wave ? 0.35 : 0.28;
                blue = wave ? 0.65 : 0.55;
            }
            // The island's half-width grows with the square root of the depth below its top, which
            // rounds the outline: at v = 0.53 it is 0.16 * sqrt(0.25) = 0.08, and at the foot it
            // nears 0.16. It is painted after the water because it reaches below the waterline at
            // 0.6.
            if (v > 0.5 && v < 0.62 && std::abs(u - 0.3) < 0.16 * std::sqrt(std::max(0.0, (v - 0.5) / 0.12))) {
                red = 0.2;
                green = 0.55;
                blue = 0.2;
            }
            picture.setPixel(x, y, rgb(red, green, blue));
        }
    }
    return picture;
}

// The view takes a pointer to the image's own pixels, not a copy, so the image must stay alive and
// unchanged while the view is in use. constBits also avoids the deep copy that bits can cause on a
// shared image.
Zanvel::Proc::Kernels::FrameView viewOf(QImage const& image)
{
    return {image.constBits(), image.bytesPerLine(), image.width(), image.height()};
}

// The preset's transition at its middle between the two thumbnails.
bool drawPreview(Transition::Object const& preset, QImage const& from, QImage const& to, QImage& out)
{
    Transition::SettingsRequester const requester(&preset);
    if (requester.settings == nullptr)
        return false;
    // The class id of the settings selects the kernel. A preset without settings or without a
    // kernel returns false before anything is drawn, and main then ends with an error.
    Zanvel::Proc::TransitionKernel const* kernel = Zanvel::Proc::FindTransitionKernel(requester.settings->GetClassId());
    if (kernel == nullptr)
        return false;
    Zanvel::Proc::TransitionRenderer renderer(*kernel);
    renderer.setSettings(*requester.settings);
    // The result goes straight into the pixels of `out`, so the caller must have allocated it;
    // main gives all three images the thumbnail size.
    renderer.render(Zanvel::Proc::Kernels::TransitionFrames {
        viewOf(from), viewOf(to), {out.bits(), out.bytesPerLine(), out.width(), out.height()}, kPreviewProgress});
    return true;
}

} // namespace

// Returns 2 for a wrong argument count, 1 when a folder, picture or list cannot be made, and 0 on
// success, so that a build step can stop on failure.
int main(int argc, char** argv)
{
    google::InitGoogleLogging(argv[0]);
    if (argc != 2) {
        std::cerr << "usage: transition_preview_maker <output folder>\n";
        return 2;
    }
    QDir const output(QString::fromLocal8Bit(argv[1]));
    // mkpath also creates missing parent folders and succeeds when the folder is already there, so
    // the tool can run again into the same output.
    if (!output.mkpath(QStringLiteral("previews")) || !output.mkpath(QStringLiteral("samples"))) {
        std::cerr << "cannot make the folders under " << argv[1] << "\n";
        return 1;
    }
    QImage const evening = eveningPicture();
    QImage const seaside = seasidePicture();
    if (!evening.save(output.filePath(QStringLiteral("samples/transitionPreview1.png")))
        || !seaside.save(output.filePath(QStringLiteral("samples/transitionPreview2.png")))) {
        std::cerr << "cannot write the sample pictures\n";
        return 1;
    }
    // The samples are scaled once here, since every preset is drawn from the same pair.
    QImage const from =
        evening.scaled(kThumbnailWidth, kThumbnailHeight, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    QImage const to =
        seaside.scaled(kThumbnailWidth, kThumbnailHeight, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);

    // No later line names the factory, but it stays alive through the loop, where drawPreview
    // makes a SettingsRequester for each preset.
    Transition::SettingsFactory const factory;
    QFile list(output.filePath(QStringLiteral("transition_previews.qrc")));
    if (!list.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        std::cerr << "cannot write the resource list\n";
        return 1;
    }
    QTextStream resources(&list);
    resources << "<RCC>\n  <qresource prefix=\"/transitions\">\n";
    for (Transition::CatalogueEntry const& entry : Transition::catalogue()) {
        QString const tag = QString::fromStdString(entry.preset->tag);
        QImage preview(kThumbnailWidth, kThumbnailHeight, QImage::Format_ARGB32);
        // The path is relative because resource lists resolve files from their own folder. The
        // alias leaves out ".png", so the embedded name ends in the bare tag, which is what
        // Registrator::loadPreview looks up.
        QString const file = QStringLiteral("previews/") + tag + QStringLiteral(".png");
        if (!drawPreview(*entry.preset, from, to, preview) || !preview.save(output.filePath(file))) {
            std::cerr << "cannot draw the preview of " << entry.preset->tag << "\n";
            return 1;
        }
        resources << "    <file alias=\"" << tag.toHtmlEscaped() << "\">" << file.toHtmlEscaped() << "</file>\n";
    }
    resources << "  </qresource>\n</RCC>\n";
    return resources.status() == QTextStream::Ok ? 0 : 1;
}
