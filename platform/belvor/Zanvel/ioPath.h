#pragma once

#include <filesystem>
#include <string>

namespace Zanvel {

// A file-system path built from and given back as UTF-8 text.
class ioPath
{
public:
    ioPath() = default;
    ioPath(std::string const& utf8);
    ioPath(char const* utf8);
    ioPath(std::filesystem::path path);

    // Appends a relative path; an absolute one replaces this path.
    ioPath& operator/=(ioPath const& other);

    ioPath& make_preferred();
    // The path made absolute against the current working folder, without resolving links.
    ioPath absolute_path() const;

    bool empty() const;
    std::string utf8string() const;
    std::filesystem::path const& native() const;

private:
    std::filesystem::path path_;
};

ioPath operator/(ioPath path, ioPath const& other);

} // namespace Zanvel
