#include "Application.h"

#include "Zanvel/App/SettingsManager.h"

#include <QTemporaryDir>

#include <glog/logging.h>
#include <gtest/gtest.h>

#include "SanitizerDefaults.h"
#include "TestPlatform.h"

// There is one application object per process, so it is configured once, here, over the
// delivered customization, an empty configuration folder and a locale stored by an earlier run;
// the tests then look at what the configuration left behind.
int main(int argc, char** argv)
{
    useOffscreenPlatform();
    ::testing::InitGoogleTest(&argc, argv);
    google::InitGoogleLogging(argv[0]);

    QTemporaryDir configFolder;
    if (!configFolder.isValid())
        return 1;
    qputenv("XDG_CONFIG_HOME", configFolder.path().toUtf8());
    qputenv("PELORIN_RESOURCES", PELORIN_SOURCE_RESOURCES);
    Zanvel::App::SettingsManager("Shared", "Zanvel").SetString("locale", "de_DE");

    Application application(argc, argv);
    return RUN_ALL_TESTS();
}
