/* QVTXTextCtrl: editable, styled caption and title boxes over a host's video preview.
 *
 * docs/host-guide.md (installed in share/doc/QVTXTextCtrl/docs/) explains every declaration below
 * at length: the model, each argument's meaning, unit and range, each result and failure line, the
 * callbacks and when they fire, coordinates, and how an export sits on the frame.
 *
 * The library keeps a desktop of its own: the host creates its preview window there
 * (qvtxHostCreateWindow), lays a control's boxes over it (CreateTextWnd), forwards the user's input
 * (qvtxHostMouseMove, qvtxHostKeyDown, qvtxHostChar, ...), pumps the library's messages and timers
 * (qvtxHostPump at qvtxHostNextTimerDue) and shows the preview again whenever qvtxHostScreenChanges
 * moves (qvtxHostCaptureWindow).
 *
 * Every function takes the control returned by CreateTextWnd first and the index of an area
 * (0 to TextWndGetWindowCount() - 1) second, and returns 1 on success and 0 on failure: a null,
 * destroyed or unknown control, an index out of range, an area without a window, or a failed
 * operation. A call that fails changes nothing, and writes a line to the debug sink saying why.
 *
 * Threads: one thread per process drives the library. The windows, timers, input hooks, fonts and
 * the library's state belong to the process, not to a control. A call takes the library for its
 * whole length; the thread that creates a control keeps it until the last control is destroyed.
 * Every call from another thread meanwhile, to these functions or to the host-side API below, is
 * refused with its failure value. A refusal is counted (QvtxState.refusedCalls) and never reaches
 * the debug sink on the refused thread: the driving thread writes its line at its next call. Every
 * callback and every debug line runs on the driving thread, inside the library call that caused it.
 *
 * A callback may destroy its own control (or another): DestoryTextWnd returns 1, every call on the
 * control fails from then on, no further callback of it is fired, and its windows go when the
 * library's outermost call under way returns. A destroyed control's handle is never accepted again,
 * even when a later control is created. A debug sink that throws is caught inside the library.
 */
#ifndef QVTX_TEXT_CTRL_H
#define QVTX_TEXT_CTRL_H

#include <stdint.h>

#if defined(QVTX_BUILDING_LIBRARY)
#define QVTX_API __attribute__((visibility("default")))
#else
#define QVTX_API
#endif

/* The largest picture the library keeps or takes (a box's picture, a decoded image, a host's
 * content, a capture, an export): QVTX_MAX_PICTURE_SIDE pixels a side and QVTX_MAX_PICTURE_PIXELS
 * pixels (256 MiB of ARGB). Larger ones come only from absurd font sizes, scales or files. */
#define QVTX_MAX_PICTURE_SIDE 16384
#define QVTX_MAX_PICTURE_PIXELS (1 << 26)
/* The largest box side of an export scaled for a video width: the width of 4K UHD video. */
#define QVTX_MAX_EXPORT_SIDE 3840
/* The largest template file CreateTextWnd reads: 4 MiB, thousands of times a real template's size.
 * A larger file, or one that is not a regular file (a FIFO, a device, a folder), is refused with a
 * log line. */
#define QVTX_MAX_TEMPLATE_BYTES (4 << 20)

