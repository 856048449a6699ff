#pragma once

#include "Bazaar.h"
#include "UniquePtr.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <boost/shared_ptr.hpp>

namespace Zanvel {
namespace App {

extern QString const BEGIN_COMMAND;
extern QString const SEPARATOR_COMMAND_VALUE;
extern QString const END_COMMAND;
extern QString const ADD_FILES;
extern QString const LOCALES_CHANGED;
extern QString const START_FROM;

// What the text protocol reports of the commands it receives.
class DefaultProtocolEvents
{
public:
    virtual ~DefaultProtocolEvents() = default;
    virtual void OnAddFiles(QStringList const& files) = 0;
    virtual void OnChangedLocale(QString const& locale) {}
    virtual void OnStartFrom(QString const& from) = 0;
    // A message with a command marker that is not one well-formed command.
    virtual void OnErrorMessage(QByteArray const& data) = 0;
};

// The text commands "<NAME:value>" that the maker's applications send each other, one command
// per bus message.
class DefaultProtocol
{
public:
    explicit DefaultProtocol(boost::shared_ptr<Bazaar::Context> const& context);
    ~DefaultProtocol();

    DefaultProtocol(DefaultProtocol const&) = delete;
    DefaultProtocol& operator=(DefaultProtocol const&) = delete;

    void RegisterEventHandler(DefaultProtocolEvents* handler);
    void UnregisterEventHandler(DefaultProtocolEvents* handler);

    // Each returns the message id the context gave the command.
    long long AddFiles(QString const& recipient, QStringList const& files);
    long long ChangeLocale(QString const& recipient, QString const& locale);
    long long StartFrom(QString const& recipient, QString const& from);

    class Impl;

private:
    UniquePtr<Impl> impl_;
};

} // namespace App
} // namespace Zanvel
