#pragma once

#include "serialize/Record.h"

#include <map>
#include <string>
#include <type_traits>

namespace Timeline {
class Object;
} // namespace Timeline

namespace Types {
class String;
} // namespace Types

namespace State {

// The progress of one project load. The load engine publishes it with what it found in the
// bundle; the window's load observer answers through change requests: a replacement for each
// missing media path, then finished (or aborted). The strings it points to belong to the load
// engine. Archives carry the frame alone; the log shows every field but
// stabilizedFilesMissing.
template <class T>
class LoadState : public Serialize::ISerializable
{
public:
    using PathMap = std::map<Types::String const*, Types::String const*>;

    // Progress records are logged at the informational level.
    static constexpr int messageLevel = 10;

    // "LoadState".
    static char const* NameInArchive();

    LoadState() = default;
    LoadState(LoadState const&) = default;
    LoadState& operator=(LoadState const&) = default;
    ~LoadState() override = default;

    SERIALIZE_CREATABLE_RECORD(LoadState);

    template <class Archive, class Self>
    static void InteractionWithArchive([[maybe_unused]] Archive& archive, [[maybe_unused]] Self& self)
    {
        if constexpr (std::is_base_of_v<Serialize::ILogger, Archive>)
        {
            archive & Serialize::Name("target") & self.target
                    & Serialize::Name("path") & self.path
                    & Serialize::Name("isStarted") & self.isStarted
                    & Serialize::Name("isFinished") & self.isFinished
                    & Serialize::Name("isAborted") & self.isAborted
                    & Serialize::Name("isFailed") & self.isFailed
                    & Serialize::Name("isObsolete") & self.isObsolete
                    & Serialize::Name("invalidPath2updatedPath") & self.invalidPath2updatedPath;
        }
    }

    // The timeline that receives the content.
    T const* target = nullptr;
    // The bundle being read.
    Types::String const* path = nullptr;
    bool isStarted = false;
    // Set by the observer: it is done with the load, which may now be applied.
    bool isFinished = false;
    // Set by the observer: the user abandoned the load; what was read is discarded.
    bool isAborted = false;
    // The bundle can not be read.
    bool isFailed = false;
    // With isFailed: the bundle is of the legacy single-stream format.
    bool isObsolete = false;
    // A clip made from a stabilized copy that is gone now plays its unstabilized source.
    bool stabilizedFilesMissing = false;
    // Each missing media path to its replacement, null until one is chosen; a replacement
    // equal to the key keeps the path.
    PathMap invalidPath2updatedPath;
};

template <>
char const* LoadState<Timeline::Object>::NameInArchive();

} // namespace State
