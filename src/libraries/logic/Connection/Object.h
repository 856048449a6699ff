#pragma once

#include <map>
#include <set>

namespace Connection {

// The typed mirror of a connection table, kept by its view. Unlike the raw table, a source
// appears in src2tgt only while it has a target; listed sources without targets are in
// `sources` alone.
template <typename A, typename B>
struct Object
{
    std::set<A const*> sources;
    std::set<B const*> targets;
    std::map<A const*, std::set<B const*>> src2tgt;
    std::map<B const*, std::set<A const*>> tgt2src;
};

} // namespace Connection
