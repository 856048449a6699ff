#pragma once

#include "Zanvel/Proc/IEffectVideoMixing.h"
#include "Zanvel/Proc/ISmartMapVideo.h"
#include "Zanvel/Proc/SmartMapBase.h"
#include "Zanvel/Proc/VideoPieceReader.h"

#include <optional>

namespace Zanvel {
namespace Proc {

// The video smart map on the CPU. A frame lasts until the next piece or effect window begins
// or ends, or until one of the pieces it shows moves on to its next frame.
class SmartMapVideo
    : public SmartMapBase<ISmartMapVideo, IStreamVideo, IMappedStreamVideo, IEffectVideoMixing, VideoPieceReader>
{
public:
    static boost::intrusive_ptr<SmartMapVideo> Create();

    boost::intrusive_ptr<IMappedStreamVideo> PlaceStream(boost::intrusive_ptr<IStreamVideo> const& stream) override;

    long long GetPosition() override;
    Core::Property GetStatistic() const override;

    boost::intrusive_ptr<IDataVideo> Read() override;
    boost::intrusive_ptr<Conf::IFormatCodecVideo const> GetFormatCodec() const override;
    void SetKeepsPieceFormat(bool keeps) override;

private:
    SmartMapVideo() = default;

    void setPosition(long long time) override;
    void piecesChanged() override;

    // The description of the piece with the largest frames; null when no piece has a size.
    // Asking every piece costs time for each one, on every frame: the answer is kept until the
    // pieces change or the map seeks.
    boost::intrusive_ptr<Conf::IFormatCodecVideo const> largestFormat() const;
    // The picture at `time` of the pieces that show a frame then, bottom first; null when
    // there is nothing to show and no frame size to show it in.
    boost::intrusive_ptr<IDataVideo> compose(std::vector<Piece*> const& shown, long long time) const;

    // Every field is guarded by the map's lock.
    long long position_ = 0;
    long long framesRead_ = 0;
    bool keepsPieceFormat_ = false;
    mutable std::optional<boost::intrusive_ptr<Conf::IFormatCodecVideo const>> largest_;
};

} // namespace Proc
} // namespace Zanvel
