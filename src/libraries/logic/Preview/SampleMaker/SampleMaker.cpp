// Draws the sample pictures that the title, effect and stock media previews play at build
// time: a calm backdrop for titles, a detailed scene for effects and a record sleeve behind
// music.
//
//     preview_sample_maker <output folder>

#include <QDir>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>

#include <cmath>
#include <iostream>

namespace {

int constexpr kSampleWidth = 640;
int constexpr kSampleHeight = 360;

QImage blankPicture()
{
    QImage picture(kSampleWidth, kSampleHeight, QImage::Format_RGB32);
    picture.fill(Qt::black);
    return picture;
}

// A dim blue dusk with soft hills, so that light title text stands out on it.
QImage overlayPicture()
{
    QImage picture = blankPicture();
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, kSampleHeight);
    sky.setColorAt(0.0, QColor(20, 30, 70));
    sky.setColorAt(1.0, QColor(70, 60, 110));
    painter.fillRect(picture.rect(), sky);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(25, 35, 45));
    painter.drawEllipse(QPointF(160, 420), 320, 140);
    painter.setBrush(QColor(35, 45, 60));
    painter.drawEllipse(QPointF(520, 440), 300, 150);
    return picture;
}

// A bright scene of coloured shapes on a checked floor: fine detail and strong colours show
// what an effect does.
QImage effectPicture()
{
    QImage picture = blankPicture();
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    for (int y = 0; y < kSampleHeight; y += 20) {
        for (int x = 0; x < kSampleWidth; x += 20)
            painter.fillRect(x, y, 20, 20, ((x + y) / 20) % 2 == 0 ? QColor(230, 225, 210) : QColor(90, 110, 140));
    }
    painter.setPen(QPen(Qt::black, 4));
    painter.setBrush(QColor(220, 40, 40));
    painter.drawEllipse(QPointF(170, 170), 90, 90);
    painter.setBrush(QColor(40, 180, 70));
    painter.drawRect(300, 90, 150, 150);
    painter.setBrush(QColor(250, 200, 30));
    painter.drawPolygon(QPolygonF({QPointF(520, 60), QPointF(610, 280), QPointF(430, 280)}));
    return picture;
}

// A record on a warm sleeve.
QImage audioPicture()
{
    QImage picture = blankPicture();
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sleeve(0, 0, kSampleWidth, kSampleHeight);
    sleeve.setColorAt(0.0, QColor(150, 60, 40));
    sleeve.setColorAt(1.0, QColor(60, 20, 50));
    painter.fillRect(picture.rect(), sleeve);
    QPointF const centre(kSampleWidth / 2.0, kSampleHeight / 2.0);
    QRadialGradient disc(centre, 150);
    disc.setColorAt(0.0, QColor(40, 40, 40));
    disc.setColorAt(1.0, QColor(10, 10, 10));
    painter.setPen(Qt::NoPen);
    painter.setBrush(disc);
    painter.drawEllipse(centre, 150, 150);
    painter.setBrush(QColor(230, 190, 60));
    painter.drawEllipse(centre, 45, 45);
    painter.setBrush(Qt::black);
    painter.drawEllipse(centre, 6, 6);
    return picture;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::cerr << "usage: preview_sample_maker <output folder>\n";
        return 2;
    }
    QDir output(QString::fromLocal8Bit(argv[1]));
    if (!output.mkpath(QStringLiteral("samples"))) {
        std::cerr << "cannot make the samples folder\n";
        return 1;
    }
    struct Sample {
        char const* name;
        QImage picture;
    };
    for (Sample const& sample : {Sample{"overlayPreview.png", overlayPicture()}, Sample{"effectPreview.png", effectPicture()},
                                 Sample{"audioPlayerPreview.png", audioPicture()}}) {
        if (!sample.picture.save(output.filePath(QStringLiteral("samples/") + QLatin1String(sample.name)))) {
            std::cerr << "cannot write " << sample.name << "\n";
            return 1;
        }
    }
    return 0;
}
