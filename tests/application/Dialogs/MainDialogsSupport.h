#pragma once

// What the tests of the start, preferences, slideshow and transition dialogs share: the
// application's settings and customization for one test, the Default theme, and an owner of
// a project's format records.

#include "TestApplicationSetup.h"

#include "Media/Audio.h"
#include "Media/Video.h"
#include "Media/View.h"

#include <QObject>
#include <QString>

#include <gtest/gtest.h>

#include <string>

namespace MainDialogs {

// The address a test customization gives a link key, as the links manager hands it on.
QString linkAddress(std::string const& keyName);

// Installs the Default theme as the application's style sheet, once per process.
void installDefaultTheme();

// The widget of that name below the root; the test fails when there is none.
template <class T>
T* partOf(QObject const& root, char const* name)
{
    T* const found = root.findChild<T*>(name);
    EXPECT_NE(found, nullptr) << name;
    return found;
}

// The common dialog test's empty settings store and scratch folder, with a customization of
// the project extension "pelproj" and an https address for every link, and the Default theme.
class DialogTest : public TestApplicationSetup
{
protected:
    DialogTest();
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
