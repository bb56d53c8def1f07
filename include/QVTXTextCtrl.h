/* QVTXTextCtrl: editable, styled caption and title boxes over a host's video preview.
 *
 * Every function takes the control returned by CreateTextWnd first and the index of an area
 * (0 to TextWndGetWindowCount() - 1) second, and returns 1 on success and 0 on failure: a null,
 * destroyed or unknown control, an index out of range, an area without a window, or a failed
 * operation. A call that fails changes nothing, and writes a line to the debug sink saying why.
 *
 * Threads: one thread per process drives the library. The windows, timers, input hooks and the
 * library's state belong to the process, not to a control, and nothing in the library locks them.
 * The thread that creates the first control drives the library until the last control is
 * destroyed; every call from another thread meanwhile, to these functions or to the host-side API
 * below, is refused (failure value, and a log line). Every callback runs on the driving thread.
 */
#ifndef QVTX_TEXT_CTRL_H
#define QVTX_TEXT_CTRL_H

#include <stdint.h>

#if defined(QVTX_BUILDING_LIBRARY)
#define QVTX_API __attribute__((visibility("default")))
#else
#define QVTX_API
#endif

#ifdef __cplusplus
extern "C" {
typedef char16_t QVTX_WCHAR; /* UTF-16 code unit */
#else
typedef uint16_t QVTX_WCHAR;
#endif

typedef struct HWND__* HWND;
typedef struct SubtitleCtrl SubtitleCtrl;

/* Host callbacks. */
typedef int (*MouseEventProc)(int index, int event, int x, int y, void* user);
typedef int (*FocusEventProc)(int index, void* user);
typedef int (*KillFocusEventProc)(int index, void* user);
typedef int (*TextChangeEventProc)(int index, const QVTX_WCHAR* text, void* user);
typedef int (*ChangeEventProc)(int index, int kind, double left, double top, double right, double bottom,
                               void* user);

/* The record through which the host reads and changes an area's text and style: 2300 bytes,
 * packed to 4 bytes, little-endian. Strings are UTF-16 and terminated within their arrays;
 * colours hold red in the low byte, then green and blue. */
#pragma pack(push, 4)
typedef struct TextParam {
    int32_t nType;
    int32_t nIndex;
    int32_t nMotion;
    double dMotionTime;
    double dDelay;
    double dDuration;
    double dFadeInTime;
    double dFadeOutTime;
    QVTX_WCHAR szText[1024];
    QVTX_WCHAR szFontName[64];
    int32_t nFontSize;
    uint32_t clrFont;
    double dAlpha;
    int32_t nStrokeWidth;
    uint32_t clrStroke;
    int32_t nShadow;
    uint32_t clrShadow;
    int32_t bBold;
    int32_t bItalic;
    int32_t bUnderline;
    int32_t nAlignment;
    int32_t bVertical;
    int32_t bUseBackClr;
    uint32_t clrBack;
    double dBackColorAlpha;
    uint32_t clrRect;
} TextParam;
#pragma pack(pop)

/* The system's exports. */
QVTX_API SubtitleCtrl* CreateTextWnd(HWND hParent, double dAspectRatio, const QVTX_WCHAR* pszTemplate, int nShow,
                                     int nOnlySaveImg);
QVTX_API int DestoryTextWnd(SubtitleCtrl* ctrl);
QVTX_API int TextWndGetWindowCount(SubtitleCtrl* ctrl);
QVTX_API HWND TextWndGetWindowHwnd(SubtitleCtrl* ctrl, int index);
QVTX_API int TextWndGetTextParam(SubtitleCtrl* ctrl, int index, TextParam* param);
QVTX_API int TextWndUpdateTextParam(SubtitleCtrl* ctrl, int index, const TextParam* param);
QVTX_API int TextWndUpdateText(SubtitleCtrl* ctrl, int index, const QVTX_WCHAR* text);
QVTX_API int TextWndSetVertical(SubtitleCtrl* ctrl, int index, int vertical);
QVTX_API int TextWndUpdateCurSel(SubtitleCtrl* ctrl, int index, int position);
QVTX_API int TextWndSetScale(SubtitleCtrl* ctrl, int index, float scale);
QVTX_API float TextWndGetScale(SubtitleCtrl* ctrl, int index);
QVTX_API int TextWndUpdateAngle(SubtitleCtrl* ctrl, int index, int angle);
QVTX_API int TextWndGetAngle(SubtitleCtrl* ctrl, int index);
QVTX_API int TextWndGetShowRect(SubtitleCtrl* ctrl, int index, double* left, double* top, double* right,
                                double* bottom);
QVTX_API int TextWndGetShowRect2(SubtitleCtrl* ctrl, int index, double* left, double* top, double* right,
                                 double* bottom);
QVTX_API int TextWndSetShowRect(SubtitleCtrl* ctrl, int index, double left, double top, double right,
                                double bottom);
QVTX_API int TextWndShow(SubtitleCtrl* ctrl, int index, int show);
QVTX_API int TextWndSetFocusStatus(SubtitleCtrl* ctrl, int index, int focus);
QVTX_API int TextWndSetAllFocusStatus(SubtitleCtrl* ctrl);
QVTX_API int TextWndKeepAspect(SubtitleCtrl* ctrl, int index, int keep);
/* Writes the area as a PNG file at `path` (UTF-16, terminated). For a video area no file is written:
 * the video's path is copied into `path` instead, up to 1024 UTF-16 units with the terminator, so
 * `path` MUST be a buffer of at least 1024 units (qvtxHostGetVideoPath takes a buffer of any size).
 * TextWndSaveImage writes the box at its size on screen; TextWndSaveImage2 scales it for a video
 * frame of width x height, both above 0 (otherwise it returns 0 and writes nothing). */
QVTX_API int TextWndSaveImage(SubtitleCtrl* ctrl, int index, QVTX_WCHAR* path);
QVTX_API int TextWndSaveImage2(SubtitleCtrl* ctrl, int index, QVTX_WCHAR* path, int width, int height);
QVTX_API int TextWndSetMouseEventFun(SubtitleCtrl* ctrl, MouseEventProc proc, void* user);
QVTX_API int TextWndSetFocusEventFun(SubtitleCtrl* ctrl, FocusEventProc proc, void* user);
QVTX_API int TextWndKillFocusEventFun(SubtitleCtrl* ctrl, KillFocusEventProc proc, void* user);
QVTX_API int TextWndSetTextChangeEventFun(SubtitleCtrl* ctrl, TextChangeEventProc proc, void* user);
QVTX_API int TextWndSetChangeEventFun(SubtitleCtrl* ctrl, ChangeEventProc proc, void* user);

/* CreateTextWnd takes an aspect ratio (video width / height) from 0.01 to 100.
 *
 * Host-side API: the virtual desktop the library's windows live on. A host on Linux, and every
 * test, creates its preview window here and drives the library through the exports above. */

/* Copies a video area's path (UTF-16, terminated) into `buffer` of `capacity` units when it fits,
 * and never writes past it. Returns the units the path needs with its terminator, so a call with
 * capacity 0 asks for the size; 0 for a bad control or index, or an area that is not a video. */
QVTX_API int qvtxHostGetVideoPath(SubtitleCtrl* ctrl, int index, QVTX_WCHAR* buffer, int capacity);

/* The memory the pictures of one control's windows may take together (default 512 MiB): a
 * creation that would need more fails (CreateTextWnd returns null with a log line), and so does a
 * later change that would grow them past it. Applies to every control from the next picture on.
 * Returns 1, or 0 (nothing changes) for a budget of 0 or less. */
QVTX_API int qvtxHostSetPictureBudget(int64_t bytes);

/* The library's version, "MAJOR.MINOR.PATCH"; MAJOR is the number in the library's soname. */
QVTX_API const char* qvtxHostVersion(void);

/* The font family the library draws a text with whose font name is `nameUtf8` (null or empty: the
 * default "Times New Roman"), written into `familyUtf8` (UTF-8, cut to `capacity` bytes with the
 * terminator). Returns 1 when that is the named family or the metric-compatible family fontconfig
 * puts in its place (e.g. "Liberation Serif" for "Times New Roman"), 2 when the name is not installed
 * and the generic sans-serif family stands in, 0 when no font is available at all. */
QVTX_API int qvtxHostFontFamily(const char* nameUtf8, char* familyUtf8, int capacity);

/* Receives every diagnostic line of the library (UTF-8, one line per call); null stops them. */
typedef void (*QvtxDebugSink)(const char* line, void* user);
QVTX_API void qvtxHostSetDebugSink(QvtxDebugSink sink, void* user);

/* The screen size (default 1920 x 1080). */
QVTX_API void qvtxHostSetScreenSize(int width, int height);

/* A visible host window at (x, y) with a client area of width x height; null when the size is
 * negative, or a coordinate or side is beyond 16777216 (2^24) pixels. Host windows have no frame:
 * window and client area coincide. */
QVTX_API HWND qvtxHostCreateWindow(int x, int y, int width, int height);
QVTX_API int qvtxHostMoveWindow(HWND hwnd, int x, int y);
QVTX_API int qvtxHostResizeWindow(HWND hwnd, int width, int height);
QVTX_API int qvtxHostDestroyWindow(HWND hwnd);
/* Rectangles as left, top, right, bottom; screen coordinates for the window, client coordinates
 * (0, 0, width, height) for its client area. */
QVTX_API int qvtxHostGetWindowRect(HWND hwnd, int rect[4]);
QVTX_API int qvtxHostGetClientRect(HWND hwnd, int rect[4]);
/* 1 when the window (any window of the desktop, the library's boxes too) is shown. */
QVTX_API int qvtxHostIsWindowVisible(HWND hwnd);

/* ---- Host-side API: content, clock, input and capture ----
 *
 * Pictures cross this API as 32-bit ARGB values (0xAARRGGBB, straight alpha), rows top to bottom,
 * `width` values a row. */

/* A host window as qvtxHostCreateWindow makes it, showing `pixels` (pictureWidth x pictureHeight)
 * from its top-left corner; null pixels: black. */
QVTX_API HWND qvtxHostCreateWindowWithContent(int x, int y, int width, int height, const uint32_t* pixels,
                                              int pictureWidth, int pictureHeight);
/* Replaces what a host window shows (a copy is kept); null pixels make it black again. Parts of the
 * window the picture does not reach are black. Pictures crossing this API (content, captures) are
 * at most 16384 pixels a side and 2^26 pixels; larger ones are refused (0). */
QVTX_API int qvtxHostSetContent(HWND hwnd, const uint32_t* pixels, int width, int height);

/* The clock behind timers and input times: real by default. The virtual clock starts at
 * 2026-01-05 09:00:00.000 local time and moves only through qvtxHostAdvanceClock and
 * qvtxHostPump; nothing ever waits on it. Switching to it again restarts it. */
QVTX_API void qvtxHostUseVirtualClock(int useVirtual);
/* Moves the virtual clock without dispatching anything; ignored on the real clock. */
QVTX_API void qvtxHostAdvanceClock(int milliseconds);
/* Milliseconds since the clock started. */
QVTX_API int64_t qvtxHostClockNow(void);
/* Runs the message loop for `milliseconds` of clock time (0: only what is waiting now), firing the
 * timers that fall due in order. Returns the number of messages dispatched. */
QVTX_API int qvtxHostPump(int milliseconds);
/* The clock time at which the next timer falls due (it may have passed), or -1 when no timer runs:
 * a host with a loop of its own sleeps until then, or until input arrives, and then pumps. */
QVTX_API int64_t qvtxHostNextTimerDue(void);

/* Input as a user makes it, in screen coordinates. Each event passes the input hooks first, then
 * goes to its window as a message that the next qvtxHostPump delivers. Returns one of: */
#define QVTX_INPUT_NO_TARGET 0 /* no window takes it (none under the cursor, no focus window) */
#define QVTX_INPUT_DELIVERED 1
#define QVTX_INPUT_SWALLOWED 2 /* a hook kept it from every window */
QVTX_API int qvtxHostMouseMove(int x, int y);
/* The left button, at the cursor. */
QVTX_API int qvtxHostMouseDown(void);
QVTX_API int qvtxHostMouseUp(void);
/* Virtual-key codes (VK_LEFT 37, VK_CONTROL 17, 'A' 65, ...). */
QVTX_API int qvtxHostKeyDown(int virtualKey);
QVTX_API int qvtxHostKeyUp(int virtualKey);
/* One UTF-16 unit typed without a key of its own. */
QVTX_API int qvtxHostChar(int character);

/* The cursor shown now as its system id (32512 arrow, 32642 to 32646 the sizing arrows), 0 for
 * none; the window holding the keyboard focus, or null. */
QVTX_API int qvtxHostGetCursorId(void);
QVTX_API HWND qvtxHostGetFocus(void);

/* The screen as a user sees it: windows composed in z-order, layered windows blended with their
 * alpha, hidden windows left out, black where nothing is. Fills width x height opaque pixels of the
 * screen rectangle at (left, top) into `pixels`. Returns 1, or 0 for a null buffer or a negative
 * size. */
QVTX_API int qvtxHostCaptureScreen(int left, int top, int width, int height, uint32_t* pixels);
/* The client area of a window as the screen shows it, into `pixels` of `capacity` values; returns
 * the number of values the area needs, so a call with capacity 0 asks for the size. 0 for a bad
 * window. */
QVTX_API int qvtxHostCaptureWindow(HWND hwnd, uint32_t* pixels, int capacity);
/* A count that grows whenever what the screen shows may have changed: a window made, destroyed,
 * moved, resized, shown, hidden or restacked, a layered window given a picture, a host window given
 * content. A host that presents the screen elsewhere presents it again when the count moved. */
QVTX_API uint64_t qvtxHostScreenChanges(void);
/* A window's client area (the whole screen when hwnd is null) as a PNG file; returns 1 when the
 * file was written. When a file cannot be written, here and in TextWndSaveImage and
 * TextWndSaveImage2, errno holds the system's reason. */
QVTX_API int qvtxHostCapturePng(HWND hwnd, const char* pathUtf8);

/* Decodes a PNG or JPEG file for a host's own use (e.g. the frame it shows) into `pixels` of
 * `capacity` values (ARGB as above) and sets its size; returns the number of values the picture
 * needs, so a call with capacity 0 asks for the size, and 0 when the file cannot be decoded. */
QVTX_API int qvtxHostLoadPicture(const char* pathUtf8, uint32_t* pixels, int capacity, int* width, int* height);

#ifdef __cplusplus
}
#endif

#endif
