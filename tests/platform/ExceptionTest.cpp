/*
 * Throws through ZANVEL_THROW from a helper function and checks what the caught exception carries,
 * and that a handler for std::exception catches it too.
 */
#include "Zanvel/Exception.h"

#include <gtest/gtest.h>

namespace {

class TestException : public Zanvel::Exception
{
};

void failWithText()
{
    ZANVEL_THROW(TestException, "Thread is started already.");
}

} // namespace

TEST(Exception, CarriesDescriptionMethodAndCallStack)
{
    try {
        failWithText();
        FAIL() << "nothing was thrown";
    } catch (Zanvel::Exception const& error) {
        EXPECT_STREQ(error.what(), "Thread is started already.");
        EXPECT_EQ(error.description(), "Thread is started already.");
        // The recorded method is searched for the helper's name, so renaming the helper breaks
        // this check.
        EXPECT_NE(error.method().find("failWithText"), std::string::npos);
        EXPECT_FALSE(error.callStack().empty());
        EXPECT_NE(Zanvel::DiagnosticText(error).find("Thread is started already."), std::string::npos);
    }
}

TEST(Exception, IsCaughtAsStandardException)
{
    EXPECT_THROW(failWithText(), std::exception);
}
