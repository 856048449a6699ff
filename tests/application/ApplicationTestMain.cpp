#include "Application.h"
#include "ApplicationProbes.h"
#include "Workaround.h"

#include "Zanvel/App/SettingsManager.h"

#include <QTemporaryDir>

#include <glog/logging.h>
#include <gtest/gtest.h>

#include "SanitizerDefaults.h"
#include "TestPlatform.h"

// There is one application object per process, so it is configured once, here, over the
// delivered customization, a home of its own with an empty configuration folder, and a locale
// stored by an earlier run; the tests then look at what the configuration left behind. The
// display-scaling fix comes first, as in the program. A probe run (ApplicationProbes.h) makes
// its own application object.
int main(int argc, char** argv)
{
    useOffscreenPlatform();
    google::InitGoogleLogging(argv[0]);
    qputenv("PELORIN_RESOURCES", qgetenv("PELORIN_RESOURCES").isEmpty() ? PELORIN_SOURCE_RESOURCES
                                                                        : qgetenv("PELORIN_RESOURCES"));
    int const probe = ApplicationProbes::run(argc, argv);
    if (probe >= 0)
        return probe;
    ::testing::InitGoogleTest(&argc, argv);

    QTemporaryDir home;
    if (!home.isValid())
        return 1;
    usePrivateHome(home.path());
    Zanvel::App::SettingsManager("Shared", "Zanvel").SetString("locale", "de_DE");

    Workaround::DPI::apply();
    Application application(argc, argv);
    return RUN_ALL_TESTS();
}
