/*
 * Keeps a capture session's notices as strings in the order they came, along with the last stream
 * providers, so that a test can compare the whole sequence at once. The small observable beside it
 * stands in for a session where just a sender is needed.
 */
#pragma once

#include "Zanvel/CaptureUtil/ICaptureSession.h"

#include <functional>
#include <vector>

// Records what a capture session tells its observers, in order.
class SessionRecorder : public Zanvel::CaptureUtil::ICaptureSessionObserver
{
public:
    void streamsReady(Zanvel::CaptureUtil::ICaptureSessionObservable const*,
                      Zanvel::CaptureUtil::AudioProviderPtr const& audioProvider,
                      Zanvel::CaptureUtil::VideoProviderPtr const& videoProvider) override
    {
        events.push_back("streamsReady");
        audio = audioProvider;
        video = videoProvider;
        // Called last, so the callback already finds the event and both providers recorded. It is
        // optional and runs on the thread that gave the notice.
        if (onStreamsReady)
            onStreamsReady();
    }

    void errorOccurred(Zanvel::CaptureUtil::ICaptureSessionObservable const*, ErrorType error) override
    {
        // The error is kept as its number, so a value of 2 is recorded as "error 2".
        events.push_back("error " + std::to_string(error));
    }

    void stopped(Zanvel::CaptureUtil::ICaptureSessionObservable const*) override { events.push_back("stopped"); }

    std::vector<std::string> events;
    Zanvel::CaptureUtil::AudioProviderPtr audio;
    Zanvel::CaptureUtil::VideoProviderPtr video;
    std::function<void()> onStreamsReady;
};

// An observable that only passes its notices on, for the reader.
class TestObservable : public Zanvel::CaptureUtil::ICaptureSessionObservable
{
public:
    std::string GetImplName() const override { return "test"; }
};
