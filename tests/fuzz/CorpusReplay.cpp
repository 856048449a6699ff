// Runs a fuzz target's entry point over every file of the given folders, so that the seed
// corpus and the inputs that once crashed a reader are replayed by the ordinary test build,
// without libFuzzer.
#include "Zanvel/Core/ThreadSanitizerDefaults.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <vector>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv);
extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size);

namespace {

std::vector<char> readFile(std::filesystem::path const& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::vector<char>(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

} // namespace

int main(int argc, char** argv)
{
    LLVMFuzzerInitialize(&argc, &argv);
    int replayed = 0;
    for (int i = 1; i < argc; ++i)
    {
        for (auto const& entry : std::filesystem::directory_iterator(argv[i]))
        {
            if (!entry.is_regular_file())
                continue;
            std::vector<char> const bytes = readFile(entry.path());
            LLVMFuzzerTestOneInput(reinterpret_cast<std::uint8_t const*>(bytes.data()), bytes.size());
            ++replayed;
        }
    }
    std::cout << "replayed " << replayed << " inputs\n";
    return replayed > 0 ? 0 : 1;
}
