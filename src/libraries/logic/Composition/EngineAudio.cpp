/*
 * Sorts audio pieces into maps and mixes those maps into one output stream. level2map picks or
 * makes the map for a level, fixup lays silence and a mixing effect over the shared map, and
 * impl() joins the maps that have a duration. Because maps can appear while the engine is locked,
 * the locked flag and the set of held maps must stay in step.
 */
#include "Composition/EngineAudio.h"

#include "Composition/EngineLockSequence.h"

#include "Zanvel/Core/CoreManager.h"
#include "Zanvel/Proc/IAudioMixer.h"
#include "Zanvel/Proc/IEffectFactory.h"
#include "Zanvel/Proc/IFilterFactory.h"
#include "Zanvel/Proc/ImplNames.h"
#include "Zanvel/Proc/SettingsEffectAudioMixer.h"

namespace Composition {
namespace {

using Zanvel::Proc::ImplNames;

// The level whose pieces are the sound of the video clips.
int constexpr videoSoundLevel = 48;
// Inputs of the output mixer keep their level.
int constexpr fullVolume = 100;

} // namespace

EngineAudio::EngineAudio(StreamObject const* output)
    : StreamEngine(output)
{
}

EngineAudio::~EngineAudio() = default;

QList<int> EngineAudio::crossfadingLevels()
{
    return {videoSoundLevel};
}

boost::intrusive_ptr<Zanvel::Proc::ISmartMapAudio> EngineAudio::level2map(int level)
{
    // Level 48 keeps its own key; another level, say 32, becomes key -1 and so lands on the shared
    // map.
    int const key = crossfadingLevels().contains(level) ? level : sharedMapKey;
    auto map = levelMaps.value(key);
    if (!map) {
        map = Zanvel::Core::CoreManager::Instance()->GetFilterFactory()->CreateSmartMapAudio(ImplNames::DEFAULT);
        // unlock() releases every map in levelMaps, so a map made in between must be locked to
        // match.
        if (locked)
            map->Lock();
        levelMaps.insert(key, map);
    }
    return map;
}

boost::intrusive_ptr<Zanvel::Proc::IStreamAudio> EngineAudio::impl()
{
    boost::intrusive_ptr<Zanvel::Proc::IAudioMixer> const mixer =
        Zanvel::Core::CoreManager::Instance()->GetFilterFactory()->CreateAudioMixer(ImplNames::DEFAULT);
    for (auto const& map : levelMaps) {
        if (map->GetDuration() != 0)
            mixer->AddInput(map, fullVolume);
    }
    // A composition of length 0 stays without sound: an output of duration 0 is never published.
    if (mixer->GetDuration() == 0 && rootLength() > 0)
        mixer->AddInput(createEmptyStream(rootLength() * 1000), fullVolume);
    // Keeps a reference to the newest mixer; the next call replaces it.
    lastMixer = mixer;
    return mixer;
}

void EngineAudio::lock()
{
    EngineLockSequence sequence;
    for (auto const& map : levelMaps)
        sequence.lock(*map);
    sequence.commit();
    // Set only once every map is locked: if a Lock() throws, the sequence gives the others back
    // and the flag stays false.
    locked = true;
}

void EngineAudio::unlock()
{
    locked = false;
    for (auto const& map : levelMaps)
        map->Unlock();
}

void EngineAudio::fixup()
{
    // value() yields null for a missing key and adds no entry, so an engine without shared pieces
    // gets no shared map here.
    auto const shared = levelMaps.value(sharedMapKey);
    if (!shared || shared->GetDuration() == 0 || rootLength() <= 0)
        return;
    // Root lengths are in milliseconds and map positions in microseconds: 5000 becomes 5000000.
    long long const lengthUs = rootLength() * 1000;
    extraStreams.append(shared->PlaceStream(createEmptyStream(lengthUs)));
    auto const mixing = Zanvel::Core::CoreManager::Instance()->GetEffectFactory()->CreateAudioMixingEffect(
        Zanvel::Proc::SettingsEffectAudioMixer::CLASS_ID, ImplNames::DEFAULT);
    // The effect spans the whole length from 0, just like the silence, so one placement covers
    // every piece within the composition.
    mappedEffects.append(shared->PlaceEffect(mixing, 0, lengthUs));
}

boost::intrusive_ptr<Zanvel::Proc::IEffectBase> EngineAudio::createTransitionEffect(std::string const& settingsClassId)
{
    return Zanvel::Core::CoreManager::Instance()->GetEffectFactory()->CreateAudioEffect(settingsClassId,
                                                                                       ImplNames::DEFAULT);
}

} // namespace Composition
