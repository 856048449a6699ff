/*
 * Checks that a scope guard runs one function at construction and the other when its scope ends,
 * normally or by an exception, and that UTF-8 text survives conversion both ways.
 */
#include "Zanvel/Util/ScopedFunctionCall.h"
#include "Zanvel/Util/StringConversion.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

TEST(ScopedFunctionCall, RunsEnterAtOnceAndLeaveAtScopeEnd)
{
    std::string trace;
    {
        Zanvel::Util::ScopedFunctionCall call([&] { trace += "enter "; }, [&] { trace += "leave"; }, true);
        EXPECT_EQ(trace, "enter ");
    }
    EXPECT_EQ(trace, "enter leave");
}

TEST(ScopedFunctionCall, RunsLeaveWhenAnExceptionUnwinds)
{
    bool left = false;
    try {
        Zanvel::Util::ScopedFunctionCall call([] {}, [&] { left = true; }, true);
        throw std::runtime_error("unwind");
    } catch (std::runtime_error const&) {
    }
    EXPECT_TRUE(left);
}

TEST(StringConversion, RoundTripsUtf8)
{
    // The literal is split after \x9f because the "e" would otherwise be read as a further hex
    // digit.
    std::string const text = "Gr\xc3\xbc\xc3\x9f" "e \xe2\x82\xac";
    EXPECT_EQ(Zanvel::Util::toUtf8(Zanvel::Util::fromUtf8(text)), text);
    // Eleven bytes become seven characters: two of them take two bytes and one takes three.
    EXPECT_EQ(Zanvel::Util::fromUtf8(text).size(), 7);
}
