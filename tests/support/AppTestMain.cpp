#include "Zanvel/App/Application.h"

#include <QTemporaryDir>
#include <glog/logging.h>
#include <gtest/gtest.h>

#include "SanitizerDefaults.h"
#include "TestPlatform.h"

// Code that reaches its settings through the application object runs inside one. Each test
// program gets configuration and data folders of its own, so parallel programs never share a
// store; fixtures may point XDG_CONFIG_HOME elsewhere for a single test.
int main(int argc, char** argv)
{
    useOffscreenPlatform();
    ::testing::InitGoogleTest(&argc, argv);
    google::InitGoogleLogging(argv[0]);

    QTemporaryDir home;
    if (!home.isValid())
        return 1;
    qputenv("XDG_CONFIG_HOME", (home.path() + "/config").toUtf8());
    qputenv("XDG_DATA_HOME", (home.path() + "/data").toUtf8());
    qputenv("XDG_CACHE_HOME", (home.path() + "/cache").toUtf8());

    Zanvel::App::Application application(argc, argv);
    return RUN_ALL_TESTS();
}
