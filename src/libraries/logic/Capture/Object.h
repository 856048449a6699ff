#pragma once

#include <string>

namespace Types {
class String;
}

namespace Capture {

// What every capture record has: its state, device and the file being recorded.
template <class T>
class Object
{
public:
    enum State
    {
        Idle = 0,
        Recording = 1,
        Failed = 2,
        Preparing = 3,
    };

    int state = Idle;
    // The uid of the input device, as the device list gives it.
    std::string deviceId;
    // Both point into the capture controller's engine of the record; not owned.
    Types::String const* filePath = nullptr;
    Types::String const* errorString = nullptr;
    // Milliseconds recorded so far.
    long long duration = 0;
};

} // namespace Capture
