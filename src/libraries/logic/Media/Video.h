#pragma once

#include "Media/Object.h"

#include "serialize/Record.h"

#include <string>
#include <type_traits>

namespace Media {

// A video format: frame size, frame rate, display aspect ratio and resize policy. A record is
// also the identity of every stream of that format, so messages name it by address. The
// serializable base is virtual so that a record can also be another archived record (a track
// of a media file, the project format) and still be one object.
class Video
    : public Object
    , public virtual Serialize::ISerializable
{
public:
    // How a picture of another size is fitted into this frame size. Consumers treat any other
    // value like Letterbox.
    enum ResizeMode
    {
        Letterbox = 0, // placed within the frame
        Stretch = 1,   // stretched or condensed to the frame size
        Crop = 2,      // placed within the frame, the parts beyond it cut off
    };

    SERIALIZE_CREATABLE_RECORD(Video);

    // forExport belongs to one export run: the log shows it, archives never keep it.
    template <class Archive, class Self>
    static void InteractionWithArchive(Archive& archive, Self& self)
    {
        archive & Serialize::Name("width") & self.width
                & Serialize::Name("height") & self.height
                & Serialize::Name("frameRateN") & self.frameRateN
                & Serialize::Name("frameRateD") & self.frameRateD
                & Serialize::Name("aspectX") & self.aspectX
                & Serialize::Name("aspectY") & self.aspectY
                & Serialize::Name("resizeMode") & self.resizeMode;
        if constexpr (std::is_base_of_v<Serialize::ILogger, Archive>)
            archive & Serialize::Name("forExport") & self.forExport;
    }

    int width = 1024;
    int height = 768;
    // The frame rate is frameRateN / frameRateD frames per second (by default about 29.97).
    int frameRateN = 30000;
    int frameRateD = 1001;
    // The display aspect ratio aspectX:aspectY, in lowest terms.
    int aspectX = 1;
    int aspectY = 1;
    int resizeMode = Letterbox;
    // Set only on the output format of an export.
    bool forExport = false;

};

} // namespace Media
