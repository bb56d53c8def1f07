// The host-side picture decoder.
#include "QVTXTextCtrl.h"
#include "api/ExportGuard.h"
#include "platform/gfx/Image.h"
#include "platform/gfx/Premultiply.h"
#include "platform/win/DebugFormat.h"
#include "platform/win/Utf.h"
#include "window/ControlState.h"

#include <cstring>

extern "C" QVTX_API int qvtxHostLoadPicture(const char* pathUtf8, uint32_t* pixels, int capacity, int* width,
                                            int* height)
try {
    const LibraryCall call;
    if (!call)
        return 0;
    if (!pathUtf8) {
        qvtx::win::debugPrintf("qvtxHostLoadPicture refused: a null path");
        return 0;
    }
    std::u16string path = qvtx::win::utf8ToUtf16(pathUtf8, std::strlen(pathUtf8));
    Gdiplus::Image image(path.c_str());
    if (image.GetLastStatus() != Gdiplus::Ok || !image.pixels()) {
        qvtx::win::debugPrintf("qvtxHostLoadPicture failed: %s cannot be decoded (status %d)", pathUtf8,
                               image.GetLastStatus());
        return 0;
    }
    int w = static_cast<int>(image.GetWidth()), h = static_cast<int>(image.GetHeight());
    if (width)
        *width = w;
    if (height)
        *height = h;
    int needed = w * h;
    if (pixels && capacity >= needed) {
        const std::uint32_t* source = image.pixels();
        for (int i = 0; i < needed; ++i)
            pixels[i] = qvtx::gfx::unpremultiply(source[i]);
    }
    return needed;
} catch (...) {
    return ExportFailed(__func__, 0);
}
