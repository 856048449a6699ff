/*
 * Chooses a test program's display from its arguments and drawing suites, then sets up GoogleTest,
 * glog and a temporary home before the application object exists and the tests run.
 */
#include "ApplicationTestMain.h"

#include "TestPlatform.h"
#include "Zanvel/Core/ThreadSanitizerDefaults.h"
#include "VirtualDisplay.h"

#include "Zanvel/App/Application.h"

#include <QByteArray>
#include <QTemporaryDir>
#include <glog/logging.h>
#include <gtest/gtest.h>

int runTestsInApplication(int argc, char** argv, std::initializer_list<char const*> drawingSuites,
                          char const* resources)
{
    // Looks at the arguments before InitGoogleTest does, because that call removes the GoogleTest
    // flags it recognises from argv.
    bool const draws = runDraws(argc, argv, drawingSuites);
    if (draws && needsVirtualDisplay())
        return runInsideVirtualDisplay(argc, argv);
    if (draws)
        useSoftwareOpenGl();
    else
        useOffscreenPlatform();
    ::testing::InitGoogleTest(&argc, argv);
    google::InitGoogleLogging(argv[0]);

    // Declared before the application, so the folder is deleted only after the application is
    // destroyed.
    QTemporaryDir home;
    if (!home.isValid())
        return 1;
    usePrivateHome(home.path());
    if (resources != nullptr)
        qputenv("PELORIN_RESOURCES", resources);

    Zanvel::App::Application application(argc, argv);
    return RUN_ALL_TESTS();
}
