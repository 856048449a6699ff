#pragma once

#include "Zanvel/Proc/ICodecFactory.h"
#include "Zanvel/Proc/IEffectFactory.h"
#include "Zanvel/Proc/IFilterFactory.h"
#include "Zanvel/Proc/IMuxerFactory.h"
#include "Zanvel/Proc/IPolicyEx.h"
#include "Zanvel/ioPath.h"

#include <boost/intrusive_ptr.hpp>

#include <functional>
#include <mutex>
#include <string>

namespace Zanvel {
namespace Core {

// The plug-ins the core loads at its start. This platform has none to offer: the camcorder
// plug-in serves another system, so a manager brings no plug-in in.
class PluginManager
{
};

// The media core of the process. It gives the factories of filters, effects and codecs, and
// keeps the policies that decide which decoders, encoders, muxers and parsers may be used; a
// policy slot that was never set holds null, which allows everything.
class CoreManager
{
public:
    using PolicyPtr = boost::intrusive_ptr<Proc::IPolicyEx>;

    // The localization domain of the core's own messages.
    static inline std::string const MESSAGE_DOMAIN = "pelsatMessages";

    // Called once the start has ended, with an empty text or why it failed.
    using Completion = std::function<void(std::string const& error)>;

    static CoreManager* Instance();

    // Starts the core: the media libraries found at run time must be at least the versions the
    // program was built with, and `locales`, the folder of the core's message translations,
    // must be an absolute path that is a folder when anything is there (it may be missing:
    // the messages then stay in English). Returns an empty text on success, else why the
    // core cannot start; `done` (may be empty) hears the same. A second start answers as the
    // first did.
    std::string Initialize(Completion done, ioPath const& locales, PluginManager const& plugins);
    // The outcome of the start; the start ends before Initialize returns, so this never waits.
    // Without a start: "The media core was not started".
    std::string WaitUntilInitialized() const;
    bool IsInitialized() const;
    // Ends the started core: empty on success, else why nothing was ended.
    std::string Uninitialize();
    // The locales folder given to the start; empty before it.
    ioPath GetLocalesFolder() const;

    // The factories live as long as the process; they are safe to use from any thread.
    boost::intrusive_ptr<Proc::IFilterFactory> GetFilterFactory() const;
    boost::intrusive_ptr<Proc::IEffectFactory> GetEffectFactory() const;
    boost::intrusive_ptr<Proc::ICodecFactory> GetCodecFactory() const;
    boost::intrusive_ptr<Proc::IMuxerFactory> GetMuxerFactory() const;

    void SetDecoderPolicy(PolicyPtr const& policy);
    void SetEncoderPolicy(PolicyPtr const& policy);
    void SetMuxerPolicy(PolicyPtr const& policy);
    void SetParserPolicy(PolicyPtr const& policy);

    PolicyPtr GetDecoderPolicy() const;
    PolicyPtr GetEncoderPolicy() const;
    PolicyPtr GetMuxerPolicy() const;
    PolicyPtr GetParserPolicy() const;

private:
    CoreManager();

    void set(PolicyPtr& slot, PolicyPtr const& policy);
    PolicyPtr get(PolicyPtr const& slot) const;

    // Policies are installed on the GUI thread and read by the workers that open media; the
    // start's state is set on the GUI thread and may be read from any.
    mutable std::mutex mutex_;
    enum class StartState
    {
        NotStarted,
        Started,
        Failed,
    };
    StartState startState_ = StartState::NotStarted;
    std::string startError_;
    ioPath locales_;
    PolicyPtr decoderPolicy_;
    PolicyPtr encoderPolicy_;
    PolicyPtr muxerPolicy_;
    PolicyPtr parserPolicy_;

    boost::intrusive_ptr<Proc::IEffectFactory> const effectFactory_;
    boost::intrusive_ptr<Proc::IFilterFactory> const filterFactory_;
    boost::intrusive_ptr<Proc::ICodecFactory> const codecFactory_;
    boost::intrusive_ptr<Proc::IMuxerFactory> const muxerFactory_;
};

} // namespace Core
} // namespace Zanvel
