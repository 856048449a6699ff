/*
 * Wraps std::filesystem::path so that text enters and leaves as UTF-8, whatever the platform's own
 * narrow encoding is.
 */
#include "Zanvel/ioPath.h"

#include <system_error>
#include <utility>

namespace Zanvel {

ioPath::ioPath(std::string const& utf8)
    : path_(std::filesystem::u8path(utf8))
{
}

ioPath::ioPath(char const* utf8)
    : ioPath(std::string(utf8))
{
}

ioPath::ioPath(std::filesystem::path path)
    : path_(std::move(path))
{
}

ioPath& ioPath::operator/=(ioPath const& other)
{
    path_ /= other.path_;
    return *this;
}

ioPath& ioPath::make_preferred()
{
    path_.make_preferred();
    return *this;
}

// Uses the overload with an error code, so a failure does not throw but gives back the path
// unchanged.
ioPath ioPath::absolute_path() const
{
    std::error_code error;
    std::filesystem::path absolute = std::filesystem::absolute(path_, error);
    return error ? *this : ioPath(std::move(absolute));
}

bool ioPath::empty() const
{
    return path_.empty();
}

std::string ioPath::utf8string() const
{
    return path_.u8string();
}

std::filesystem::path const& ioPath::native() const
{
    return path_;
}

// The left path is taken by value, so the caller's own stays as it was.
ioPath operator/(ioPath path, ioPath const& other)
{
    path /= other;
    return path;
}

} // namespace Zanvel
