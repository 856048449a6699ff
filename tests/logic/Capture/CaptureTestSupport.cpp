/*
 * Gives the capture tests a page that edits records and logs what comes back, a WAV reader with a
 * few sound measurements, and a fixture around them. The suite shares one sound server, while each
 * test gets its own settings, recording folder, controller and page. A recording is driven through
 * states 3, 1 and 0; its file can then be read into samples and judged by comparing the power at
 * several frequencies.
 */
#include "CaptureTestSupport.h"

#include "PulseServer.h"
#include "Settings/Settings.h"
#include "TestWaits.h"
#include "Zanvel/App/Application.h"
#include "Zanvel/App/CustomizationManager.h"

#include <QFile>

#include <boost/make_shared.hpp>

#include <algorithm>
#include <cmath>
#include <cstring>

// The quotation marks belong to the value, because recordingStreams() keeps those that pactl
// prints around a name.
QString const kRecordingStream = QStringLiteral("\"Voice-over recording\"");
QString const kMeterStream = QStringLiteral("\"Input peak\"");

Page::Page() : Message::Details::Agent("Page") {}

void Page::add(Capture::Audio& record)
{
    doAdd(&record, false);
}

void Page::setState(Capture::Audio const& record, int state)
{
    change(record, [state](Capture::Audio& values) { values.state = state; });
}

void Page::remove(Capture::Audio const& record)
{
    doRemove(&record);
}

void Page::audioChanged(Capture::Audio const* record, Capture::Audio const* old, Capture::Audio const* now)
{
    // This override replaces the base class's handling, so that has to be called explicitly.
    AudioView::audioChanged(record, old, now);
    // Values are copied because the record goes on changing; a null error is logged as "(none)",
    // which keeps it apart from an empty text.
    heard.push_back({now->state, now->duration, now->volume, now->peakValue,
                     now->errorString ? QString(*now->errorString) : QStringLiteral("(none)")});
}

void Page::captureStarted()
{
    calls.push_back("started");
}

void Page::captureStopped()
{
    calls.push_back("stopped");
}

void Page::captureErrored()
{
    calls.push_back("errored");
}

// A file that does not open gives a sound with no channels and no samples, which holdsTheTone()
// rejects.
WavSound readWav(QString const& path)
{
    QFile file(path);
    WavSound sound;
    if (!file.open(QIODevice::ReadOnly))
        return sound;
    QByteArray const bytes = file.readAll();
    // The chunks start after the 12 bytes of the RIFF tag, the file size and the WAVE tag.
    int position = 12;
    while (position + 8 <= bytes.size())
    {
        QByteArray const id = bytes.mid(position, 4);
        std::uint32_t size = 0;
        std::memcpy(&size, bytes.constData() + position + 4, 4);
        int const body = position + 8;
        if (id == "fmt " && size >= 16)
        {
            std::uint16_t channels = 0;
            std::uint32_t rate = 0;
            std::memcpy(&channels, bytes.constData() + body + 2, 2);
            std::memcpy(&rate, bytes.constData() + body + 4, 4);
            sound.channels = channels;
            sound.rate = static_cast<int>(rate);
        }
        if (id == "data")
        {
            // The size in the header may exceed what the file holds, so the copy is capped at the
            // bytes present. An odd byte at the end is dropped: 7 bytes give 3 samples.
            std::uint32_t const available = std::min<std::uint32_t>(size, static_cast<std::uint32_t>(bytes.size() - body));
            sound.samples.resize(available / 2);
            std::memcpy(sound.samples.data(), bytes.constData() + body, sound.samples.size() * 2);
        }
        // Chunks are padded to an even length: a size of 5 moves on by 6.
        position = body + static_cast<int>(size + (size & 1));
    }
    return sound;
}

// Runs one pass of a two-value recurrence instead of a whole transform. The channel count must be
// above zero, or the index would not advance. The result is not divided by the length, so compare
// powers only within the same sound.
double powerAt(WavSound const& sound, double frequency)
{
    double const coefficient = 2 * std::cos(2 * M_PI * frequency / sound.rate);
    double previous = 0;
    double beforePrevious = 0;
    for (std::size_t index = 0; index < sound.samples.size(); index += static_cast<std::size_t>(sound.channels))
    {
        double const current = sound.samples[index] / 32768.0 + coefficient * previous - beforePrevious;
        beforePrevious = previous;
        previous = current;
    }
    return previous * previous + beforePrevious * beforePrevious - coefficient * previous * beforePrevious;
}

double peakOf(WavSound const& sound)
{
    // An int holds the magnitude of -32768, which 16 bits can not; that sample gives exactly 1.0,
    // and no samples give 0.
    int peak = 0;
    for (std::int16_t const sample : sound.samples)
        peak = std::max(peak, std::abs(static_cast<int>(sample)));
    return peak / 32768.0;
}

bool holdsTheTone(WavSound const& sound)
{
    if (sound.channels == 0 || sound.samples.empty())
        return false;
    double const tone = powerAt(sound, 440);
    for (double other : {220.0, 330.0, 660.0, 880.0, 1000.0})
    {
        // The tone has to be over 100 times as strong, which is 20 dB. Silence fails as well,
        // since 0 is not above 100 times 0.
        if (tone <= 100 * powerAt(sound, other))
            return false;
    }
    return true;
}

QString recordsUntilKilledFolder()
{
    return qEnvironmentVariable("PELORIN_RECORD_UNTIL_KILLED");
}

bool CaptureController::serverStarted = false;
QString CaptureController::serverError;

// Runs once before the suite's first test. The outcome is kept in statics so that SetUp() can fail
// each test with the reason.
void CaptureController::SetUpTestSuite()
{
    // A child program records through the server of the program that started it.
    serverStarted = !recordsUntilKilledFolder().isEmpty() || PulseServer::start(serverError);
}

void CaptureController::TearDownTestSuite()
{
    // Does nothing in a child program, which never started a server of its own.
    PulseServer::stop();
}

void CaptureController::SetUp()
{
    ASSERT_TRUE(serverStarted) << serverError.toStdString();
    ASSERT_TRUE(folder.isValid());
    Zanvel::App::Application::Instance()->SetSettingsManager(store.manager);
    Zanvel::App::Application::Instance()->SetCustomizationManager(
        boost::make_shared<Zanvel::App::CustomizationManager>("FramewellCustom.ini"));
    Settings::setAudioRecordPath(voiceFolder());
    controller.watchDevices();
}

void CaptureController::TearDown()
{
    // The application object outlives the fixture, so it must let go of the managers before the
    // store is destroyed.
    Zanvel::App::Application::Instance()->SetCustomizationManager(nullptr);
    Zanvel::App::Application::Instance()->SetSettingsManager(nullptr);
}

// The record must already be on the page. A failed assertion leaves only this function, not the
// test that called it.
void CaptureController::recordFor(Capture::Audio& record, long long milliseconds)
{
    page.setState(record, 3);
    page.setState(record, 1);
    ASSERT_EQ(record.state, 1) << (record.errorString ? record.errorString->toStdString() : "");
    // Leaving state 1 also ends the wait, so a recording that breaks off does not use up the whole
    // timeout.
    ASSERT_TRUE(waitUntil([&] { return record.duration >= milliseconds || record.state != 1; }));
    page.setState(record, 0);
}

bool CaptureController::recordingStreamsGone()
{
    return waitUntil([] { return !PulseServer::recordingStreams().contains(kRecordingStream); });
}
