// The host-side pictures: the picture decoder, and whole frames of a control's titles composed as
// its exports draw them.
#include "QVTXTextCtrl.h"
#include "api/ExportGuard.h"
#include "platform/afx/ModuleState.h"
#include "platform/gfx/Bitmap.h"
#include "platform/gfx/Image.h"
#include "platform/gfx/PngWriter.h"
#include "platform/gfx/Premultiply.h"
#include "platform/win/DebugFormat.h"
#include "platform/win/Limits.h"
#include "platform/win/Utf.h"
#include "window/ControlState.h"
#include "window/FrameComposition.h"

#include <cstring>
#include <memory>

using qvtx::win::debugPrintf;

namespace {

// Whether a frame of width x height of the control can be asked for; a log line says why not.
bool FrameRequest(SubtitleCtrl* ctrl, int width, int height, const char* call)
{
    if (!IsUsableControl(ctrl, call))
        return false;
    if (width <= 0 || height <= 0 || !qvtx::surfaceFits(width, height)) {
        debugPrintf("%s refused: %d x %d is not a picture size (1 to %d pixels a side, %lld pixels)", call, width,
                    height, qvtx::kMaxSurfaceSide, static_cast<long long>(qvtx::kMaxSurfacePixels));
        return false;
    }
    return true;
}

// The frame composed; null, with a log line saying why, when the control cannot draw it.
std::unique_ptr<Gdiplus::Bitmap> ComposedFrame(SubtitleCtrl* ctrl, int width, int height, const char* call)
{
    auto frame = std::make_unique<Gdiplus::Bitmap>(width, height, Gdiplus::PixelFormat32bppARGB);
    if (frame->GetLastStatus() != Gdiplus::Ok) {
        debugPrintf("%s failed! no memory for a frame of %d x %d", call, width, height);
        return nullptr;
    }
    if (!ComposeFrame(ctrl, *frame))
        return nullptr;
    return frame;
}

// The host's copy of `count` premultiplied pixels, as straight ARGB.
void CopyStraight(const std::uint32_t* source, int count, uint32_t* out)
{
    for (int i = 0; i < count; ++i)
        out[i] = qvtx::gfx::unpremultiply(source[i]);
}

} // namespace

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
        CopyStraight(image.pixels(), needed, pixels);
    }
    return needed;
} catch (...) {
    return ExportFailed(__func__, 0);
}

extern "C" QVTX_API int qvtxHostComposeFrame(SubtitleCtrl* ctrl, int width, int height, uint32_t* pixels,
                                             int capacity)
try {
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    const LibraryCall call;
    if (!call)
        return 0;
    if (!FrameRequest(ctrl, width, height, __func__))
        return 0;
    const int needed = width * height;
    if (!pixels || capacity < needed)
        return needed;
    const std::unique_ptr<Gdiplus::Bitmap> frame = ComposedFrame(ctrl, width, height, __func__);
    if (!frame)
        return 0;
    CopyStraight(frame->pixels(), needed, pixels);
    return needed;
} catch (...) {
    return ExportFailed(__func__, 0);
}

extern "C" QVTX_API int qvtxHostComposeFramePng(SubtitleCtrl* ctrl, int width, int height, const char* pathUtf8)
try {
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    const LibraryCall call;
    if (!call)
        return 0;
    if (!FrameRequest(ctrl, width, height, __func__))
        return 0;
    if (!pathUtf8) {
        debugPrintf("%s refused: a null path", __func__);
        return 0;
    }
    std::unique_ptr<Gdiplus::Bitmap> frame = ComposedFrame(ctrl, width, height, __func__);
    if (!frame)
        return 0;
    qvtx::gfx::PngRows rows(width, height, frame->pixels(), frame->stride());
    // The frame is let go before compressing, so that the two never take memory together.
    frame.reset();
    return qvtx::gfx::writePngRows(pathUtf8, std::move(rows)) == Gdiplus::Ok;
} catch (...) {
    return ExportFailed(__func__, 0);
}

extern "C" QVTX_API int qvtxHostGetFrameBox(SubtitleCtrl* ctrl, int index, int width, int box[4])
try {
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    const LibraryCall call;
    if (!call)
        return 0;
    if (!box || width <= 0) {
        debugPrintf("%s refused: %s", __func__, box ? "a frame width of 0 or less" : "a null box");
        return 0;
    }
    RECT r{};
    if (!FrameBoxOf(ctrl, index, width, &r))
        return 0;
    box[0] = r.left;
    box[1] = r.top;
    box[2] = r.right;
    box[3] = r.bottom;
    return 1;
} catch (...) {
    return ExportFailed(__func__, 0);
}
