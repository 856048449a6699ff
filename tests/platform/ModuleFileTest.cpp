#include "Zanvel/Core/LateLibrary.h"
#include "Zanvel/Core/ModuleFile.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

struct ModuleCase
{
    char const* name;
    bool built;
};

// The network module is built with the platform's libraries; the other is no module of ours.
ModuleCase const moduleCases[] = {
    {"libnetwork_transfer.so", true},
    {"libno_such_module.so", false},
};

// Runs the test in a working folder of its own that holds a file of the name in "modules" and
// goes back to the former working folder at the end.
class ForeignWorkingFolder
{
public:
    explicit ForeignWorkingFolder(char const* name)
        : previous_(std::filesystem::current_path())
        , folder_(std::filesystem::temp_directory_path() / ("module-file-test-" + std::to_string(getpid())))
    {
        std::filesystem::create_directories(folder_ / "modules");
        std::ofstream(folder_ / "modules" / name) << "not a library";
        std::filesystem::current_path(folder_);
    }

    ~ForeignWorkingFolder()
    {
        std::filesystem::current_path(previous_);
        std::filesystem::remove_all(folder_);
    }

    std::filesystem::path const& path() const { return folder_; }

private:
    std::filesystem::path const previous_;
    std::filesystem::path const folder_;
};

} // namespace

// A module is looked for from the binary's own folder alone: what the working folder holds is
// never taken, and a module that is not there gives a full path where opening it fails.
TEST(ModuleFile, IsFoundBesideTheBinaryAndNeverInTheWorkingFolder)
{
    for (ModuleCase const& module : moduleCases)
    {
        SCOPED_TRACE(module.name);
        ForeignWorkingFolder const working(module.name);
        std::filesystem::path const file = Zanvel::Core::moduleFile(module.name);
        EXPECT_TRUE(file.is_absolute()) << file;
        EXPECT_EQ(file.filename(), module.name);
        EXPECT_EQ(file.parent_path().filename(), "modules");
        EXPECT_NE(file.parent_path().parent_path(), working.path());
        EXPECT_EQ(std::filesystem::is_regular_file(file), module.built) << file;
        Zanvel::Core::LateLibrary const library(file.c_str(), "The module");
        EXPECT_EQ(library.isOpen(), module.built) << file;
    }
}
