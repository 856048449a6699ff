#pragma once

#include "Composition/StreamEngine.h"

#include "Media/Audio.h"

#include "Zanvel/Proc/IMappedStreamAudio.h"
#include "Zanvel/Proc/ISmartMapAudio.h"
#include "Zanvel/Proc/IStreamAudio.h"

namespace Composition {

// The audio engine. The crossfading level 48 (the sound of video clips) has a map of its
// own; every other level shares the map of key -1, whose pieces fixup mixes over a silent base
// of the full length. Maps are made on demand and live as long as the engine; impl() mixes
// them into a new stream on every call.
class EngineAudio final
    : public StreamEngine<Media::Audio, Zanvel::Proc::IStreamAudio, Zanvel::Proc::ISmartMapAudio,
                          Zanvel::Proc::IMappedStreamAudio>
{
public:
    // The key of the map shared by the levels that do not crossfade.
    static int constexpr sharedMapKey = -1;

    // Makes nothing in the media core yet.
    explicit EngineAudio(StreamObject const* output);
    ~EngineAudio();

    // The levels whose overlaps become crossfades and whose gaps become silence: {48}.
    static QList<int> crossfadingLevels();

    // Makes the map of the level's key when there is none, locked at once while the engine is.
    boost::intrusive_ptr<Zanvel::Proc::ISmartMapAudio> level2map(int level) override;
    // A new mixer of the maps that last longer than 0; silence of the root length when none
    // does.
    boost::intrusive_ptr<Zanvel::Proc::IStreamAudio> impl() override;
    // Locks or unlocks every map in ascending key.
    void lock() override;
    void unlock() override;
    void fixup() override;
    boost::intrusive_ptr<Zanvel::Proc::IEffectBase> createTransitionEffect(std::string const& settingsClassId) override;

    QMap<int, boost::intrusive_ptr<Zanvel::Proc::ISmartMapAudio>> levelMaps;
    boost::intrusive_ptr<Zanvel::Proc::IStreamAudio> lastMixer;
    bool locked = false;
};

} // namespace Composition