#ifdef __cplusplus
extern "C" {
typedef char16_t QVTX_WCHAR; /* UTF-16 code unit */
#else
typedef uint16_t QVTX_WCHAR;
#endif

/* A window of the library's desktop: a host window, or an area's box. */
typedef struct HWND__* HWND;
/* A control: the opaque handle CreateTextWnd returns. */
typedef struct SubtitleCtrl SubtitleCtrl;

/* Host callbacks, registered per control with the TextWnd...EventFun calls. `index` is the area's
 * index. Each runs inside the library call that caused it; read the library there, but post what
 * changes boxes to the host's own loop. */
/* A press (event 0) or a move with the button held (2) that reached a box's own window, and every
 * release (1), in screen pixels. The slot holds the control's own handler, which moves every
 * selected box together; registering a mouse callback replaces it. The result is ignored. */
typedef int (*MouseEventProc)(int index, int event, int x, int y, void* user);
/* A box gained the keyboard focus because the user clicked it. The result is ignored. */
typedef int (*FocusEventProc)(int index, void* user);
/* A box lost the keyboard focus (another click, a turn, the control's destruction). Ignored result. */
typedef int (*KillFocusEventProc)(int index, void* user);
/* The user changed a text while editing it in place: `text` is the whole new text (UTF-16, CR LF
 * between lines), valid only during the call. Not fired for TextWndUpdateText. Ignored result. */
typedef int (*TextChangeEventProc)(int index, const QVTX_WCHAR* text, void* user);
/* A box's edges as fractions of the video frame (left, top, right, bottom: see TextWndGetShowRect).
 * Kind 1: a move the user's drag asks for, before it happens (for a turned box, the upright box's
 * fractions); return 1 to let it happen, anything else keeps the box where it is. Kind 0: a change
 * that happened (resize by an edge or corner, nudge, keystroke, TextWndUpdateText,
 * TextWndUpdateTextParam, TextWndSetScale, TextWndSetVertical), the window's fractions; the result
 * is ignored. */
typedef int (*ChangeEventProc)(int index, int kind, double left, double top, double right, double bottom,
                               void* user);

/* The record through which the host reads and changes an area's text and style: 2300 bytes,
 * packed to 4 bytes, little-endian. Strings are UTF-16 and terminated within their arrays;
 * colours hold red in the low byte, then green and blue; opacities are 0 to 1. TextWndGetTextParam
 * fills it; TextWndUpdateTextParam applies the text and style fields to a text, clrRect to a colour
 * rectangle, nMotion, dMotionTime and dDelay to every area, and ignores the read-only ones. */
#pragma pack(push, 4)
typedef struct TextParam {
    int32_t nType;        /* 0 text, 1 colour rectangle, 2 image (a video reports 2); read only */
    int32_t nIndex;       /* the area's index; read only */
    int32_t nMotion;      /* the template's motion number, kept for the host */
    double dMotionTime;   /* seconds, kept for the host */
    double dDelay;        /* seconds, kept for the host */
    double dDuration;     /* seconds; read only */
    double dFadeInTime;   /* seconds; read only */
    double dFadeOutTime;  /* seconds; read only */
    QVTX_WCHAR szText[1024];   /* the text, at most 1023 units, lines separated by CR LF */
    QVTX_WCHAR szFontName[64]; /* the family; "Times New Roman" when the template names none */
    int32_t nFontSize;    /* pixels of the 640 x 360 design grid, drawn x the display scale; 0: fitted */
    uint32_t clrFont;
    double dAlpha;        /* the text's opacity: 0 is invisible */
    int32_t nStrokeWidth; /* outline width in pixels, 0: none */
    uint32_t clrStroke;
    int32_t nShadow;      /* above 0: a shadow */
    uint32_t clrShadow;
    int32_t bBold;
    int32_t bItalic;
    int32_t bUnderline;   /* only here: templates have no underline */
    int32_t nAlignment;   /* 0 left, 1 center, 2 right (another value: left) */
    int32_t bVertical;
    int32_t bUseBackClr;  /* fill the box with clrBack at dBackColorAlpha */
    uint32_t clrBack;
    double dBackColorAlpha;
    uint32_t clrRect;     /* the colour of a colour rectangle */
} TextParam;
#pragma pack(pop)

/* ---- The system's exports ---- */

/* A control over host window `hParent` from the template file `pszTemplate` (UTF-16 path; its media
 * names are relative to its folder), for a video of aspect `dAspectRatio` (width / height, 0.01 to
 * 100). nShow 0 creates the boxes hidden. nOnlySaveImg non-zero makes a control that only renders
 * pictures (no input hooks, not current, no timers, disabled windows); 0 an interactive one, which
 * becomes the current control that input goes to. Null, with a log line, when the host window is
 * not a window, the ratio is out of range, the template cannot be read or is not a template
 * (a JSON object with a string "name"), or its pictures cannot be made or exceed the budget. */
QVTX_API SubtitleCtrl* CreateTextWnd(HWND hParent, double dAspectRatio, const QVTX_WCHAR* pszTemplate, int nShow,
                                     int nOnlySaveImg);
/* Destroys the control (the spelling is the system's own): its hooks, its windows, its memory.
 * The box with the keyboard focus fires the kill-focus callback meanwhile. 1, or 0 for a null or
 * dead control. Destroy controls before the host window they lie over. */
QVTX_API int DestoryTextWnd(SubtitleCtrl* ctrl);
/* The number of areas. Indexes run over the template's videos, then its images, its background
 * areas, its colour rectangles and last its texts, each in the template's order. 0 on failure. */
QVTX_API int TextWndGetWindowCount(SubtitleCtrl* ctrl);
/* The area's box window on the library's desktop (for qvtxHostGetWindowRect and the like); null
 * when there is none (e.g. every area but 0 of a template with a stretched background). */
QVTX_API HWND TextWndGetWindowHwnd(SubtitleCtrl* ctrl, int index);
/* Fills `param` from the area; only the common fields (and clrRect) for an area that is not a text. */
QVTX_API int TextWndGetTextParam(SubtitleCtrl* ctrl, int index, TextParam* param);
/* Applies a copy of `param` (see TextParam); the box is laid out again about its anchor and the
 * change callback fires with kind 0. 0 for a null record, a double that is not finite, or a box
 * that cannot be drawn; the area then keeps its values. */
QVTX_API int TextWndUpdateTextParam(SubtitleCtrl* ctrl, int index, const TextParam* param);
/* Replaces a text's text (UTF-16, terminated, CR LF between lines; null: empty). The box keeps its
 * anchor (centred on the same point along its writing direction, the other edge kept); the change
 * callback fires with kind 0. 0 for an area that is not a text or a text of 1024 units or more. */
QVTX_API int TextWndUpdateText(SubtitleCtrl* ctrl, int index, const QVTX_WCHAR* text);
/* 1: the text is written vertically; 0: horizontally (windows start horizontal whatever the
 * template says). Fires the change callback with kind 0 when it changes. Vertical text cannot be
 * edited in place. */
QVTX_API int TextWndSetVertical(SubtitleCtrl* ctrl, int index, int vertical);
/* Shows the caret before UTF-16 unit `position` of the text (clamped to the text); nothing on a
 * vertical text. */
QVTX_API int TextWndUpdateCurSel(SubtitleCtrl* ctrl, int index, int position);
/* The display scale of a text: it is drawn at nFontSize x scale screen pixels (the frame width / 640
 * after creation; edge and corner drags change it). Setting it lays the box out again about its
 * anchor and fires the change callback (kind 0); 0 for an area that is not a text (which keeps the
 * scale, unused), a scale of 0 or not finite, or a box too large to draw. TextWndGetScale: 0.0 on
 * failure. */
QVTX_API int TextWndSetScale(SubtitleCtrl* ctrl, int index, float scale);
QVTX_API float TextWndGetScale(SubtitleCtrl* ctrl, int index);
/* Turns a box by `angle` degrees clockwise, kept as angle % 360 with its sign; only an angle above 0
 * turns it (its window becomes the square of its diagonal plus 8 pixels about the same centre).
 * No change callback; the box loses the keyboard focus while its window changes shape. 0 when the
 * square would be too large. TextWndGetAngle returns the stored angle (0 on failure). */
QVTX_API int TextWndUpdateAngle(SubtitleCtrl* ctrl, int index, int angle);
QVTX_API int TextWndGetAngle(SubtitleCtrl* ctrl, int index);
/* The box's show rectangle: its window's edges as fractions of the video frame, each measured from
 * the frame's left or top (right = (window right - frame left) / frame width; not the insets a
 * template writes). The window is the text box plus 4 pixels on every side. Each pointer may be
 * null. For a turned box (angle above 0) TextWndGetShowRect gives the square window and
 * TextWndGetShowRect2 the upright box's window about its centre; for an upright box they agree. */
QVTX_API int TextWndGetShowRect(SubtitleCtrl* ctrl, int index, double* left, double* top, double* right,
                                double* bottom);
QVTX_API int TextWndGetShowRect2(SubtitleCtrl* ctrl, int index, double* left, double* top, double* right,
                                 double* bottom);
/* Places the area's window at these edges (as TextWndGetShowRect gives them). A text whose width
 * (height, when vertical) changes by more than 10 pixels gets a font size in proportion and is
 * centred in the rectangle; otherwise the window takes it as asked. No change callback. 0 for a
 * value that is not finite, right <= left or bottom <= top, or a box that cannot be drawn. */
QVTX_API int TextWndSetShowRect(SubtitleCtrl* ctrl, int index, double left, double top, double right,
                                double bottom);
/* Shows (non-zero) or hides (0) the area's window; nothing on an only-save-image control (1). */
QVTX_API int TextWndShow(SubtitleCtrl* ctrl, int index, int show);
/* Selects (1: frame and handles drawn) or deselects (0, which ends editing) a box; no callback. */
QVTX_API int TextWndSetFocusStatus(SubtitleCtrl* ctrl, int index, int focus);
/* Changes nothing; 1 for a live control. */
QVTX_API int TextWndSetAllFocusStatus(SubtitleCtrl* ctrl);
/* Whether dragging the box's edges and corners keeps its aspect ratio (1, the default). */
QVTX_API int TextWndKeepAspect(SubtitleCtrl* ctrl, int index, int keep);
/* Writes the area as a PNG file at `path` (UTF-16, terminated). For a video area no file is written:
 * the video's path is copied into `path` instead, up to 1024 UTF-16 units with the terminator, so
 * `path` MUST be a buffer of at least 1024 units (qvtxHostGetVideoPath takes a buffer of any size).
 * TextWndSaveImage writes the box at its size on screen; TextWndSaveImage2 scales it for a video
 * frame of width x height, both above 0 (otherwise it returns 0 and writes nothing; a video area
 * hands its path back whatever the size). A box that
 * would be larger than QVTX_MAX_EXPORT_SIDE pixels a side at that scale is written at its size on
 * screen instead. The picture is the box with a transparent band of 4 pixels on every side, which
 * does not scale: with scale = width / the preview's frame width and left, top from
 * TextWndGetShowRect, it goes on the video at (left x width + 4 x scale - 4, top x height + 4 x
 * scale - 4). No selection frame, handles or caret; an edit in progress ends. When the file cannot
 * be written the call returns 0 and errno says why. */
QVTX_API int TextWndSaveImage(SubtitleCtrl* ctrl, int index, QVTX_WCHAR* path);
QVTX_API int TextWndSaveImage2(SubtitleCtrl* ctrl, int index, QVTX_WCHAR* path, int width, int height);
/* Store a callback and its user pointer in every window of the control (null clears it); 1, also
 * for a control without areas. Register right after creating the control. */
QVTX_API int TextWndSetMouseEventFun(SubtitleCtrl* ctrl, MouseEventProc proc, void* user);
QVTX_API int TextWndSetFocusEventFun(SubtitleCtrl* ctrl, FocusEventProc proc, void* user);
QVTX_API int TextWndKillFocusEventFun(SubtitleCtrl* ctrl, KillFocusEventProc proc, void* user);
QVTX_API int TextWndSetTextChangeEventFun(SubtitleCtrl* ctrl, TextChangeEventProc proc, void* user);
QVTX_API int TextWndSetChangeEventFun(SubtitleCtrl* ctrl, ChangeEventProc proc, void* user);

/* ---- Host-side API: the virtual desktop the library's windows live on ----
 *
 * A host on Linux, and every test, creates its preview window here and drives the library through
 * the exports above. */

/* Copies a video area's path (UTF-16, terminated) into `buffer` of `capacity` units when it fits,
 * and never writes past it. Returns the units the path needs with its terminator, so a call with
 * capacity 0 asks for the size; 0 for a bad control or index, or an area that is not a video. */
QVTX_API int qvtxHostGetVideoPath(SubtitleCtrl* ctrl, int index, QVTX_WCHAR* buffer, int capacity);

/* The memory the pictures of every control's windows in the process may take together (default
 * 512 MiB), so that a host bounds the library's pictures as a whole: a creation that would take
 * them over it fails (CreateTextWnd returns null with a log line), and so does a later change that
 * would grow them past it, in any control. Applies from the next picture on. Returns 1, or 0
 * (nothing changes) for a budget of 0 or less. */
QVTX_API int qvtxHostSetPictureBudget(int64_t bytes);

/* CreateTextWnd from a template held in memory (e.g. inside a project file): `jsonUtf8` is the
 * template's JSON text (UTF-8, terminated; a leading byte-order mark is skipped) and
 * `mediaFolderUtf8` the folder its media names and its background picture are relative to (null or
 * "" for the current folder). The other arguments and the result are CreateTextWnd's. Null, with a
 * log line, for a null text, a folder that is not a folder, or a text that is not a template. */
QVTX_API SubtitleCtrl* qvtxHostCreateTextWndFromJson(HWND hParent, double dAspectRatio, const char* jsonUtf8,
                                                    const char* mediaFolderUtf8, int nShow, int nOnlySaveImg);

/* UTF-8 to UTF-16 and back, for the text, font names and paths the exports take and give: an
 * ill-formed UTF-8 sequence or an unpaired surrogate becomes U+FFFD. The converted text and its
 * terminator are written into `buffer` of `capacity` units (bytes for UTF-8) when they fit, and
 * nothing is written when they do not. Returns the units the text needs with its terminator, so a
 * call with capacity 0 asks for the size; 0, with a log line, for a null text or a capacity below 0. */
QVTX_API int qvtxHostUtf8ToUtf16(const char* utf8, QVTX_WCHAR* buffer, int capacity);
QVTX_API int qvtxHostUtf16ToUtf8(const QVTX_WCHAR* utf16, char* buffer, int capacity);

/* The library's version, "MAJOR.MINOR.PATCH"; MAJOR is the number in the library's soname. */
QVTX_API const char* qvtxHostVersion(void);

/* The font family the library draws a text with whose font name is `nameUtf8` (null or empty: the
 * default "Times New Roman"), written into `familyUtf8` (UTF-8, cut to `capacity` bytes with the
 * terminator). Returns 1 when that is the named family or the metric-compatible family fontconfig
 * puts in its place (e.g. "Liberation Serif" for "Times New Roman"), 2 when the name is not installed
 * and the generic sans-serif family stands in, 0 when no font is available at all. */
QVTX_API int qvtxHostFontFamily(const char* nameUtf8, char* familyUtf8, int capacity);

/* What of the text `textUtf8` the library can draw with the font name `nameUtf8` (resolved as
 * qvtxHostFontFamily does), each character by the font that draws it: the family itself, an emoji
 * font or another installed font. The characters that no installed font has, which would show as
 * empty boxes, are written into `missingUtf8` (UTF-8, each once in the order they come, as many
 * whole characters as fit `capacity` bytes with the terminator); `*characters` (may be null) gets
 * how many characters the text has to draw (blanks and invisible format characters left out) and
 * `*drawnByFamily` (may be null) how many of them the family itself draws. Returns the number of
 * characters that no font has, or -1 when no font is available at all. Ill-formed UTF-8 reads as
 * U+FFFD. */
QVTX_API int qvtxHostTextCoverage(const char* nameUtf8, const char* textUtf8, char* missingUtf8, int capacity,
                                  int* characters, int* drawnByFamily);

/* Receives every diagnostic line of the library (UTF-8, one line per call; a few of the system's
 * lines end in a line feed of their own): its trace of what it does, and a line for every refusal
 * and failure. Null stops them; with no sink they go nowhere. */
typedef void (*QvtxDebugSink)(const char* line, void* user);
QVTX_API void qvtxHostSetDebugSink(QvtxDebugSink sink, void* user);

/* The screen size (default 1920 x 1080); sides of 0 or less or beyond 2^24 are ignored. */
QVTX_API void qvtxHostSetScreenSize(int width, int height);

/* A visible host window at (x, y) with a client area of width x height; null when the size is
 * negative, or a coordinate or side is beyond 16777216 (2^24) pixels. Host windows have no frame:
 * window and client area coincide. */
QVTX_API HWND qvtxHostCreateWindow(int x, int y, int width, int height);
/* A host window moved, resized or destroyed: 1, or 0 for a window that is not a host window or a
 * place or size out of range. The boxes follow a moved or resized host window at their next timer. */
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
 * within QVTX_MAX_PICTURE_SIDE and QVTX_MAX_PICTURE_PIXELS; larger ones are refused (0). */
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
 * timers that fall due in order; on the real clock it takes that long, so a host loop passes 0.
 * Returns the number of messages dispatched. Callbacks run inside it. */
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
/* Virtual-key codes: 37 to 40 the arrows, 36 Home, 35 End, 13 Enter, 8 Backspace, 27 Escape,
 * 46 Delete, 17 Ctrl, 16 Shift, 65 to 90 the letters ('A' with Ctrl held selects the text of the
 * box being edited, and every box otherwise), 97 the
 * keypad's 1. A key that makes a character on a US keyboard also types it; a host with its
 * toolkit's text forwards only the keys that are not text, and the text through qvtxHostChar. */
QVTX_API int qvtxHostKeyDown(int virtualKey);
QVTX_API int qvtxHostKeyUp(int virtualKey);
/* One UTF-16 unit typed without a key of its own (a character beyond the Basic Multilingual Plane
 * as its two surrogates, high first). */
QVTX_API int qvtxHostChar(int character);

/* The cursor shown now as its system id (32512 arrow, 32642 to 32646 the sizing arrows), 0 for
 * none; the window holding the keyboard focus, or null. */
QVTX_API int qvtxHostGetCursorId(void);
QVTX_API HWND qvtxHostGetFocus(void);

/* ---- Host-side API: clipboard and input-method composition ---- */

/* The library's clipboard: one UTF-16 text, which Ctrl+C and Ctrl+X in a box being edited replace
 * and Ctrl+V pastes. A host bridges it to its toolkit's clipboard: it sets the text from there
 * before it forwards Ctrl+V, and takes it from here whenever qvtxHostClipboardChanges moves. */
#define QVTX_MAX_CLIPBOARD_UNITS (1 << 20)
/* Replaces the clipboard's text (terminated; "" empties it). Returns 1, or 0 (nothing changes,
 * with a log line) for a null text or one longer than QVTX_MAX_CLIPBOARD_UNITS units. */
QVTX_API int qvtxHostSetClipboardText(const QVTX_WCHAR* text);
/* Copies the clipboard's text and its terminator into `buffer` of `capacity` units when they fit,
 * and never writes past it. Returns the units they need (1 for an empty clipboard), so a call with
 * capacity 0 asks for the size; 0, with a log line, for a capacity below 0. */
QVTX_API int qvtxHostGetClipboardText(QVTX_WCHAR* buffer, int capacity);
/* A count that grows whenever the clipboard's text is replaced, by a box or by the host. */
QVTX_API uint64_t qvtxHostClipboardChanges(void);

/* An input method's composition (its preedit) for the box being edited: the box of the control in
 * editing mode that holds the keyboard focus. `text` (UTF-16, terminated; "" shows none) is what
 * the user is composing, `caret` the input method's caret within it (-1: at its end), and the
 * segment being converted is `segmentLength` units from `segmentStart` (length 0: none). The box
 * shows it at its caret, in place of its selection, underlined and the segment with a thicker
 * line; its text stays as it was and no callback fires. Each call replaces the composition shown.
 * Returns 1, or 0 (nothing changes, with a log line) for a bad control, no box being edited, a null
 * text, a text with a control character or half a surrogate pair, a caret or segment outside it,
 * or a composition that would take the box's text beyond 1023 units. */
QVTX_API int qvtxHostSetComposition(SubtitleCtrl* ctrl, const QVTX_WCHAR* text, int caret, int segmentStart,
                                    int segmentLength);
/* Ends the composition and puts `text` (null: the composition's own text) in place of the
 * selection as one edit, as a paste does: the text-change callback fires once, and one undo takes
 * it back. Returns 1, or 0 (nothing changes, with a log line) for a bad control, no box being
 * edited, nothing to commit, or a text that would take the box's text beyond 1023 units. */
QVTX_API int qvtxHostCommitComposition(SubtitleCtrl* ctrl, const QVTX_WCHAR* text);
/* Ends the composition and shows the box's text as it is. Returns 1, or 0 for a bad control or no
 * box being edited. */
QVTX_API int qvtxHostCancelComposition(SubtitleCtrl* ctrl);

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

/* A whole frame of a control's titles for a video of width x height pixels: one transparent picture
 * (ARGB as above) holding every shown area as TextWndSaveImage2 draws it for that width, placed
 * where the preview shows it in the video frame: the picture is the video frame on screen scaled by
 * s = (float)(width / its width), each box's top-left corner at trunc(x * s), x its distance from
 * the frame's corner on screen, and what reaches past the picture is cut. Areas stack as the screen
 * stacks them; video areas (the host plays the video) and hidden areas are left out; a box larger
 * than QVTX_MAX_EXPORT_SIDE keeps the scale here. As an export does, it ends editing and leaves each
 * box's picture at the export's scale until its next change. Fills `pixels` when `capacity` holds
 * width x height values and returns that number, so a call with capacity 0 asks for the size; 0
 * (nothing written) for a bad control, a size beyond QVTX_MAX_PICTURE_SIDE or
 * QVTX_MAX_PICTURE_PIXELS, an image area whose picture cannot be read, or a box that cannot be drawn
 * at that scale. */
QVTX_API int qvtxHostComposeFrame(SubtitleCtrl* ctrl, int width, int height, uint32_t* pixels, int capacity);
/* The same picture as a PNG file; 1 when it was written (errno holds the reason when it was not). */
QVTX_API int qvtxHostComposeFramePng(SubtitleCtrl* ctrl, int width, int height, const char* pathUtf8);
/* Where area `index` stands on that picture for a video `width` pixels wide: its box as left, top,
 * right, bottom in the picture's pixels (a turned box: the square of its diagonal). Returns 1, or 0
 * for a bad control or index, an area without a window, or a width of 0 or less. */
QVTX_API int qvtxHostGetFrameBox(SubtitleCtrl* ctrl, int index, int width, int box[4]);

/* ---- Introspection: what a control and its boxes hold ----
 *
 * A snapshot for tools and host developers (qvtx inspect prints it as JSON under these names). The
 * names are the system's own: m_ fields are a box window's, the others its control's or its area's.
 * Strings are UTF-16 and terminated within their arrays. */

/* One area: as the control read it from the template and placed it on the video frame, or as a box
 * window's own copy after edits and host calls. */
typedef struct QvtxAreaState {
    int32_t nType;  /* 0 text, 1 colour rectangle, 2 image, 3 video */
    int32_t nIndex;
    float rtShow[4]; /* left, top, right inset, bottom inset, as fractions of the video frame */
    int32_t nMotion;
    double dMotionTime;
    double dDelay;
    double dDuration;
    double dFadeInTime;
    double dFadeOutTime;
    QVTX_WCHAR szText[1024];
    QVTX_WCHAR szFontFile[64];
    QVTX_WCHAR szFontName[64];
    int32_t nFontSize; /* 0: fitted to the box */
    double fScale;     /* display scale: the text is drawn at nFontSize x fScale */
    uint32_t clrFont;
    int32_t nMaxNum;
    QVTX_WCHAR szAlignment[64];
    double dAlpha;
    int32_t nStrokeWidth;
    uint32_t clrStroke;
    int32_t nAngle;
    int32_t nShadow;
    uint32_t clrShadow;
    int32_t bMultiLine;
    int32_t bBold;
    int32_t bItalic;
    int32_t bUnderline;
    int32_t bVertical;
    int32_t bUseBackClr;
    uint32_t clrBack;
    double dBackColorAlpha;
    uint32_t clrRect;
    QVTX_WCHAR szImagePath[1024];
    QVTX_WCHAR szVideoPath[1024];
    QVTX_WCHAR szThumbPath[1024];
} QvtxAreaState;

/* A box window: where it is, its text box, its video frame, and what the user is doing with it. */
typedef struct QvtxWindowState {
    int32_t rect[4]; /* the window on the screen: left, top, right, bottom */
    int32_t m_nTextWidth; /* the text box; the window is m_nHandleSize wider and higher, or the */
    int32_t m_nTextHeight; /* square of the box's diagonal plus m_nHandleSize while m_nAngle > 0 */
    int32_t m_nHandleSize;
    int32_t m_nVideoWidth; /* the video frame inside the host window's client area */
    int32_t m_nVideoHeight;
    int32_t m_nVideoLeft;
    int32_t m_nVideoTop;
    int32_t m_nAngle; /* as the host gave it; the box is turned only while it is above 0 */
    int32_t m_bSelected;
    int32_t m_bEditing;
    int32_t m_bFixed;
    int32_t m_nCaretPos; /* -1: no caret */
    int32_t m_bMoving;
    int32_t m_nHitTest;
    int32_t m_bHasFocus;
    int32_t m_nOffsetX; /* the window's place relative to the host window */
    int32_t m_nOffsetY;
    float m_fCenterX; /* the anchor a text update grows the box about, as fractions of the frame */
    float m_fCenterY;
    int32_t nFontSize;     /* the font size in use */
    int32_t drawnFontSize; /* the size the text is drawn at on the screen */
    int32_t visible;
    int32_t hasTextArea; /* whether m_pTextArea holds the window's copy of its area */
    QvtxAreaState m_pTextArea;
    int32_t m_nAnchorPos; /* the other end of the selected text; at the caret (or -1): nothing selected */
    int32_t caret[4]; /* the caret of an upright box being edited as last drawn, on the screen: left, */
                      /* top, right, bottom; all 0 when there is none */
    int32_t composing; /* whether the box shows an input method's composition at its caret */
} QvtxWindowState;

/* The control, and optionally one of its areas with its window. */
typedef struct QvtxState {
    uint32_t size; /* set by the caller to sizeof(QvtxState) */
    int32_t nCount; /* the areas; TextWndGetWindowCount */
    int32_t nBgCount;
    float fWidth; /* the template's box (fractions), used over a stretched background */
    float fHeight;
    float fCenterX;
    float fCenterY;
    int32_t nFocusIndex;
    int32_t nOnlySaveImg;
    int32_t bBgStretchMode;
    int32_t host[4]; /* the host window on the screen */
    int32_t focus;   /* the area whose window holds the keyboard focus, -1 for none */
    int32_t hasBackground;
    QVTX_WCHAR szBgImagePath[260]; /* the background record */
    int32_t nStretch;
    float rtStretch[4];
    int32_t index; /* the area described below, -1 for none */
    QvtxAreaState area;
    int32_t hasWindow; /* whether the area has a window, described in `window` */
    QvtxWindowState window;
    uint64_t refusedCalls; /* calls of the process refused so far for coming from another thread */
} QvtxState;

/* Fills `state` with the control and, unless `index` is -1, with area `index` and its window.
 * Returns 1, or 0 (writing nothing) for a control that is not alive on this thread, a null state,
 * a state whose `size` is not sizeof(QvtxState), or an index that is neither -1 nor an area's. */
QVTX_API int qvtxHostGetState(SubtitleCtrl* ctrl, int index, QvtxState* state);

#ifdef __cplusplus
}
#endif

#endif
