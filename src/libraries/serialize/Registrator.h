#pragma once

namespace Serialize {

class BaseCreator;

// Static registration object: constructing it enters a creator into the object factory.
class Registrator
{
public:
    Registrator(char const* name, BaseCreator const* creator);
    explicit Registrator(bool);
};

} // namespace Serialize
