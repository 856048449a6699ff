#pragma once

#include "Zanvel/Proc/ProcException.h"

#include <string>

namespace Zanvel {
namespace Player {

// A player operation failed. Besides the description and the call stack it names the
// operation (TagMethodName).
class PlayerException : public virtual Proc::ProcException
{
public:
    struct TagMethodName;
    using MethodName = boost::error_info<TagMethodName, std::string>;

    // The operation's name, empty when none was given.
    std::string methodName() const;
};

// A missing argument or stream.
class InvalidArguments : public virtual PlayerException
{
};

} // namespace Player
} // namespace Zanvel

// Throws `Type` with a description, the operation's name and the call stack.
#define ZANVEL_PLAYER_THROW(Type, text, method) \
    BOOST_THROW_EXCEPTION(::Zanvel::AddStack(Type() << ::Zanvel::Description(text) \
                                                    << ::Zanvel::Player::PlayerException::MethodName(method)))
