// The host-side API: host windows on the virtual desktop and the debug sink; their content, the
// clock, input injection and screen capture.
#include "QVTXTextCtrl.h"
#include "api/ExportGuard.h"
#include "layout/TextMeasure.h"
#include "platform/gfx/CharacterCoverage.h"
#include "platform/gfx/PngWriter.h"
#include "platform/gfx/Premultiply.h"
#include "platform/win/Clock.h"
#include "platform/win/DebugFormat.h"
#include "platform/win/Cursors.h"
#include "platform/win/DebugOutput.h"
#include "platform/win/Desktop.h"
#include "platform/win/Input.h"
#include "platform/win/Limits.h"
#include "platform/win/MessageQueue.h"
#include "platform/win/ScreenCapture.h"
#include "platform/win/Timers.h"
#include "platform/win/Utf.h"
#include "window/ControlState.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <limits>
#include <memory>

using qvtx::win::Desktop;
using qvtx::win::WindowKind;

namespace {

using qvtx::win::debugPrintf;

// The checks of the host-side calls: each one that fails writes the line saying why.
bool HostWindow(const char* call, HWND hwnd)
{
    const qvtx::win::Window* w = Desktop::instance().find(hwnd);
    if (w && w->kind == WindowKind::Host)
        return true;
    debugPrintf("%s refused: %p is not a host window", call, static_cast<void*>(hwnd));
    return false;
}

bool Given(const char* call, const void* pointer, const char* what)
{
    if (!pointer)
        debugPrintf("%s refused: a null %s", call, what);
    return pointer != nullptr;
}

// The screen rectangle of a window (a host window's client area too: windows have no frame).
bool WindowOnScreen(const char* call, HWND hwnd, RECT* area)
{
    if (GetWindowRect(hwnd, area))
        return true;
    debugPrintf("%s refused: %p is not a window", call, static_cast<void*>(hwnd));
    return false;
}

// The pixels of a picture crossing the API; refused beyond the surface limits, which every
// picture the library keeps or makes stays within.
bool PixelCount(const char* call, int width, int height, std::size_t* count)
{
    if (!qvtx::surfaceFits(width, height)) {
        debugPrintf("%s refused: a picture of %d x %d is beyond the picture limits", call, width, height);
        return false;
    }
    *count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    return true;
}

// Host windows stay within kMaxCoordinate of the origin and no larger than that.
bool ValidPosition(const char* call, int x, int y)
{
    const int k = qvtx::kMaxCoordinate;
    if (x >= -k && x <= k && y >= -k && y <= k)
        return true;
    debugPrintf("%s refused: (%d, %d) is beyond %d pixels from the origin", call, x, y, k);
    return false;
}

bool ValidSize(const char* call, int width, int height)
{
    if (width >= 0 && height >= 0 && width <= qvtx::kMaxCoordinate && height <= qvtx::kMaxCoordinate)
        return true;
    debugPrintf("%s refused: %d x %d is not a size from 0 to %d", call, width, height, qvtx::kMaxCoordinate);
    return false;
}

// Writes edges, not a size: a window at 10,20 that is 100 wide and 50 high comes out as 10, 20,
// 110, 70.
void CopyRect(const RECT& r, int out[4])
{
    out[0] = r.left;
    out[1] = r.top;
    out[2] = r.right;
    out[3] = r.bottom;
}

int InputResult(qvtx::win::InputFate fate)
{
    // NoTarget leaves the switch and shares the final return, so a fate without a case of its own
    // is also reported as no target.
    switch (fate) {
    case qvtx::win::InputFate::Delivered:
        return QVTX_INPUT_DELIVERED;
    case qvtx::win::InputFate::Swallowed:
        return QVTX_INPUT_SWALLOWED;
    case qvtx::win::InputFate::NoTarget:
        break;
    }
    return QVTX_INPUT_NO_TARGET;
}

} // namespace

