#include <QApplication>
#include <glog/logging.h>
#include <gtest/gtest.h>

#include "SanitizerDefaults.h"
#include "TestPlatform.h"

// Runs the tests inside a QApplication, so pictures and widgets work too.
int main(int argc, char** argv)
{
    useOffscreenPlatform();
    ::testing::InitGoogleTest(&argc, argv);
    google::InitGoogleLogging(argv[0]);
    QApplication application(argc, argv);
    return RUN_ALL_TESTS();
}
