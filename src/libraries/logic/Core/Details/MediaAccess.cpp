#include "Core/Details/MediaAccess.h"

#include "Zanvel/ClientAPI/OpenSource.h"
#include "Zanvel/Conf/IFormatCodecVideo.h"
#include "Zanvel/Conf/Properties.h"
#include "Zanvel/ioPath.h"

#include <QString>

#include <limits>

namespace Core {
namespace Details {

boost::intrusive_ptr<Zanvel::ClientAPI::ISource> openSource(QString const& path)
{
    return Zanvel::ClientAPI::OpenSource(Zanvel::ioPath(path.toUtf8().toStdString()));
}

long long toMicroseconds(long long milliseconds)
{
    long long constexpr factor = 1000;
    long long constexpr largest = std::numeric_limits<long long>::max() / factor;
    if (milliseconds > largest)
        return std::numeric_limits<long long>::max();
    if (milliseconds < -largest)
        return std::numeric_limits<long long>::min();
    return milliseconds * factor;
}

bool isStillImage(Zanvel::Conf::IFormatCodec const* codec)
{
    using Zanvel::Conf::IFormatCodecVideo;
    if (!codec || !Zanvel::Conf::ChildExists(codec->GetProperties(), IFormatCodecVideo::TAG_IMAGE_FLAG))
        return false;
    Zanvel::Core::Property const& flag = Zanvel::Conf::GetChild(codec->GetProperties(), IFormatCodecVideo::TAG_IMAGE_FLAG);
    return flag.IsBool() && flag.GetBool();
}

} // namespace Details
} // namespace Core
