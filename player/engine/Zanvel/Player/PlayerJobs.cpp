/*
 * Carries out queued player requests by calling the matching synchronous operation of the core
 * that the job holds. The arguments are those stored when the job was made. The kind strings
 * defined here reach ThreadJobBase through the constructors.
 */
#include "Zanvel/Player/PlayerJobs.h"

#include "Zanvel/Player/PlayerCoreImpl.h"

namespace Zanvel {
namespace Player {

std::string const StopInternalJob::kGuid = "14B457A7-29FC-448F-B1E4-8F62B7DB5DA7";
std::string const SetPositionJob::kGuid = "78EEF1EC-A628-4AEE-B20E-5ADC46ACC089";
std::string const PlayControlJob::kGuid = "AB3D0A87-3BC6-48B8-9072-3388C403DE87";
std::string const SetStreamAudioJob::kGuid = "CC9698F6-81EF-4314-97E7-F4A24A889AB4";
std::string const SetStreamVideoJob::kGuid = "7E0BD184-5FF1-4603-A055-9455814D7D73";
std::string const SetStreamsJob::kGuid = "FA9A8029-C814-4A90-AF9F-DC8B785436D8";
std::string const SetImageJob::kGuid = "780783BC-6124-49E7-8738-5797EB47AD62";

PlayerJob::PlayerJob(std::string const& guid, boost::intrusive_ptr<PlayerCoreImpl> core)
    : ThreadJobBase(guid), m_core(std::move(core))
{
}

// Defined here, where PlayerCoreImpl is a complete type, as destroying m_core releases the core.
PlayerJob::~PlayerJob() = default;

void StopInternalJob::DoJob()
{
    core().StopInternal(true, true);
}

void SetPositionJob::DoJob()
{
    core().SetPositionSync(m_position);
    // Comes after the position change, so it is skipped if SetPositionSync throws.
    core().FinishQueuedPositionChange();
}

void PlayControlJob::DoJob()
{
    using Operation = void (PlayerCoreImpl::*)();
    // Indexed by the action's value, so the order must follow PlayControlJob::Actions:
    // ActionLastFrame is 5 and picks the sixth entry, GoToLastFrameSync.
    static Operation const operations[] = {
        &PlayerCoreImpl::StartSync,         &PlayerCoreImpl::StopSync,          &PlayerCoreImpl::GoToPrevFrameSync,
        &PlayerCoreImpl::GoToNextFrameSync, &PlayerCoreImpl::GoToFirstFrameSync, &PlayerCoreImpl::GoToLastFrameSync,
        &PlayerCoreImpl::RereadLastImageAndDisplaySync,
    };
    (core().*operations[m_action])();
}

void SetStreamAudioJob::DoJob()
{
    core().SetStreamSync(m_stream);
}

void SetStreamVideoJob::DoJob()
{
    core().SetStreamSync(m_stream);
}

void SetStreamsJob::DoJob()
{
    core().SetStreamsSync(m_video, m_audio);
}

void SetImageJob::DoJob()
{
    core().SetImageSync(m_image);
}

} // namespace Player
} // namespace Zanvel
