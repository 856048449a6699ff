#pragma once

#include "serialize/Record.h"

#include <map>

namespace BeatDetection {

// The rhythm of an audio clip: the beats found in its sound and the spacing the ruler thins
// them to. The clip's engine owns it; readers never change it.
class Object : public Serialize::ISerializable
{
public:
    SERIALIZE_CREATABLE_RECORD(Object);

    template <class Archive, class Self>
    static void InteractionWithArchive(Archive& archive, Self& self)
    {
        archive & Serialize::Name("interval") & self.interval
                & Serialize::Name("beats") & self.beats;
    }

    // The shortest spacing of the marks shown, milliseconds.
    long long interval = 2000;
    // Microseconds of the clip's source to the strength of the beat there.
    std::map<long long, double> beats;
};

} // namespace BeatDetection