extern "C" {

QVTX_API const char* qvtxHostVersion(void)
{
    return QVTX_VERSION;
}

QVTX_API int qvtxHostFontFamily(const char* nameUtf8, char* familyUtf8, int capacity)
try {
    // The font caches are the driving thread's like everything else.
    const LibraryCall call;
    if (!call)
        return 0;
    // A text area with only the name set goes through the same rule as every text the library draws.
    auto area = std::make_unique<TextArea>();
    if (nameUtf8)
        qvtx::win::utf8ToUtf16(nameUtf8, std::strlen(nameUtf8), area->szFontName, kNameCapacity);
    const std::u16string requested = TextFamilyName(area.get());
    const TextPathFont font = ResolveTextFont(area.get(), 12);
    if (!font.family.IsAvailable())
        return 0;
    const std::string& used = font.family.resolvedName();
    if (familyUtf8 && capacity > 0) {
        std::size_t n = std::min(used.size(), static_cast<std::size_t>(capacity - 1));
        std::memcpy(familyUtf8, used.data(), n);
        familyUtf8[n] = 0;
    }
    Gdiplus::FontFamily named(requested.c_str());
    return named.GetLastStatus() == Gdiplus::Ok && named.resolvedName() == used ? 1 : 2;
} catch (...) {
    return ExportFailed(__func__, 0);
}

QVTX_API int qvtxHostTextCoverage(const char* nameUtf8, const char* textUtf8, char* missingUtf8, int capacity,
                                  int* characters, int* drawnByFamily)
try {
    // The font caches are the driving thread's like everything else.
    const LibraryCall call;
    if (!call)
        return -1;
    auto area = std::make_unique<TextArea>();
    if (nameUtf8)
        qvtx::win::utf8ToUtf16(nameUtf8, std::strlen(nameUtf8), area->szFontName, kNameCapacity);
    const TextPathFont font = ResolveTextFont(area.get(), 12);
    if (!font.family.IsAvailable())
        return -1;
    const std::u16string text = qvtx::win::utf8ToUtf16(textUtf8 ? textUtf8 : "");
    Gdiplus::CharacterCoverage coverage;
    if (Gdiplus::characterCoverage(text.data(), text.size(), &font.family, 0, &coverage) != Gdiplus::Ok)
        return -1;
    if (missingUtf8 && capacity > 0) {
        std::string written;
        for (char32_t c : coverage.missing) {
            const char16_t units[2] = {char16_t(c < 0x10000 ? c : 0xD800 + ((c - 0x10000) >> 10)),
                                       char16_t(0xDC00 + ((c - 0x10000) & 0x3FF))};
            const std::string one = qvtx::win::utf16ToUtf8(units, c < 0x10000 ? 1 : 2);
            if (written.size() + one.size() >= static_cast<std::size_t>(capacity))
                break;
            written += one;
        }
        std::memcpy(missingUtf8, written.c_str(), written.size() + 1);
    }
    if (characters)
        *characters = static_cast<int>(std::min<std::size_t>(coverage.characters, INT_MAX));
    if (drawnByFamily)
        *drawnByFamily = static_cast<int>(std::min<std::size_t>(coverage.byFamily, INT_MAX));
    return static_cast<int>(std::min<std::size_t>(coverage.missing.size(), INT_MAX));
} catch (...) {
    return ExportFailed(__func__, -1);
}

QVTX_API void qvtxHostSetDebugSink(QvtxDebugSink sink, void* user)
try {
    const LibraryCall call;
    if (!call)
        return;
    qvtx::win::setDebugSink(sink, user);
} catch (...) {
    LogExportFailure(__func__);
}

QVTX_API void qvtxHostSetScreenSize(int width, int height)
try {
    const LibraryCall call;
    if (!call)
        return;
    if (!ValidSize(__func__, width, height))
        return;
    if (width == 0 || height == 0) {
        debugPrintf("%s refused: a screen of %d x %d", __func__, width, height);
        return;
    }
    Desktop::instance().setScreenSize(width, height);
} catch (...) {
    LogExportFailure(__func__);
}

QVTX_API HWND qvtxHostCreateWindow(int x, int y, int width, int height)
try {
    const LibraryCall call;
    if (!call)
        return nullptr;
    if (!ValidPosition(__func__, x, y) || !ValidSize(__func__, width, height))
        return nullptr;
    return Desktop::instance().create(WindowKind::Host, qvtx::win::windowRect(x, y, width, height), WS_VISIBLE, 0,
                                      nullptr, nullptr);
} catch (...) {
    return ExportFailed(__func__, static_cast<HWND>(nullptr));
}

QVTX_API int qvtxHostMoveWindow(HWND hwnd, int x, int y)
try {
    const LibraryCall call;
    if (!call)
        return 0;
    return HostWindow(__func__, hwnd) && ValidPosition(__func__, x, y) &&
           SetWindowPos(hwnd, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
} catch (...) {
    return ExportFailed(__func__, 0);
}

QVTX_API int qvtxHostResizeWindow(HWND hwnd, int width, int height)
try {
    const LibraryCall call;
    if (!call)
        return 0;
    if (!HostWindow(__func__, hwnd) || !ValidSize(__func__, width, height))
        return 0;
    return SetWindowPos(hwnd, nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
} catch (...) {
    return ExportFailed(__func__, 0);
}

QVTX_API int qvtxHostDestroyWindow(HWND hwnd)
try {
    const LibraryCall call;
    if (!call)
        return 0;
    return HostWindow(__func__, hwnd) && DestroyWindow(hwnd);
} catch (...) {
    return ExportFailed(__func__, 0);
}

QVTX_API int qvtxHostGetWindowRect(HWND hwnd, int rect[4])
try {
    const LibraryCall call;
    if (!call)
        return 0;
    RECT r{};
    if (!Given(__func__, rect, "rectangle") || !WindowOnScreen(__func__, hwnd, &r))
        return 0;
    CopyRect(r, rect);
    return 1;
} catch (...) {
    return ExportFailed(__func__, 0);
}

QVTX_API int qvtxHostGetClientRect(HWND hwnd, int rect[4])
try {
    const LibraryCall call;
    if (!call)
        return 0;
    RECT r{};
    if (!Given(__func__, rect, "rectangle") || !WindowOnScreen(__func__, hwnd, &r))
        return 0;
    GetClientRect(hwnd, &r);
    CopyRect(r, rect);
    return 1;
} catch (...) {
    return ExportFailed(__func__, 0);
}

QVTX_API int qvtxHostIsWindowVisible(HWND hwnd)
try {
    const LibraryCall call;
    if (!call)
        return 0;
    return IsWindowVisible(hwnd) ? 1 : 0;
} catch (...) {
    return ExportFailed(__func__, 0);
}

QVTX_API HWND qvtxHostCreateWindowWithContent(int x, int y, int width, int height, const uint32_t* pixels,
                                              int pictureWidth, int pictureHeight)
try {
    const LibraryCall call;
    if (!call)
        return nullptr;
    HWND hwnd = qvtxHostCreateWindow(x, y, width, height);
    if (hwnd && pixels && !qvtxHostSetContent(hwnd, pixels, pictureWidth, pictureHeight)) {
        qvtxHostDestroyWindow(hwnd);
        return nullptr;
    }
    return hwnd;
} catch (...) {
    return ExportFailed(__func__, static_cast<HWND>(nullptr));
}

QVTX_API int qvtxHostSetContent(HWND hwnd, const uint32_t* pixels, int width, int height)
try {
    const LibraryCall call;
    if (!call)
        return 0;
    if (!HostWindow(__func__, hwnd))
        return 0;
    qvtx::win::Picture picture;
    std::size_t count = 0;
    if (pixels) {
        if (!PixelCount(__func__, width, height, &count))
            return 0;
        picture.width = width;
        picture.height = height;
        picture.pixels.resize(count);
        for (std::size_t i = 0; i < count; ++i)
            picture.pixels[i] = qvtx::gfx::premultiply(pixels[i]);
    }
    Desktop::instance().find(hwnd)->content = std::move(picture);
    Desktop::instance().noteChange();
    return 1;
} catch (...) {
    return ExportFailed(__func__, 0);
}

QVTX_API void qvtxHostUseVirtualClock(int useVirtual)
try {
    const LibraryCall call;
    if (!call)
        return;
    if (useVirtual)
        qvtx::win::useVirtualClock();
    else
        qvtx::win::useRealClock();
} catch (...) {
    LogExportFailure(__func__);
}

QVTX_API void qvtxHostAdvanceClock(int milliseconds)
try {
    const LibraryCall call;
    if (!call)
        return;
    qvtx::win::advanceClock(milliseconds);
} catch (...) {
    LogExportFailure(__func__);
}

QVTX_API int64_t qvtxHostClockNow(void)
try {
    const LibraryCall call;
    if (!call)
        return 0;
    return qvtx::win::clockNow();
} catch (...) {
    return ExportFailed(__func__, 0);
}

QVTX_API int qvtxHostPump(int milliseconds)
try {
    const LibraryCall call;
    if (!call)
        return 0;
    return qvtx::win::pumpMessages(milliseconds);
} catch (...) {
    return ExportFailed(__func__, 0);
}

QVTX_API int64_t qvtxHostNextTimerDue(void)
try {
    const LibraryCall call;
    if (!call)
        return -1;
    return qvtx::win::nextTimerDue().value_or(-1);
} catch (...) {
    return ExportFailed(__func__, int64_t(-1));
}

QVTX_API uint64_t qvtxHostScreenChanges(void)
try {
    const LibraryCall call;
    if (!call)
        return 0;
    return Desktop::instance().changeCount();
} catch (...) {
    return ExportFailed(__func__, uint64_t(0));
}

QVTX_API int qvtxHostMouseMove(int x, int y)
try {
    const LibraryCall call;
    if (!call)
        return QVTX_INPUT_NO_TARGET;
    return InputResult(qvtx::win::injectMouseMove(x, y));
} catch (...) {
    return ExportFailed(__func__, 0);
}

QVTX_API int qvtxHostMouseDown(void)
try {
    const LibraryCall call;
    if (!call)
        return QVTX_INPUT_NO_TARGET;
    return InputResult(qvtx::win::injectMouseDown());
} catch (...) {
    return ExportFailed(__func__, 0);
}

QVTX_API int qvtxHostMouseUp(void)
try {
    const LibraryCall call;
    if (!call)
        return QVTX_INPUT_NO_TARGET;
    return InputResult(qvtx::win::injectMouseUp());
} catch (...) {
    return ExportFailed(__func__, 0);
}

QVTX_API int qvtxHostKeyDown(int virtualKey)
try {
    const LibraryCall call;
    if (!call)
        return QVTX_INPUT_NO_TARGET;
    return InputResult(qvtx::win::injectKeyDown(static_cast<UINT>(virtualKey)));
} catch (...) {
    return ExportFailed(__func__, 0);
}

QVTX_API int qvtxHostKeyUp(int virtualKey)
try {
    const LibraryCall call;
    if (!call)
        return QVTX_INPUT_NO_TARGET;
    return InputResult(qvtx::win::injectKeyUp(static_cast<UINT>(virtualKey)));
} catch (...) {
    return ExportFailed(__func__, 0);
}

QVTX_API int qvtxHostChar(int character)
try {
    const LibraryCall call;
    if (!call)
        return QVTX_INPUT_NO_TARGET;
    return InputResult(qvtx::win::injectChar(static_cast<WCHAR>(character)));
} catch (...) {
    return ExportFailed(__func__, 0);
}

QVTX_API int qvtxHostGetCursorId(void)
try {
    const LibraryCall call;
    if (!call)
        return 0;
    return qvtx::win::cursorId(GetCursor());
} catch (...) {
    return ExportFailed(__func__, 0);
}

QVTX_API HWND qvtxHostGetFocus(void)
try {
    const LibraryCall call;
    if (!call)
        return nullptr;
    return GetFocus();
} catch (...) {
    return ExportFailed(__func__, static_cast<HWND>(nullptr));
}

QVTX_API int qvtxHostCaptureScreen(int left, int top, int width, int height, uint32_t* pixels)
try {
    const LibraryCall call;
    if (!call)
        return 0;
    std::size_t count = 0;
    if (!Given(__func__, pixels, "picture") || !ValidPosition(__func__, left, top) ||
        !PixelCount(__func__, width, height, &count))
        return 0;
    qvtx::win::Picture shot = qvtx::win::captureScreen(RECT{left, top, left + width, top + height});
    // The screen is opaque, so its premultiplied pixels are already straight.
    std::copy(shot.pixels.begin(), shot.pixels.end(), pixels);
    return 1;
} catch (...) {
    return ExportFailed(__func__, 0);
}

QVTX_API int qvtxHostCaptureWindow(HWND hwnd, uint32_t* pixels, int capacity)
try {
    const LibraryCall call;
    if (!call)
        return 0;
    RECT area{};
    std::size_t count = 0;
    if (!WindowOnScreen(__func__, hwnd, &area) ||
        !PixelCount(__func__, area.right - area.left, area.bottom - area.top, &count))
        return 0;
    if (pixels && capacity >= static_cast<int>(count)) {
        qvtx::win::Picture shot = qvtx::win::captureScreen(area);
        std::copy(shot.pixels.begin(), shot.pixels.end(), pixels);
    }
    return static_cast<int>(count);
} catch (...) {
    return ExportFailed(__func__, 0);
}

QVTX_API int qvtxHostCapturePng(HWND hwnd, const char* pathUtf8)
try {
    const LibraryCall call;
    if (!call)
        return 0;
    if (!Given(__func__, pathUtf8, "path"))
        return 0;
    RECT area{};
    if (hwnd) {
        if (!WindowOnScreen(__func__, hwnd, &area))
            return 0;
    } else {
        SIZE screen = Desktop::instance().screenSize();
        area = RECT{0, 0, screen.cx, screen.cy};
    }
    std::size_t count = 0;
    if (!PixelCount(__func__, area.right - area.left, area.bottom - area.top, &count))
        return 0;
    if (count == 0) {
        debugPrintf("%s refused: the window has no pixels", __func__);
        return 0;
    }
    qvtx::win::Picture shot = qvtx::win::captureScreen(area);
    qvtx::gfx::PngRows rows(shot.width, shot.height, shot.pixels.data(), shot.width * 4);
    // The capture is let go before compressing, so that the two never take memory together.
    std::vector<std::uint32_t>().swap(shot.pixels);
    if (qvtx::gfx::writePngRows(pathUtf8, std::move(rows)) == Gdiplus::Ok)
        return 1;
    debugPrintf("%s failed: %s cannot be written: %s", __func__, pathUtf8, std::strerror(errno));
    return 0;
} catch (...) {
    return ExportFailed(__func__, 0);
}

QVTX_API int qvtxHostSetPictureBudget(int64_t bytes)
try {
    const LibraryCall call;
    if (!call)
        return 0;
    if (bytes <= 0) {
        debugPrintf("qvtxHostSetPictureBudget refused: a budget of %lld bytes", static_cast<long long>(bytes));
        return 0;
    }
    SetPictureBudget(bytes);
    return 1;
} catch (...) {
    return ExportFailed(__func__, 0);
}

} // extern "C"
