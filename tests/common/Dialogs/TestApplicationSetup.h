#pragma once

#include "TestStore.h"

#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// Gives the application object an empty settings store and a customization whose project
// extension is "zvp", and a scratch folder; all of it goes with the test.
class TestApplicationSetup : public ::testing::Test
{
public:
    static QString const projectExtension;

protected:
    TestApplicationSetup();
    ~TestApplicationSetup() override;

    // A path below the scratch folder.
    QString path(QString const& relative) const;
    // Creates the file (and its folders) and returns its path.
    QString makeFile(QString const& relative) const;
    QString makeFolder(QString const& relative) const;

private:
    QTemporaryDir scratch_;
    TestStore store_;
};
