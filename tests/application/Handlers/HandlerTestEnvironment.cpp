#include "TestStore.h"

#include "Zanvel/App/Application.h"
#include "Zanvel/App/CustomizationManager.h"

#include <boost/make_shared.hpp>

#include <gtest/gtest.h>

#include <memory>

namespace {

// The handlers reach the settings and the customization (the project extension, the folders)
// through the application object: it gets the delivered customization and an empty store.
class HandlerTestEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        store = std::make_unique<TestStore>();
        Zanvel::App::Application* const application = Zanvel::App::Application::Instance();
        application->SetCustomizationManager(
            boost::make_shared<Zanvel::App::CustomizationManager>(PELORIN_SOURCE_RESOURCES "/FramewellCustom.ini"));
        application->SetSettingsManager(store->manager);
    }

    void TearDown() override
    {
        store.reset();
    }

private:
    std::unique_ptr<TestStore> store;
};

::testing::Environment* const environment = ::testing::AddGlobalTestEnvironment(new HandlerTestEnvironment);

} // namespace
