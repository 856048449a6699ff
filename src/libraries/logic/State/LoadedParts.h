#pragma once

#include <map>
#include <set>

namespace Media {
class File;
} // namespace Media

namespace Serialize {
class ISerializable;
} // namespace Serialize

namespace Timeline {
class Clip;
class Object;
} // namespace Timeline

namespace State {

// Everything that the clips of a project read from a bundle bring along and that their owners
// delete one by one: each clip, the parts it owns, the media files it plays (several clips may
// play one file), the tracks of each file and the composition each file was written with, with
// its ranges, markers and the formats that are not the file's own tracks. An archive may refer
// to one object from anywhere a reference of its type may stand, so the same object can turn
// up in two of these places, or be the project itself; its owners would then delete it twice.
// Objects are told apart by their whole object, whichever base they are reached through.
class LoadedParts
{
public:
    LoadedParts(Timeline::Object const& project, std::set<Timeline::Clip const*> const& clips);

    // Whether some object turned up in two places, or as the project.
    bool shared() const { return m_shared; }

    // Deletes every object listed, each once; never the project.
    void destroy();

private:
    void add(Serialize::ISerializable const* object);
    void addClip(Timeline::Clip const& clip);
    void addFile(Media::File const& file);

    // Whole object to the pointer to delete it by; the project maps to null.
    std::map<void const*, Serialize::ISerializable const*> m_objects;
    bool m_shared = false;
};

} // namespace State
