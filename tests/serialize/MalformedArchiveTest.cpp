/*
 * Spoils recorded archives and checks that reading them fails with the right text and leaves no
 * record alive. A test records a valid graph with writeArchive, changes a token in place and
 * passes the result to expectCleanFailure, which compares the number of live records before and
 * after the read. Entry finds the tokens that predeclare one object, and a Case pairs such a
 * change with the text expected from the failure.
 */
#include "RecordingArchive.h"
#include "TestRecords.h"

#include "serialize/Errors.h"
#include "serialize/ObjectStorage.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <stdexcept>
#include <string>
#include <typeinfo>
#include <vector>

namespace SerializeTest {
namespace {

using Kind = Token::Kind;
using Serialize::ObjectStorage;

// Fields of the predeclaration entry of an object, located by its "oid" value. An entry is
// recorded as: typeName: 'name' oid: #id poid: #id refs: [n (1 Data: #id ) ... ].
class Entry
{
public:
    // Keeps a reference to the recording and an index into it, so the recording must outlive the
    // entry and must not gain or lose tokens before it.
    Entry(Recording& tokens, Serialize::ISerializable const& object) : m_tokens(tokens)
    {
        // The bound leaves room for the value after the name, and adding 1 instead of subtracting
        // it keeps an empty recording from wrapping around.
        for (m_oid = 0; m_oid + 1 < tokens.size(); ++m_oid) {
            if (tokens[m_oid].kind == Kind::Name && tokens[m_oid].text == "oid"
                && tokens[m_oid + 1].natural == object.GetObjectId().value())
                return;
        }
        throw std::out_of_range("no entry for the object");
    }

    Token& typeName() { return m_tokens[m_oid - 1]; }
    Token& oid() { return m_tokens[m_oid + 1]; }
    Token& poid() { return m_tokens[m_oid + 3]; }
    // The first part's value lies 8 tokens after the oid name: id, poid, its id, refs, count, item
    // start, Data, value. Each item takes 4 tokens, so part 1 is at 12. The index must be below
    // the number of parts.
    Token& part(std::size_t index) { return m_tokens[m_oid + 8 + 4 * index]; }

private:
    Recording& m_tokens;
    std::size_t m_oid;
};

// The message is a std::string because some texts contain an id that is known only at run time.
struct Case
{
    char const* name;
    std::function<void(Recording&)> spoil;
    // What the failure says, as its text or a part of it.
    std::string message;
};

// A root with a cycle and objects of two types, so that a read creates several objects
// before it meets the spoilt part.
struct Graph
{
    // The members point at each other, so a copied Graph would still point into the one it was
    // copied from.
    Graph()
    {
        root.next = &target;
        root.sample = &sample;
        target.next = &root;
        target.other = &third;
    }

    Node root;
    Node target;
    Sample sample;
    Node third;
};

void expectCleanFailure(Recording const& tokens, std::string const& message)
{
    int const alive = LiveCount::alive();
    {
        // The storage goes out of scope before the final count, so that records it may still hold
        // are not taken for leaked ones.
        ObjectStorage storage;
        try {
            Serialize::ISerializable* const root = readArchive(tokens, storage);
            ADD_FAILURE() << "the read succeeded";
            delete root;
        } catch (std::exception const& error) {
            // Any standard exception is accepted here, since the cases differ in type; only the
            // text is compared.
            EXPECT_NE(std::string(error.what()).find(message), std::string::npos) << error.what();
        }
    }
    EXPECT_EQ(LiveCount::alive(), alive) << "objects of the failed read are left alive";
}

TEST(MalformedArchive, InconsistentPredeclarationsFailCleanly)
{
    Graph graph;
    Holder holder;
    // The changes capture the graph by reference and look entries up by its ids, so the graph has
    // to stay alive while the cases run.
    std::vector<Case> const nodeCases{
        {"unregistered archive name", [&](Recording& t) { Entry(t, graph.target).typeName().text = "Test::Unknown"; },
         "Unregistred object type detected: Test::Unknown"},
        {"duplicate id", [&](Recording& t) { Entry(t, graph.target).oid().natural = graph.root.GetObjectId().value(); },
         "predeclares object " + std::to_string(graph.root.GetObjectId().value()) + " twice"},
        {"null id", [&](Recording& t) { Entry(t, graph.target).oid().natural = 0; }, "without an id"},
        {"reference of another type", [&](Recording& t) { Entry(t, graph.sample).typeName().text = "Test::Node"; },
         "names a \"Test::Node\""},
        {"body of another type than declared", [&](Recording& t) { Entry(t, graph.root).typeName().text = "Test::Box"; },
         "\"Test::Box\" where the recording has \"Test::Node\""},
    };
    for (Case const& testCase : nodeCases) {
        SCOPED_TRACE(testCase.name);
        // Each case gets a new recording, so that no change carries over to the next one. The ids
        // stay the same because the graph does.
        Recording tokens = writeArchive(&graph.root);
        testCase.spoil(tokens);
        expectCleanFailure(tokens, testCase.message);
    }

    // The holder has no boxes in its container, so its parts are frame and second, in that order.
    // Calling the frame a Sample leaves one Box in the list where a fresh Holder has two; writing
    // the frame's id into part 1 lists it twice.
    std::vector<Case> const partCases{
        {"part not predeclared", [&](Recording& t) { Entry(t, holder).part(0).natural = 999999999; },
         "lists object 999999999 as a part but does not predeclare it"},
        {"part also an object of its own", [&](Recording& t) { Entry(t, holder.frame).poid().natural = 0; },
         "as a part and as an object of its own"},
        {"part listed twice", [&](Recording& t) { Entry(t, holder).part(1).natural = holder.frame.GetObjectId().value(); },
         "as a part twice"},
        {"fewer parts than a fresh object holds", [&](Recording& t) { Entry(t, holder.frame).typeName().text = "Test::Sample"; },
         "fewer parts of type \"Test::Box\""},
    };
    for (Case const& testCase : partCases) {
        SCOPED_TRACE(testCase.name);
        Recording tokens = writeArchive(&holder);
        testCase.spoil(tokens);
        expectCleanFailure(tokens, testCase.message);
    }
}

TEST(MalformedArchive, AReferenceOfAnotherTypeIsABadCast)
{
    Graph graph;
    Recording tokens = writeArchive(&graph.root);
    Entry(tokens, graph.sample).typeName().text = "Test::Node";
    ObjectStorage storage;
    // The message is checked above; here it is the type of the exception that counts. The root's
    // sample field cannot take an object that the archive calls a Node.
    EXPECT_THROW(readArchive(tokens, storage), std::bad_cast);
}

TEST(MalformedArchive, AnUnregisteredRootCreatesNothing)
{
    Orphan orphan;
    // The root's name is looked up before a record exists, so the count of live records has
    // nothing to fall back from.
    expectCleanFailure(writeArchive(&orphan), "Unregistred object type detected: Test::Orphan");
}

TEST(MalformedArchive, ImpossibleItemCountsFailWithoutAllocatingFromThem)
{
    Collections collections;
    collections.numbers = {1, 2, 3};
    Recording tokens = writeArchive(&collections);

    valueOf(tokens, "numbers").integer = -1;
    expectCleanFailure(tokens, "claims -1 items");

    // The count is believed only item by item: the reader fails at the first missing item.
    valueOf(tokens, "numbers").integer = std::numeric_limits<std::int32_t>::max();
    // The three real items are read. Where item 4 should open, the recording has the end of the
    // container, and the read stops there.
    expectCleanFailure(tokens, "The reader asks for another kind of call");
}

} // namespace
} // namespace SerializeTest
