/*
 * Holds the steps that the picture and sound chains have in common: checking the range length,
 * cutting a part out of a stream, changing its speed to fit the range, and fetching an effect's
 * engine settings. Source positions come in milliseconds, while range lengths and stream durations
 * are in microseconds, so the units are converted here.
 */
#include "Media/SourceControllerSteps.h"

#include "Zanvel/Core/CoreManager.h"
#include "Zanvel/Proc/ImplNames.h"
#include "Zanvel/Proc/SettingsFilterSpeedUp.h"

#include <stdexcept>
#include <string>

namespace Media {
namespace SourceSteps {
namespace {

// The two overloads let the cutAndChangeSpeed template create a filter without knowing whether it
// handles pictures or sound.
boost::intrusive_ptr<Zanvel::Proc::IStreamVideo> createFilter(boost::intrusive_ptr<Zanvel::Proc::IStreamVideo> const& stream,
                                                              Zanvel::Proc::Settings const& settings)
{
    return Zanvel::Core::CoreManager::Instance()->GetFilterFactory()->CreateVideoFilter(
        stream, settings, Zanvel::Proc::ImplNames::DEFAULT);
}

boost::intrusive_ptr<Zanvel::Proc::IStreamAudio> createFilter(boost::intrusive_ptr<Zanvel::Proc::IStreamAudio> const& stream,
                                                              Zanvel::Proc::Settings const& settings)
{
    return Zanvel::Core::CoreManager::Instance()->GetFilterFactory()->CreateAudioFilter(
        stream, settings, Zanvel::Proc::ImplNames::DEFAULT);
}

} // namespace

void checkRangeLength(long long length)
{
    if (length <= 0)
        throw std::invalid_argument("A clip stream needs a range length above 0, not " + std::to_string(length) + " us");
}

bool isPartOfStream(long long from, long long to, long long duration)
{
    // The division drops a partial millisecond: for a stream of 5000400 us the limit is 5000, so a
    // part from 0 to 5000 counts as the whole stream and is not cut.
    return from > 0 || to < duration / 1000;
}

template <class IStreamT>
boost::intrusive_ptr<IStreamT> cutAndChangeSpeed(long long from, long long to, boost::intrusive_ptr<IStreamT> stream,
                                                 long long length)
{
    // The check has to precede the speed calculation, which divides by the length.
    checkRangeLength(length);
    if (isPartOfStream(from, to, stream->GetDuration()))
    {
        boost::intrusive_ptr<Zanvel::Proc::ITimeWindow> const window =
            Zanvel::Core::CoreManager::Instance()->GetFilterFactory()->CreateTimeWindow(Zanvel::Proc::ImplNames::DEFAULT);
        window->SetOutputWindow(0, kOutputWindowEnd);
        // The input window selects the part on the source's time line; the output window above
        // places it at 0.
        window->SetInputWindow(from * 1000, to * 1000);
        stream = window->Apply(stream);
    }
    // Comparing whole milliseconds avoids a speed filter for a mere rounding remainder: a length
    // of 4000500 us still matches a part of 4000 ms.
    if (length / 1000 != to - from)
    {
        Zanvel::Proc::SettingsFilterSpeedUp speedUp;
        // The duration is read after the cut. A part from 1000 to 5000 cut from a long enough
        // stream lasts 4000000 us; for a range of 2000000 us the speed is 2.0.
        speedUp.SetSpeedUp(static_cast<double>(stream->GetDuration()) / static_cast<double>(length));
        stream = createFilter(stream, speedUp);
    }
    return stream;
}

template boost::intrusive_ptr<Zanvel::Proc::IStreamVideo> cutAndChangeSpeed(
    long long, long long, boost::intrusive_ptr<Zanvel::Proc::IStreamVideo>, long long);
template boost::intrusive_ptr<Zanvel::Proc::IStreamAudio> cutAndChangeSpeed(
    long long, long long, boost::intrusive_ptr<Zanvel::Proc::IStreamAudio>, long long);

std::unique_ptr<Effect::SettingsRequester> requestEffectSettings(Effect::Object const* effect)
{
    if (effect == nullptr)
        throw std::invalid_argument("A clip's effect list holds a null effect");
    auto requester = std::make_unique<Effect::SettingsRequester>(effect);
    // The message carries the type id, so that the log of a failed clip shows which effect had no
    // settings.
    if (requester->settings == nullptr)
        throw std::runtime_error("No engine settings for the clip's effect of type id " + std::to_string(effect->id)
                                 + ": nobody answered the settings request");
    return requester;
}

} // namespace SourceSteps
} // namespace Media
