#pragma once

#include "Zanvel/CallStack.h"

#include <boost/exception/all.hpp>
#include <boost/throw_exception.hpp>

#include <exception>
#include <string>

namespace Zanvel {

struct TagDescription;
struct TagCallStack;
using Description = boost::error_info<TagDescription, std::string>;
using CallStack = boost::error_info<TagCallStack, std::string>;

// Base of the exceptions that the media core and the platform layer throw. Each carries a
// description, the call stack where it was raised and, through BOOST_THROW_EXCEPTION, the
// throwing function, file and line.
class Exception : public virtual std::exception, public virtual boost::exception
{
public:
    char const* what() const noexcept override;

    std::string description() const;
    std::string callStack() const;
    std::string method() const;
};

// Attaches the current call stack to an exception about to be thrown.
template <class E>
E const& AddStack(E const& exception)
{
    exception << CallStack(GetCallStack());
    return exception;
}

// The description, method and call stack of any exception, for logs.
std::string DiagnosticText(std::exception const& exception);

} // namespace Zanvel

// Throws `Type` with a description and the call stack, recording the throwing function.
#define ZANVEL_THROW(Type, text) \
    BOOST_THROW_EXCEPTION(::Zanvel::AddStack(Type() << ::Zanvel::Description(text)))
