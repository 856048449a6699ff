/*
 * Passes each audio block of the source through a chain of effects, handing the result of the
 * chain to the reader.
 */
#include "Zanvel/Proc/FilterEffectAudio.h"

namespace Zanvel {
namespace Proc {

FilterEffectAudio::FilterEffectAudio(boost::intrusive_ptr<IStreamAudio> source)
    : FilterBase(std::move(source))
{
}

void FilterEffectAudio::AddEffect(boost::intrusive_ptr<IEffectAudio> const& effect)
{
    // Refused here so that Read() can call its effects unchecked. An effect added twice runs
    // twice.
    if (!effect)
        ZANVEL_THROW(FilterException, "An effect filter cannot take a null effect");
    effects_.push_back(effect);
}

long long FilterEffectAudio::GetDuration() const
{
    return source().GetDuration();
}

long long FilterEffectAudio::GetPosition()
{
    return source().GetPosition();
}

void FilterEffectAudio::RequestSeek(long long time, boost::intrusive_ptr<IStream> reference)
{
    source().RequestSeek(time, std::move(reference));
}

boost::intrusive_ptr<IDataAudio> FilterEffectAudio::Read()
{
    boost::intrusive_ptr<IDataAudio> block = source().Read();
    for (auto const& effect : effects_) {
        // Tested before each effect, so none is given a null block; at the source's end the null
        // is returned.
        if (!block)
            break;
        effect->Apply(block);
    }
    return block;
}

} // namespace Proc
} // namespace Zanvel
