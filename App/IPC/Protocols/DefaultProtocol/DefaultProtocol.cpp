/*
 * Turns method calls into text commands for a context, and incoming messages back into handler
 * events. Sending is one step: a method formats its value and passes the bytes to Say. Receiving
 * starts at the listener, which hands the data to ParsingMessage; that looks for a known command
 * marker, extracts the value with a regular expression and dispatches it to the registered
 * handlers, or reports the raw data through OnErrorMessage. Both directions use the same name
 * constants, so a change to one alters what is sent as well as what is understood.
 */
#include "DefaultProtocol.h"

#include "Zanvel/Core/EventHandlerList.h"

#include <boost/regex.hpp>

#include <glog/logging.h>

#include <algorithm>
#include <functional>
#include <iterator>
#include <string>

namespace Zanvel {
namespace App {

QString const BEGIN_COMMAND = QStringLiteral("<");
QString const SEPARATOR_COMMAND_VALUE = QStringLiteral(":");
QString const END_COMMAND = QStringLiteral(">");
QString const ADD_FILES = QStringLiteral("ADD_FILES");
QString const LOCALES_CHANGED = QStringLiteral("LOCALES_CHANGED");
QString const START_FROM = QStringLiteral("START_FROM");

namespace {

// START_FROM with the value x becomes "<START_FROM:x>" in UTF-8. The value goes in as it is,
// without escaping.
QByteArray commandText(QString const& name, QString const& value)
{
    return (BEGIN_COMMAND + name + SEPARATOR_COMMAND_VALUE + value + END_COMMAND).toUtf8();
}

// Cuts at the first zero byte, so a terminator sent along with the text does not spoil the match
// of the whole message.
QByteArray upToZero(QByteArray const& data)
{
    int const end = data.indexOf('\0');
    return end < 0 ? data : data.left(end);
}

} // namespace

class DefaultProtocol::Impl
{
public:
    // Hears the context's messages for as long as the protocol lives.
    class IPCListener : public Bazaar::Listener
    {
    public:
        explicit IPCListener(Impl* impl)
            : impl_(impl)
        {
        }

        // The sender goes no further than the verbose log; handlers are not told who sent a
        // command.
        void OnMessage(QString const& sender, QByteArray const& data) override
        {
            VLOG(30) << "Incoming message From: " << sender.toStdString();
            impl_->ParsingMessage(data);
        }

    private:
        Impl* impl_;
    };

    // The listener is made before the other members are set, which works because its constructor
    // only stores the pointer.
    Impl(DefaultProtocol& protocol, boost::shared_ptr<Bazaar::Context> const& context)
        : listener(new IPCListener(this))
        , protocol(protocol)
        , context(context)
    {
    }

    void ParsingMessage(QByteArray const& data);
    // The value of the one command the data holds; false when the data is not that command.
    static bool GetValueFromCommand(QString const& name, QByteArray const& data, QString& value);

