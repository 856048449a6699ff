#include "Media/FrameToImage.h"

#include "Zanvel/Core/CoreManager.h"
#include "Zanvel/Proc/IEffectFactory.h"
#include "Zanvel/Proc/ImplNames.h"
#include "Zanvel/Proc/SettingsFrameDownloader.h"

#include <QColor>
#include <QCoreApplication>
#include <QPainter>
#include <QThread>

#include <glog/logging.h>

#include <map>
#include <utility>
#include <vector>

namespace {

using FormatTable = std::map<Zanvel::PixFmt, QImage::Format>;

// Built once and only read afterwards, so threads share them without a lock.
FormatTable const& formatTable()
{
    static FormatTable const table = {
        {Zanvel::PIX_FMT_BGR0, QImage::Format_RGB32},
        {Zanvel::PIX_FMT_BGRA, QImage::Format_ARGB32},
        {Zanvel::PIX_FMT_RGB24, QImage::Format_RGB888},
        {Zanvel::PIX_FMT_RGB0, QImage::Format_RGBX8888},
        {Zanvel::PIX_FMT_RGBA, QImage::Format_RGBA8888},
    };
    return table;
}

Zanvel::Proc::SettingsColorspaceConverter makeConverterSettings()
{
    std::vector<Zanvel::PixFmt> allowed;
    for (auto const& entry : formatTable())
        allowed.push_back(entry.first);
    Zanvel::Proc::SettingsColorspaceConverter settings(allowed, true);
    settings.SetPadColor(0, 0, 0);
    return settings;
}

// Downloads the frame into main memory and converts it into a format of the table.
void convertForQt(boost::intrusive_ptr<Zanvel::Proc::IDataVideo>& frame)
{
    using namespace Zanvel::Proc;
    boost::intrusive_ptr<IEffectFactory> const factory = Zanvel::Core::CoreManager::Instance()->GetEffectFactory();
    boost::intrusive_ptr<IEffect> const downloader = factory->CreateEffect(SettingsFrameDownloader::CLASS_ID,
                                                                           ImplNames::DEFAULT);
    boost::intrusive_ptr<IEffect> const converter = factory->CreateEffect(SettingsColorspaceConverter::CLASS_ID,
                                                                          ImplNames::DEFAULT);
    downloader->SetSettings(SettingsFrameDownloader(0));
    converter->SetSettings(frameConverterSettings());
    downloader->Apply(frame);
    converter->Apply(frame);
}

// Qt takes the ignored byte of its 32-bit formats without alpha for 0xFF and copies it when
// painting, but frames may carry anything there (a frame filled with a colour leaves it as it
// was): such pixels are read without that byte.
QImage withoutFillerByte(QImage const& pixels)
{
    bool const hasFiller = pixels.format() == QImage::Format_RGB32 || pixels.format() == QImage::Format_RGBX8888;
    return hasFiller ? pixels.convertToFormat(QImage::Format_RGB888) : pixels;
}

} // namespace

QImage::Format qImageFormatOf(Zanvel::PixFmt format)
{
    FormatTable const& table = formatTable();
    auto const found = table.find(format);
    return found == table.end() ? QImage::Format_Invalid : found->second;
}

Zanvel::Proc::SettingsColorspaceConverter const& frameConverterSettings()
{
    static Zanvel::Proc::SettingsColorspaceConverter const settings = makeConverterSettings();
    return settings;
}

QImage frameToQImage(boost::intrusive_ptr<Zanvel::Proc::IDataVideo> frame, Qt::GlobalColor background)
{
    convertForQt(frame);
    Zanvel::Proc::VideoPlanes const planes = frame->GetPlanes();
    Zanvel::Conf::FrameInfo const size = frame->GetFrameInfo();
    // Wraps the frame's pixels without copying; `frame` keeps them alive until the painting is
    // done. A format Qt cannot read makes the wrapper null.
    QImage const pixels(static_cast<uchar const*>(planes.data[0]), static_cast<int>(size.width),
                        static_cast<int>(size.height), planes.lineSize[0], qImageFormatOf(frame->GetPixFmt()));
    if (pixels.isNull())
        return QImage();

    QImage picture(pixels.size(), QImage::Format_ARGB32_Premultiplied);
    picture.fill(QColor(background));
    QPainter painter(&picture);
    painter.drawImage(0, 0, withoutFillerByte(pixels));
    painter.end();
    return picture;
}

Types::Image* frameToImage(boost::intrusive_ptr<Zanvel::Proc::IDataVideo> frame, Qt::GlobalColor background)
{
    QCoreApplication const* const application = QCoreApplication::instance();
    if (application == nullptr || QThread::currentThread() != application->thread())
    {
        LOG(ERROR) << "frameToImage makes a pixmap and must run on the GUI thread; use frameToQImage elsewhere";
        return nullptr;
    }
    return new Types::Image(QPixmap::fromImage(frameToQImage(std::move(frame), background)));
}
