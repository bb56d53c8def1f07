// The host-side API: host windows on the virtual desktop and the debug sink.
#include "QVTXTextCtrl.h"
#include "platform/win/DebugOutput.h"
#include "platform/win/Desktop.h"

using qvtx::win::Desktop;
using qvtx::win::WindowKind;

namespace {
bool IsHostWindow(HWND hwnd)
{
    const qvtx::win::Window* w = Desktop::instance().find(hwnd);
    return w && w->kind == WindowKind::Host;
}

void CopyRect(const RECT& r, int out[4])
{
    out[0] = r.left;
    out[1] = r.top;
    out[2] = r.right;
    out[3] = r.bottom;
}
} // namespace

extern "C" {

QVTX_API void qvtxHostSetDebugSink(QvtxDebugSink sink, void* user)
{
    qvtx::win::setDebugSink(sink, user);
}

QVTX_API void qvtxHostSetScreenSize(int width, int height)
{
    if (width > 0 && height > 0)
        Desktop::instance().setScreenSize(width, height);
}

QVTX_API HWND qvtxHostCreateWindow(int x, int y, int width, int height)
{
    if (width < 0 || height < 0)
        return nullptr;
    return Desktop::instance().create(WindowKind::Host, RECT{x, y, x + width, y + height}, WS_VISIBLE, 0, nullptr,
                                      nullptr);
}

QVTX_API int qvtxHostMoveWindow(HWND hwnd, int x, int y)
{
    return IsHostWindow(hwnd) && SetWindowPos(hwnd, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

QVTX_API int qvtxHostResizeWindow(HWND hwnd, int width, int height)
{
    if (!IsHostWindow(hwnd) || width < 0 || height < 0)
        return 0;
    return SetWindowPos(hwnd, nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

QVTX_API int qvtxHostDestroyWindow(HWND hwnd)
{
    return IsHostWindow(hwnd) && DestroyWindow(hwnd);
}

QVTX_API int qvtxHostGetWindowRect(HWND hwnd, int rect[4])
{
    RECT r{};
    if (!rect || !GetWindowRect(hwnd, &r))
        return 0;
    CopyRect(r, rect);
    return 1;
}

QVTX_API int qvtxHostGetClientRect(HWND hwnd, int rect[4])
{
    RECT r{};
    if (!rect || !GetClientRect(hwnd, &r))
        return 0;
    CopyRect(r, rect);
    return 1;
}

} // extern "C"
