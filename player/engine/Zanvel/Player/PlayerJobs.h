/*
 * Packages requests to the player core so that they can be queued and run later by a worker. A job
 * is built with the core and its arguments, carries a kind string, and does its work in DoJob.
 * PlayerJob holds the shared part, and the derived classes add the arguments and the kind. A job
 * ends through ThreadJobBase::Release, which deletes it and so drops its references.
 */
#pragma once

#include "Zanvel/Player/ThreadJobBase.h"
#include "Zanvel/Proc/IDataVideo.h"
#include "Zanvel/Proc/IStreamAudio.h"
#include "Zanvel/Proc/IStreamVideo.h"

#include <boost/intrusive_ptr.hpp>

namespace Zanvel {
namespace Player {

class PlayerCoreImpl;

// The core's requests as jobs. Each holds the core that posted it, so a queued job keeps it
// alive, and runs one synchronous operation of it. Every kind but the internal stop is
// replaced by a newcomer of its kind.
class PlayerJob : public ThreadJobBase
{
public:
    // `core` must not be null, since core() dereferences it unchecked when the job runs.
    PlayerJob(std::string const& guid, boost::intrusive_ptr<PlayerCoreImpl> core);
    ~PlayerJob() override;
    bool CanBeReplaced(IThreadJob*) override { return true; }

protected:
    PlayerCoreImpl& core() const { return *m_core; }

private:
    boost::intrusive_ptr<PlayerCoreImpl> m_core;
};

// The end of play: stops, waits for the play thread and reports the end of the streams.
class StopInternalJob : public PlayerJob
{
public:
    // Initialised at run time in PlayerJobs.cpp and copied into the job, so no job may be made
    // during the static initialisation of another source file.
    static std::string const kGuid;
    explicit StopInternalJob(boost::intrusive_ptr<PlayerCoreImpl> core) : PlayerJob(kGuid, std::move(core)) {}
    // Overrides the base answer so that a queued stop is not dropped in favour of a later one.
    bool CanBeReplaced(IThreadJob*) override { return false; }
    void DoJob() override;
};

// Moves the play position. It can be replaced, so of several queued seeks an earlier one may never
// run.
class SetPositionJob : public PlayerJob
{
public:
    static std::string const kGuid;
    SetPositionJob(boost::intrusive_ptr<PlayerCoreImpl> core, long long position)
        : PlayerJob(kGuid, std::move(core)), m_position(position)
    {
    }
    void DoJob() override;

private:
    long long const m_position;
};

// One transport operation.
class PlayControlJob : public PlayerJob
{
public:
    // The values index the table in PlayControlJob::DoJob; a new action needs an entry there at
    // the same place.
    enum Actions
    {
        ActionStart = 0,
        ActionStop = 1,
        ActionPrevFrame = 2,
        ActionNextFrame = 3,
        ActionFirstFrame = 4,
        ActionLastFrame = 5,
        ActionReread = 6,
    };
    // All actions share this kind, so a queued start can be replaced by a later stop or frame
    // step.
    static std::string const kGuid;
    PlayControlJob(boost::intrusive_ptr<PlayerCoreImpl> core, Actions action)
        : PlayerJob(kGuid, std::move(core)), m_action(action)
    {
    }
    void DoJob() override;

private:
    Actions const m_action;
};

class SetStreamAudioJob : public PlayerJob
{
public:
    static std::string const kGuid;
    SetStreamAudioJob(boost::intrusive_ptr<PlayerCoreImpl> core, boost::intrusive_ptr<Proc::IStreamAudio> stream)
        : PlayerJob(kGuid, std::move(core)), m_stream(std::move(stream))
    {
    }
    void DoJob() override;

private:
    boost::intrusive_ptr<Proc::IStreamAudio> m_stream;
};

class SetStreamVideoJob : public PlayerJob
{
public:
    static std::string const kGuid;
    SetStreamVideoJob(boost::intrusive_ptr<PlayerCoreImpl> core, boost::intrusive_ptr<Proc::IStreamVideo> stream)
        : PlayerJob(kGuid, std::move(core)), m_stream(std::move(stream))
    {
    }
    void DoJob() override;

private:
    boost::intrusive_ptr<Proc::IStreamVideo> m_stream;
};

class SetStreamsJob : public PlayerJob
{
public:
    static std::string const kGuid;
    SetStreamsJob(boost::intrusive_ptr<PlayerCoreImpl> core, boost::intrusive_ptr<Proc::IStreamVideo> video,
                  boost::intrusive_ptr<Proc::IStreamAudio> audio)
        : PlayerJob(kGuid, std::move(core)), m_video(std::move(video)), m_audio(std::move(audio))
    {
    }
    void DoJob() override;

private:
    boost::intrusive_ptr<Proc::IStreamVideo> m_video;
    boost::intrusive_ptr<Proc::IStreamAudio> m_audio;
};

class SetImageJob : public PlayerJob
{
public:
    static std::string const kGuid;
    SetImageJob(boost::intrusive_ptr<PlayerCoreImpl> core, boost::intrusive_ptr<Proc::IDataVideo> image)
        : PlayerJob(kGuid, std::move(core)), m_image(std::move(image))
    {
    }
    void DoJob() override;

private:
    boost::intrusive_ptr<Proc::IDataVideo> m_image;
};

} // namespace Player
} // namespace Zanvel
