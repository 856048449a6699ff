#pragma once

#include <stdexcept>
#include <string>
#include <typeinfo>
#include <utility>

namespace Serialize {

// An archive whose structure the reader cannot follow (XML that is not well-formed or nests
// too deep, inconsistent predeclarations, impossible counts). The read fails and the objects
// it created are deleted.
class MalformedArchive : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// The XML archive writer failed; the document it was writing is unusable.
class ArchiveWriteError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// A reference whose object has another type than the field that holds it.
class BadReference : public std::bad_cast
{
public:
    explicit BadReference(std::string message) : m_message(std::move(message)) {}
    char const* what() const noexcept override { return m_message.c_str(); }

private:
    std::string m_message;
};

} // namespace Serialize
