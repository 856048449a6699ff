/*
 * Tests the registry that maps archive names to creators, including its error texts. All
 * ObjectFactory handles work on the same registry, so a test that registers something uses a name
 * of its own and removes it again. The creator stays with the test: it must be unregistered before
 * it is deleted, or the registry would keep a dangling pointer.
 */
#include "TestRecords.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>

namespace SerializeTest {
namespace {

using Serialize::ISerializable;
using Serialize::ObjectFactory;

// Compares the whole text, not a part of it. FAIL returns from the function, which is why this has
// to be a void function.
template <class Operation>
void expectDomainError(Operation operation, std::string const& message)
{
    try {
        operation();
        FAIL() << "expected std::domain_error: " << message;
    } catch (std::domain_error const& error) {
        EXPECT_EQ(error.what(), message);
    }
}

TEST(ObjectFactory, RefusesASecondCreatorForANameAndKeepsTheFirst)
{
    ObjectFactory factory;
    auto* const first = new Sample::Creator;
    factory.RegisterType("Test::Twice", first);

    expectDomainError([&] { factory.RegisterType("Test::Twice", new Box::Creator); },
                      "Some class already registered with name Test::Twice");

    std::unique_ptr<ISerializable> const made(factory.CreateObject("Test::Twice"));
    // A Sample and not a Box shows that the refused call left the first creator in place.
    EXPECT_EQ(made->GetNameInArchive(), "Test::Sample");
    factory.UnregisterType("Test::Twice");
    delete first;
}

TEST(ObjectFactory, UnknownNamesFailWithTheName)
{
    ObjectFactory factory;
    expectDomainError([&] { factory.CreateObject("Test::Nothing"); },
                      "Unregistred object type detected: Test::Nothing");
    expectDomainError([&] { factory.UnregisterType("Test::Nothing"); },
                      "Unregistred object type detected: Test::Nothing");
}

TEST(ObjectFactory, NamesAreCaseSensitive)
{
    expectDomainError([] { ObjectFactory().CreateObject("test::box"); },
                      "Unregistred object type detected: test::box");
}

TEST(ObjectFactory, EveryRegisteredNameCreatesAnObjectOfThatName)
{
    // Shape and Polygon are missing because they have no creator; they occur only as bases of
    // Star.
    for (char const* name : {"Predeclare", "Predeclarator", "Test::Sample", "Test::Box", "Test::Node",
                             "Test::Holder", "Test::Viewer", "Test::Nest", "Test::Collections",
                             "Test::Scalars", "Test::Star", "Test::Links"}) {
        std::unique_ptr<ISerializable> const made(ObjectFactory().CreateObject(name));
        ASSERT_NE(made, nullptr) << name;
        EXPECT_EQ(made->GetNameInArchive(), name);
    }
}

TEST(ObjectFactory, AllHandlesShareOneRegistry)
{
    auto* const creator = new Box::Creator;
    // Each call uses a new temporary handle, so the name can only be found if the registry
    // outlives the handle that registered it.
    ObjectFactory().RegisterType("Test::Shared", creator);

    std::unique_ptr<ISerializable> const made(ObjectFactory().CreateObject("Test::Shared"));
    EXPECT_EQ(made->GetNameInArchive(), "Test::Box");
    ObjectFactory().UnregisterType("Test::Shared");
    delete creator;
}

} // namespace
} // namespace SerializeTest
