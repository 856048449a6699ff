#pragma once

// What the tests of the start, preferences, slideshow and transition dialogs share: the
// application's settings and customization for one test, the Default theme, and an owner of
// a project's format records.

#include "TestStore.h"

#include "Media/Audio.h"
#include "Media/Video.h"
#include "Media/View.h"

#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>

namespace MainDialogs {

// The address a test customization gives a link key, as the links manager hands it on.
QString linkAddress(std::string const& keyName);

// Installs the Default theme as the application's style sheet, once per process.
void installDefaultTheme();

// An empty settings store, a customization with the project extension "pelproj" and an https
// address for every link, and a scratch folder; all of it goes with the test.
class DialogTest : public testing::Test
{
protected:
    DialogTest();
    ~DialogTest() override;

    // A path below the scratch folder, and a file made there with its folders.
    QString path(QString const& relative) const;
    QString makeFile(QString const& relative) const;

private:
    QTemporaryDir scratch;
    TestStore store;
};

// Owns a project's video and audio format, as the timeline does for the window.
class ProjectFormat
    : public Media::View<Media::Video>
    , public Media::View<Media::Audio>
{
public:
    ProjectFormat();

    // Width, height, resize mode, frame rate and the sound's rate and channels, in one text.
    std::string described() const;

    Media::Video video;
    Media::Audio audio;
};

} // namespace MainDialogs
