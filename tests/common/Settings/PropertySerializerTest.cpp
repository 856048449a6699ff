/*
 * Checks that PropertySerializer turns a Property tree into text and back without loss, and that
 * it refuses text it cannot read. The helpers serialized and deserialize put the string streams
 * around the serializer, so the tests work with plain strings. Further tests cover the exceptions,
 * both from the reader and from reading a value as the wrong kind.
 */
#include "Zanvel/Core/DataInputString.h"
#include "Zanvel/Core/DataOutputString.h"
#include "Zanvel/Core/PropertySerializer.h"
#include "Zanvel/Exception.h"

#include <gtest/gtest.h>

namespace {

using Zanvel::Core::Property;
using Zanvel::Core::PropertySerializer;

std::string serialized(Property const& property)
{
    std::string text;
    Zanvel::Core::DataOutputString output(text);
    EXPECT_TRUE(PropertySerializer::Serialize(property, output, true));
    return text;
}

bool deserialize(std::string const& text, Property& property)
{
    Zanvel::Core::DataInputString input(text);
    // With false as the last argument a failure comes back as the return value instead of an
    // exception, so the tests can check it.
    return PropertySerializer::Deserialize(property, input, false);
}

TEST(PropertySerializerTest, TreeRoundTripsWithNamesKindsAndOrder)
{
    Property root("root");
    root.SetArrayType();
    // The length is given because the text contains a nul, at which a plain C string would end.
    root.AddChild(Property()).SetString(std::string("quote \" backslash \\ tab \t nul \0 end", 35));
    // The smallest long long. It is written as a subtraction because 9223372036854775808, without
    // its sign, does not fit the type.
    root.AddChild(Property("number")).SetInt(-9223372036854775807LL - 1);
    root.AddChild(Property("flag")).SetBool(false);
    Property& folder = root.AddChild(Property("folder"));
    folder.AddChild(Property()).SetString("\xc3\xa9t\xc3\xa9 \xf0\x9f\x8e\xac");
    // Has neither value nor children, and must come back without a value rather than with an empty
    // string.
    folder.AddChild(Property("empty"));

    Property read;
    ASSERT_TRUE(deserialize(serialized(root), read));

    EXPECT_EQ(read.GetName(), "root");
    EXPECT_TRUE(read.IsArrayType());
    EXPECT_FALSE(read.HasValue());
    ASSERT_EQ(read.Count(), 4u);
    EXPECT_EQ(read[0].GetName(), "");
    EXPECT_EQ(read[0].GetString(), root[0].GetString());
    EXPECT_EQ(read[1].GetInt(), root[1].GetInt());
    EXPECT_TRUE(read[2].IsBool());
    EXPECT_FALSE(read[2].GetBool());
    ASSERT_EQ(read[3].Count(), 2u);
    EXPECT_FALSE(read[3].IsArrayType());
    EXPECT_EQ(read[3][0].GetString(), "\xc3\xa9t\xc3\xa9 \xf0\x9f\x8e\xac");
    EXPECT_FALSE(read[3][1].HasValue());
    // Writing the tree that was read must give the same text again, which also covers details not
    // checked one by one above.
    EXPECT_EQ(serialized(read), serialized(root));
}

TEST(PropertySerializerTest, ReadsWhitespaceAndEscapes)
{
    Property read;
    ASSERT_TRUE(deserialize(" { \"name\" : \"a\\u00e9\\ud83c\\udfac\\/\" ,\n \"value\" : 12 } ", read));
    EXPECT_EQ(read.GetName(), "a\xc3\xa9\xf0\x9f\x8e\xac/");
    EXPECT_EQ(read.GetInt(), 12);
}

TEST(PropertySerializerTest, MalformedTextIsRefusedAndLeavesThePropertyAlone)
{
    // Well formed, but nested deeper than the reader goes.
    std::string tooDeep = "{}";
    for (int i = 0; i < 100; ++i)
        tooDeep = "{\"children\":[" + tooDeep + "]}";
    // The cases cover text that ends early or runs on, wrong types, bad escapes, halves of
    // surrogate pairs, a number beyond 64 bits and an unknown key. The last two are valid JSON but
    // not valid here.
    std::string const cases[] = {
        "",
        "{",
        "[]",
        "{\"name\":\"a\"",
        "{\"name\":\"a\"}}",
        "{\"name\":5}",
        "{\"name\":\"unterminated}",
        "{\"name\":\"bad \\x escape\"}",
        "{\"name\":\"\\u12\"}",
        "{\"name\":\"\\ud800 lone\"}",
        "{\"name\":\"\\udc00\"}",
        "{\"name\":\"raw \n newline\"}",
        "{\"value\":99999999999999999999}",
        "{\"value\":-}",
        "{\"value\":nul}",
        "{\"array\":\"yes\"}",
        "{\"colour\":\"red\"}",
        "{\"children\":[{},]}",
        "{\"children\":{}}",
        tooDeep,
    };
    for (std::string const& text : cases) {
        // A fresh property for each text, so that a name or child left behind by a failed read
        // shows up at once.
        Property property("kept");
        EXPECT_FALSE(deserialize(text, property)) << text;
        EXPECT_EQ(property.GetName(), "kept");
        EXPECT_EQ(property.Count(), 0u);
    }
}

TEST(PropertySerializerTest, FailuresThrowWhenAsked)
{
    Property property;
    std::string const text = "{\"name\":";
    Zanvel::Core::DataInputString input(text);
    EXPECT_THROW(PropertySerializer::Deserialize(property, input, true), Zanvel::Exception);
}

TEST(PropertySerializerTest, ValueAccessOfAnotherKindThrows)
{
    Property property;
    property.SetInt(3);
    EXPECT_THROW(property.GetString(), Zanvel::Exception);
    EXPECT_THROW(property.GetBool(), Zanvel::Exception);
    // Indexing follows the same rule: a property that holds a number has no child 0 to give.
    EXPECT_THROW(property[0], Zanvel::Exception);
}

} // namespace
