// The main of the main window's tests. The window holds the player, which draws into an OpenGL
// window: the tests run inside a virtual X display (xvfb-run, Mesa's software renderer) when
// there is no display, inside the application object, with configuration and data folders of
// their own, over the resources of the source tree.
#include "Zanvel/App/Application.h"

#include <QByteArray>
#include <QTemporaryDir>
#include <glog/logging.h>
#include <gtest/gtest.h>

#include "TestPlatform.h"
#include "VirtualDisplay.h"

int main(int argc, char** argv)
{
    bool const draws = runDraws(argc, argv, {"MainWindow"});
    if (draws && needsVirtualDisplay())
        return runInsideVirtualDisplay(argc, argv);
    if (draws)
        useSoftwareOpenGl();
    else
        useOffscreenPlatform();
    ::testing::InitGoogleTest(&argc, argv);
    google::InitGoogleLogging(argv[0]);

    QTemporaryDir home;
    if (!home.isValid())
        return 1;
    qputenv("XDG_CONFIG_HOME", (home.path() + "/config").toUtf8());
    qputenv("XDG_DATA_HOME", (home.path() + "/data").toUtf8());
    qputenv("XDG_CACHE_HOME", (home.path() + "/cache").toUtf8());
    // The export presets, the stock samples and the customization of the source tree.
    qputenv("PELORIN_RESOURCES", PELORIN_SOURCE_RESOURCES);

    Zanvel::App::Application application(argc, argv);
    return RUN_ALL_TESTS();
}
