// Pictures need a GUI application: the image tests run inside one instead of the shared
// core-application main.
#include <QGuiApplication>

#include <glog/logging.h>
#include <gtest/gtest.h>

// The offscreen platform keeps its screen until the process ends; sanitizer builds would
// report it as a leak of every run.
extern "C" char const* __lsan_default_suppressions()
{
    return "leak:libqoffscreen.so\n";
}

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    google::InitGoogleLogging(argv[0]);
    // No test draws on a screen; listing the tests runs without the test environment too.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    return RUN_ALL_TESTS();
}
