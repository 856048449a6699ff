/*
 * Gives view tests a way to assert callbacks as plain text. The empty structs serve as typed
 * addresses, a name table turns those addresses into short labels, and the recording view writes
 * one line per callback into a log that the test owns. Because several views can share that log,
 * it also shows the order of callbacks between views.
 */
#pragma once

#include "Connection/View.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace ConnectionTest {

struct Source
{
};

struct Target
{
};

struct OtherTarget
{
};

// Readable names of test objects, for callback logs.
class Names
{
public:
    // The array length is deduced, so adding a three-element array with prefix "s" names its
    // elements s0, s1 and s2. Adding an address again replaces its name.
    template <class T, std::size_t N>
    void add(T (&objects)[N], std::string const& prefix)
    {
        for (std::size_t index = 0; index < N; ++index)
            m_names[&objects[index]] = prefix + std::to_string(index);
    }

    std::string operator()(void const* address) const
    {
        auto const entry = m_names.find(address);
        return entry == m_names.end() ? "?" : entry->second;
    }

private:
    std::map<void const*, std::string> m_names;
};

using Log = std::vector<std::string>;

// Writes every typed callback into a log shared by several views, as "name: callback(...)".
template <class B>
class RecordingView : public Connection::View<Source, B>
{
public:
    // Agent is a virtual base, so the most derived class has to construct it; an initializer in
    // View would be ignored here.
    RecordingView(std::string const& name, Names const& names, Log& log)
        : Message::Details::Agent(name)
        , m_names(names)
        , m_log(log)
    {
    }

    using typename Connection::View<Source, B>::WithoutMirror;
    RecordingView(WithoutMirror without, std::string const& name, Names const& names, Log& log)
        : Message::Details::Agent(name)
        , Connection::View<Source, B>(without)
        , m_names(names)
        , m_log(log)
    {
    }

    // Runs at the end of the callback connectionAdded.
    std::function<void(Source const*, B const*)> onConnectionAdded;

private:
    void sourceAdded(Source const* source) override
    {
        write("sourceAdded(" + m_names(source) + ")");
    }

    void targetAdded(B const* target) override
    {
        write("targetAdded(" + m_names(target) + ")");
    }

    void connectionAdded(Source const* source, B const* target) override
    {
        // The entry is written before the hook runs, so whatever the hook triggers is logged after
        // the callback that caused it.
        write("connectionAdded(" + m_names(source) + "," + m_names(target) + ")");
        if (onConnectionAdded)
            onConnectionAdded(source, target);
    }

    void connectionRemoved(Source const* source, B const* target) override
    {
        write("connectionRemoved(" + m_names(source) + "," + m_names(target) + ")");
    }

    void sourceRemoved(Source const* source) override
    {
        write("sourceRemoved(" + m_names(source) + ")");
    }

    void targetRemoved(B const* target) override
    {
        write("targetRemoved(" + m_names(target) + ")");
    }

    void connectionChanged() override
    {
        write("connectionChanged()");
    }

    void write(std::string const& callback)
    {
        m_log.push_back(this->name + ": " + callback);
    }

    // Both are references: the name table and the log must outlive the view, and names added after
    // its construction are still found.
    Names const& m_names;
    Log& m_log;
};

} // namespace ConnectionTest
