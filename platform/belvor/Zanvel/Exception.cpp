/*
 * Reads back the details attached to an exception when it was thrown; without them, what() gives a
 * fixed text and the other accessors an empty string.
 */
#include "Zanvel/Exception.h"

namespace Zanvel {

char const* Exception::what() const noexcept
{
    // The returned pointer refers to text held by the exception and must not outlive it.
    if (auto const* text = boost::get_error_info<Description>(*this))
        return text->c_str();
    return "Zanvel::Exception";
}

std::string Exception::description() const
{
    auto const* text = boost::get_error_info<Description>(*this);
    return text ? *text : std::string();
}

std::string Exception::callStack() const
{
    auto const* text = boost::get_error_info<CallStack>(*this);
    return text ? *text : std::string();
}

std::string Exception::method() const
{
    auto const* function = boost::get_error_info<boost::throw_function>(*this);
    return function ? std::string(*function) : std::string();
}

std::string DiagnosticText(std::exception const& exception)
{
    return boost::diagnostic_information(exception);
}

} // namespace Zanvel
