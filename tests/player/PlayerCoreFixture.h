/*
 * Wires a player core to fakes, so that a test drives the sound clock and the start itself, then
 * checks what was drawn and reported. SetUp attaches the video renderer and the observer; a test
 * that wants sound attaches the audio renderer before it starts. Playing goes on in other threads,
 * so shows and statusBecomes poll instead of checking once.
 */
#pragma once

#include "PlayerFakes.h"

#include "Zanvel/Player/PlayerCoreImpl.h"

#include <gtest/gtest.h>

namespace PlayerTest {

using VideoStreamPtr = boost::intrusive_ptr<Zanvel::Proc::IStreamVideo>;
using AudioStreamPtr = boost::intrusive_ptr<Zanvel::Proc::IStreamAudio>;

// A core with a recording video renderer, a scripted audio renderer and a recording observer.
class CoreFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        core->SetRenderer(boost::intrusive_ptr<Zanvel::Player::IVideoRenderer>(video));
        core->GetEventSender()->RegisterEventHandler(&observer);
    }
    void TearDown() override
    {
        // The observer is registered by address and, declared last, is destroyed before the core
        // reference, so both calls belong here.
        core->Deinitialize();
        core->GetEventSender()->UnregisterEventHandler(&observer);
    }

    void useAudioRenderer() { core->SetRenderer(boost::intrusive_ptr<Zanvel::Player::IAudioRenderer>(audio)); }
    boost::intrusive_ptr<FrameCounterStream> frames(int count, long long duration = 40000, long long fpsNum = 25,
                                                    long long fpsDen = 1)
    {
        return new FrameCounterStream(count, duration, fpsNum, fpsDen);
    }
    // Blocks of 0.1 s.
    boost::intrusive_ptr<ToneStream> tone(int blocks) { return new ToneStream(blocks, 4800); }
    bool statusBecomes(int status)
    {
        return eventually([&] { return core->GetStatus() == status; });
    }
    // Frame numbers are stored in one byte: frame 256 would read as 0.
    bool shows(int index)
    {
        return eventually([&] { return video->lastIndex() == index; });
    }

    boost::intrusive_ptr<Zanvel::Player::PlayerCoreImpl> core{new Zanvel::Player::PlayerCoreImpl()};
    boost::intrusive_ptr<RecordingVideoRenderer> video{new RecordingVideoRenderer()};
    boost::intrusive_ptr<ScriptedAudioRenderer> audio{new ScriptedAudioRenderer()};
    RecordingObserver observer;
};

} // namespace PlayerTest
