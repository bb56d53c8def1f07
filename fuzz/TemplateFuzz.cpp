// Fuzz target: any bytes as a template file must read or fail cleanly, and a template that reads
// must become a control whose every area renders and exports, or fail to be created cleanly.
#include "FuzzSupport.h"
#include "template/ReadTemplate.h"

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzzing::Workplace& place = fuzzing::Workplace::get();
    // Named "t", so that a background finds its picture "t0.png" beside it.
    place.write("t.json", data, size);
    const std::u16string path = place.wide("t.json");
    SubtitleCtrl read{};
    if (!ReadTemplate(&read, path.c_str()))
        return 0;
    FreeTemplateData(&read);

    SubtitleCtrl* ctrl = CreateTextWnd(place.host(), 16.0 / 9.0, path.c_str(), 1, 1);
    if (!ctrl)
        return 0;
    const std::u16string out = place.wide("area.png");
    for (int i = 0; i < TextWndGetWindowCount(ctrl); ++i) {
        QVTX_WCHAR buffer[1024] = {};
        out.copy(buffer, out.size());
        TextWndSaveImage2(ctrl, i, buffer, 640, 360);
        out.copy(buffer, out.size());
        TextWndSaveImage(ctrl, i, buffer);
    }
    DestoryTextWnd(ctrl);
    return 0;
}
