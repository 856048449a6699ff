#pragma once

#include "serialize/Record.h"

#include <string>
#include <type_traits>

namespace Timeline {
class Object;
} // namespace Timeline

namespace State {

// The progress of one export run: the export dialog owns it and fills in the preset it
// exports with, the progress dialog reports start, progress, elapsed time and the end. Strings
// are UTF-8. Archives carry the frame alone, the log shows the fields.
template <class T>
class ExportState : public Serialize::ISerializable
{
public:
    // Progress records are logged at the informational level.
    static constexpr int messageLevel = 10;

    // "ExportState".
    static char const* NameInArchive();

    ExportState() = default;
    ExportState(ExportState const&) = default;
    ExportState& operator=(ExportState const&) = default;
    ~ExportState() override = default;

    SERIALIZE_CREATABLE_RECORD(ExportState);

    template <class Archive, class Self>
    static void InteractionWithArchive([[maybe_unused]] Archive& archive, [[maybe_unused]] Self& self)
    {
        if constexpr (std::is_base_of_v<Serialize::ILogger, Archive>)
        {
            archive & Serialize::Name("target") & self.target
                    & Serialize::Name("isStarted") & self.isStarted
                    & Serialize::Name("isFinished") & self.isFinished
                    & Serialize::Name("isAborted") & self.isAborted
                    & Serialize::Name("isFailed") & self.isFailed
                    & Serialize::Name("presetId") & self.presetId
                    & Serialize::Name("formatId") & self.formatId
                    & Serialize::Name("videoCodecId") & self.videoCodecId
                    & Serialize::Name("audioCodecId") & self.audioCodecId
                    & Serialize::Name("errorMessage") & self.errorMessage
                    & Serialize::Name("progress") & self.progress
                    & Serialize::Name("width") & self.width
                    & Serialize::Name("height") & self.height
                    & Serialize::Name("estimatedSize") & self.estimatedSize
                    & Serialize::Name("elapsedTime") & self.elapsedTime;
        }
    }

    // Progress and elapsed time change all through a run; a change of them alone is logged
    // one level quieter.
    static bool isSignificantChange(ExportState const* a, ExportState const* b)
    {
        return a->target != b->target || a->isStarted != b->isStarted || a->isFinished != b->isFinished
            || a->isAborted != b->isAborted || a->isFailed != b->isFailed || a->presetId != b->presetId
            || a->formatId != b->formatId || a->videoCodecId != b->videoCodecId
            || a->audioCodecId != b->audioCodecId || a->errorMessage != b->errorMessage || a->width != b->width
            || a->height != b->height || a->estimatedSize != b->estimatedSize;
    }

    // The timeline being exported.
    T const* target = nullptr;
    bool isStarted = false;
    bool isFinished = false;
    bool isAborted = false;
    bool isFailed = false;
    std::string presetId;
    std::string formatId;
    // Empty when the preset has no video stream.
    std::string videoCodecId;
    // Empty when the preset has no audio stream.
    std::string audioCodecId;
    std::string errorMessage;
    // 0.0 to 1.0.
    double progress = 0.0;
    // Of the frames the preset makes for the project's video; 0 without video.
    int width = 0;
    int height = 0;
    // Bytes.
    long long estimatedSize = 0;
    // Whole seconds since the run's progress dialog appeared.
    long long elapsedTime = 0;
};

template <>
char const* ExportState<Timeline::Object>::NameInArchive();

} // namespace State
