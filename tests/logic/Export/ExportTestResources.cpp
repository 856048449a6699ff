/*
 * Gives the export tests a private resources folder and a program-wide setup. The folder is built
 * once, on first use, and PELORIN_RESOURCES is pointed at it. A global test environment then
 * installs a settings store and the customization in the application object, and takes them out
 * again after the last test. Tests that need other presets write their own files and redirect the
 * variable for a limited scope.
 */
#include "ExportTestResources.h"
#include "TestStore.h"

#include "Zanvel/App/Application.h"
#include "Zanvel/App/CustomizationManager.h"

#include "Zanvel/Core/DataOutputString.h"
#include "Zanvel/Core/PropertySerializer.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

#include <memory>

namespace {

char const kSupportLink[] = "mailto:help%40example.org";

void writeText(QString const& path, std::string const& text)
{
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(text.data(), static_cast<qint64>(text.size()));
}

struct SharedResources
{
    // The variable is set last, when the preset files and the customization are already in the
    // folder it names.
    SharedResources()
    {
        QDir const source(PELORIN_SOURCE_RESOURCES);
        for (char const* name : {"Presets-utf8-framewell.json", "PresetsOrder-utf8-framewell.json"})
            QFile::copy(source.filePath(name), folder.filePath(name));
        writeText(folder.filePath("FramewellCustom.ini"), std::string("[Support]\nMailLink=") + kSupportLink + "\n");
        qputenv("PELORIN_RESOURCES", folder.path().toUtf8());
    }

    QTemporaryDir folder;
};

SharedResources& shared()
{
    // A function-local static, so the environment and exportTestResources() get the same folder
    // whichever asks first. The folder is removed when the program ends.
    static SharedResources resources;
    return resources;
}

// The program's settings store and the customization of the shared resources, installed once
// the application object exists.
class ExportTestEnvironment : public testing::Environment
{
public:
    void SetUp() override
    {
        // Called for its effect alone: the folder must be filled and the variable set before the
        // customization is created from a bare file name below.
        shared();
        store = std::make_unique<TestStore>();
        Zanvel::App::Application* application = Zanvel::App::Application::Instance();
        application->SetSettingsManager(store->manager);
        application->SetSharedSettingsManager(store->manager);
        application->SetCustomizationManager(boost::make_shared<Zanvel::App::CustomizationManager>("FramewellCustom.ini"));
    }

    void TearDown() override
    {
        // Undoes SetUp in reverse and resets the store last, so the application has let go of the
        // managers by then.
        Zanvel::App::Application* application = Zanvel::App::Application::Instance();
        application->SetCustomizationManager(nullptr);
        application->SetSharedSettingsManager(nullptr);
        application->SetSettingsManager(nullptr);
        store.reset();
    }

    std::unique_ptr<TestStore> store;
};

// Registered during static initialization, before the tests run. GoogleTest owns the object and
// deletes it.
testing::Environment* const kExportTestEnvironment = testing::AddGlobalTestEnvironment(new ExportTestEnvironment);

std::string serialized(Zanvel::Core::Property const& tree)
{
    std::string text;
    Zanvel::Core::DataOutputString output(text);
    Zanvel::Core::PropertySerializer::Serialize(tree, output, true);
    return text;
}

} // namespace

QString exportTestResources()
{
    return shared().folder.path();
}

ResourcesOverride::ResourcesOverride(QString const& folder)
{
    qputenv("PELORIN_RESOURCES", folder.toUtf8());
}

ResourcesOverride::~ResourcesOverride()
{
    // Goes back to the shared folder, not to the previous value, so an override nested inside
    // another ends the outer one as well.
    qputenv("PELORIN_RESOURCES", exportTestResources().toUtf8());
}

void writePresetFiles(QString const& folder, Zanvel::Core::Property const& presets, Zanvel::Core::Property const& order)
{
    writeText(QDir(folder).filePath("Presets-utf8-framewell.json"), serialized(presets));
    writeText(QDir(folder).filePath("PresetsOrder-utf8-framewell.json"), serialized(order));
}
