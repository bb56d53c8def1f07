// Fuzz target: any bytes as a template file must read or fail cleanly.
#include "template/ReadTemplate.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const std::string path = "/tmp/qvtx-fuzz-template-" + std::to_string(getpid()) + ".json";
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return 0;
    std::fwrite(data, 1, size, file);
    std::fclose(file);
    std::u16string wide(path.begin(), path.end());
    SubtitleCtrl ctrl{};
    if (ReadTemplate(&ctrl, wide.c_str()))
        FreeTemplateData(&ctrl);
    return 0;
}
