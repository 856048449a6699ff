#include "Zanvel/App/Application.h"

#include <QTemporaryDir>
#include <glog/logging.h>
#include <gtest/gtest.h>

#include "SanitizerDefaults.h"
#include "TestPlatform.h"

// Code that reaches its settings through the application object runs inside one. Each test
// program gets a home of its own, so parallel programs never share a store; fixtures may point
// XDG_CONFIG_HOME elsewhere for a single test.
int main(int argc, char** argv)
{
    useOffscreenPlatform();
    ::testing::InitGoogleTest(&argc, argv);
    google::InitGoogleLogging(argv[0]);

    QTemporaryDir home;
    if (!home.isValid())
        return 1;
    usePrivateHome(home.path());

    Zanvel::App::Application application(argc, argv);
    return RUN_ALL_TESTS();
}
