#pragma once

#include "Message/Details/Publisher.h"

namespace Message {

// What a participant sends: one publishing part per message type; `publish` takes any of
// them.
template <class... Ms>
class Publisher : public Details::Publisher<Ms>...
{
public:
    using Details::Publisher<Ms>::publish...;
};

} // namespace Message
