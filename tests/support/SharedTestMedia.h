#pragma once

#include <fstream>
#include <stdexcept>
#include <string>

// The full path of a media file the build made for the tests (tests/media), shared by every test
// process. A file the build did not make throws, naming it, so a test fails with the reason.
inline std::string SharedTestMedia(std::string const& name)
{
    std::string const path = std::string(PELORIN_TEST_MEDIA_DIR) + "/" + name;
    if (!std::ifstream(path).good())
        throw std::runtime_error("test media file missing (tests/media makes it): " + path);
    return path;
}