    boost::shared_ptr<IPCListener> listener;
    DefaultProtocol& protocol;
    boost::shared_ptr<Bazaar::Context> context;
    Core::EventHandlerList<DefaultProtocolEvents, Core::SyncExecutePolicy> handlers;
};

bool DefaultProtocol::Impl::GetValueFromCommand(QString const& name, QByteArray const& data, QString& value)
{
    // The name enters the pattern unescaped, so a command name must not hold characters that are
    // special in a regular expression.
    std::string const pattern = (BEGIN_COMMAND + name + SEPARATOR_COMMAND_VALUE + QStringLiteral("(.*)") + END_COMMAND)
                                    .toUtf8()
                                    .toStdString();
    std::string const subject = upToZero(data).toStdString();
    try
    {
        boost::smatch match;
        // The whole text must match, so anything before "<" or after the last ">" fails. The group
        // is greedy: "<START_FROM:a>b>" gives the value "a>b".
        if (boost::regex_match(subject, match, boost::regex(pattern, boost::regex::perl)))
        {
            value = QString::fromStdString(match[1].str());
            return true;
        }
    }
    catch (std::exception const& error)
    {
        // Boost throws when a match grows too complex; such a message then counts as malformed,
        // and the exception does not reach the bus.
        LOG(WARNING) << "The command could not be matched: " << error.what();
    }
    VLOG(30) << "Not correct command (" << subject.size() << " bytes)";
    return false;
}

// The log names the command and sizes only: values hold the user's paths.
void DefaultProtocol::Impl::ParsingMessage(QByteArray const& data)
{
    using Deliver = std::function<void(QString const&)>;
    struct Command
    {
        // A reference is enough here, as the names are constants that outlive the table.
        QString const& name;
        Deliver deliver;
    };
    Command const commands[] = {
        {LOCALES_CHANGED,
         [this](QString const& value) { handlers.Dispatch(&DefaultProtocolEvents::OnChangedLocale, value); }},
        {ADD_FILES,
         [this](QString const& value) {
             // An empty value still splits into one entry, an empty string.
             QStringList const files = value.split(QLatin1Char(';'));
             LOG(INFO) << "The bus command " << ADD_FILES.toStdString() << " names " << files.size() << " files";
             handlers.Dispatch(&DefaultProtocolEvents::OnAddFiles, files);
         }},
        {START_FROM,
         [this](QString const& value) { handlers.Dispatch(&DefaultProtocolEvents::OnStartFrom, value); }},
    };
    // This pass serves only the log line below; the loop does its own search.
    bool const anyCommand = std::any_of(std::begin(commands), std::end(commands), [&](Command const& command) {
        return data.contains((BEGIN_COMMAND + command.name).toUtf8());
    });
    if (!anyCommand)
        LOG(INFO) << "A bus message of " << data.size() << " bytes holds no command";
    for (Command const& command : commands)
    {
        // The marker is searched without its separator, so "<ADD_FILES>" is found here, fails the
        // match and is reported as an error instead of being passed over.
        if (!data.contains((BEGIN_COMMAND + command.name).toUtf8()))
            continue;
        LOG(INFO) << "The bus command " << command.name.toStdString() << " (" << data.size() << " bytes)";
        QString value;
        if (!GetValueFromCommand(command.name, data, value))
        {
            handlers.Dispatch(&DefaultProtocolEvents::OnErrorMessage, data);
            // Stopping here keeps one malformed message from being reported once for each marker
            // it holds.
            return;
        }
        command.deliver(value);
    }
}

DefaultProtocol::DefaultProtocol(boost::shared_ptr<Bazaar::Context> const& context)
    : impl_(new Impl(*this, context))
{
    // Listening starts last, because a message goes straight into Impl and needs its handler list
    // built.
    context->Listen(impl_->listener);
}

// Defined here because UniquePtr deletes the Impl, whose full type the header does not have.
DefaultProtocol::~DefaultProtocol() = default;

void DefaultProtocol::RegisterEventHandler(DefaultProtocolEvents* handler)
{
    impl_->handlers.RegisterEventHandler(handler);
}

void DefaultProtocol::UnregisterEventHandler(DefaultProtocolEvents* handler)
{
    impl_->handlers.UnregisterEventHandler(handler);
}

long long DefaultProtocol::AddFiles(QString const& recipient, QStringList const& files)
{
    QStringList paths = files;
    // Empty entries would come out of the receiver's split as empty paths: "a", "" and "b" are
    // sent as "a;b", not "a;;b".
    paths.removeAll(QString());
    return impl_->context->Say(recipient, commandText(ADD_FILES, paths.join(QLatin1Char(';'))));
}

long long DefaultProtocol::ChangeLocale(QString const& recipient, QString const& locale)
{
    return impl_->context->Say(recipient, commandText(LOCALES_CHANGED, locale));
}

long long DefaultProtocol::StartFrom(QString const& recipient, QString const& from)
{
    return impl_->context->Say(recipient, commandText(START_FROM, from));
}

} // namespace App
} // namespace Zanvel
