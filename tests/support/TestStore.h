#pragma once

#include "Zanvel/App/SettingsManager.h"

#include <boost/shared_ptr.hpp>

// An empty settings store in the test configuration folder, removed again when it goes.
class TestStore
{
public:
    TestStore();
    ~TestStore();

    TestStore(TestStore const&) = delete;
    TestStore& operator=(TestStore const&) = delete;

    boost::shared_ptr<Zanvel::App::SettingsManager> const manager;
};
