// A fuzz target replays its committed corpus as an ordinary test.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

// The fuzz target linked with this test defines it.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

TEST(FuzzCorpus, TargetSurvivesEveryCorpusFile)
{
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(QVTX_FUZZ_CORPUS)) {
        std::ifstream in(entry.path(), std::ios::binary);
        // The extra parentheses keep this from being parsed as a function declaration.
        std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // The result is ignored: a target fails by crashing.
        LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
        ++files;
    }
    // Without this an empty directory would pass.
    EXPECT_GT(files, 0) << "the corpus " << QVTX_FUZZ_CORPUS << " is empty";
}
