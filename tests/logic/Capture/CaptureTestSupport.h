#pragma once

#include "Capture/AudioView.h"
#include "Capture/Controller.h"
#include "TestStore.h"
#include "Types/String.h"

#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

// How the server lists the recording streams of a voice-over and of a level meter.
extern QString const kRecordingStream;
extern QString const kMeterStream;

// The voice-over page's side: it adds, changes and removes its record by request, and writes
// down what it hears back.
class Page : public Capture::AudioView
{
public:
    struct Heard
    {
        int state;
        long long duration;
        int volume;
        double peak;
        QString error;
    };

    Page();

    void add(Capture::Audio& record);

    template <class Edit>
    void change(Capture::Audio const& record, Edit edit)
    {
        SetterChain chain(*this, &record);
        edit(*chain);
    }

    void setState(Capture::Audio const& record, int state);
    void remove(Capture::Audio const& record);

    Heard const& last() const { return heard.back(); }

    std::vector<Heard> heard;
    std::vector<std::string> calls;

protected:
    void audioChanged(Capture::Audio const* record, Capture::Audio const* old, Capture::Audio const* now) override;
    void captureStarted() override;
    void captureStopped() override;
    void captureErrored() override;
};

// The sound of a 16-bit WAV file, channel by channel interleaved.
struct WavSound
{
    std::vector<std::int16_t> samples;
    int channels = 0;
    int rate = 0;
};

WavSound readWav(QString const& path);
// The power of one frequency in the first channel (Goertzel).
double powerAt(WavSound const& sound, double frequency);
double peakOf(WavSound const& sound);
// Whether the tone of the server's input stands out of the sound.
bool holdsTheTone(WavSound const& sound);

// The folder that a child test program records into until it is killed; empty in the parent.
QString recordsUntilKilledFolder();

// A private sound server with a 440 Hz input "tone" for the suite, the settings, a voice-over
// folder of the test's own, the capture controller and a page.
class CaptureController : public testing::Test
{
protected:
    static void SetUpTestSuite();
    static void TearDownTestSuite();

    void SetUp() override;
    void TearDown() override;

    QString voiceFolder() const { return folder.path() + QStringLiteral("/voice/over"); }

    // Records with the page's record for at least `milliseconds` of its duration.
    void recordFor(Capture::Audio& record, long long milliseconds);
    bool recordingStreamsGone();

    static bool serverStarted;
    static QString serverError;
    TestStore store;
    QTemporaryDir folder;
    Capture::Controller controller;
    Page page;
};
